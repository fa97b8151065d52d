#include "platform/screen/terminal.h"

#include <csignal>

namespace {
volatile std::sig_atomic_t termination_requested = 0;
}

// A count, so that a request during the shut-down is known apart from the
// one that began it. Only a handler adds to it, so no update is lost that
// matters: every count above the one seen is a new request.
void RequestTermination() { termination_requested = termination_requested + 1; }
bool TerminationRequested() { return termination_requested != 0; }
int TerminationRequests() { return static_cast<int>(termination_requested); }
void ResetTerminationRequest() { termination_requested = 0; }
