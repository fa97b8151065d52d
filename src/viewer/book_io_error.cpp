/*
 * Keeps one handler for the whole program and passes read errors to it; with none installed, a
 * report is dropped.
 */
#include "viewer/book_io_error.h"

namespace {
TBookIoErrorHandler bookIoErrorHandler = nullptr;
}  // namespace

TBookIoErrorHandler SetBookIoErrorHandler(TBookIoErrorHandler handler) {
  TBookIoErrorHandler previous = bookIoErrorHandler;
  bookIoErrorHandler = handler;
  return previous;
}

void ReportBookIoError(sys::DosCode code, const std::string& path) {
  if (bookIoErrorHandler != nullptr) bookIoErrorHandler(code, path);
}
