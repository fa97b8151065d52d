/*
 * Holds the termination request in a flag a signal handler can set; it stays until reset.
 */
#include "platform/screen/terminal.h"

#include <csignal>

namespace {
volatile std::sig_atomic_t termination_requested = 0;
}

void RequestTermination() { termination_requested = 1; }
bool TerminationRequested() { return termination_requested != 0; }
void ResetTerminationRequest() { termination_requested = 0; }
