// One place where a read error on an open book surfaces. The pager records
// the code and shows empty lines from then on; the handler set here lets the
// application react (report it, remember the books, save the state, exit).
#pragma once

#include <string>

#include "platform/sys/file.h"

using TBookIoErrorHandler = void (*)(sys::DosCode code, const std::string& path);

// Installs the handler (nullptr: none) and gives the previous one.
TBookIoErrorHandler SetBookIoErrorHandler(TBookIoErrorHandler handler);

// Called by the pager once per book when a seek or read fails after opening.
void ReportBookIoError(sys::DosCode code, const std::string& path);
