// The program's terminal: ncursesw for output, our own decoder for input
// (the raw bytes of standard input). Screen coordinates.
//
// While open it owns the terminal: raw mode, the mouse reporting of xterm
// (SGR form, drag), xterm's meta-sends-escape. Everything is put back by
// Shutdown, at exit, and on a crash (SIGSEGV, SIGABRT, SIGBUS, SIGFPE,
// SIGILL, SIGQUIT: restored, then the signal goes on). SIGINT, SIGTERM and
// SIGHUP, Ctrl-C, and a terminal that closes only request termination: the
// program then ends as Quit does and calls Shutdown. SIGPIPE is ignored.
// Only one can be open at a time.
#pragma once

#include <memory>
#include <string>

#include "platform/screen/terminal.h"

class TCursesTerminal : public TTerminal {
 public:
  // Takes over the terminal of standard input and output. Gives nullptr,
  // and the reason in *error, when they are no terminal, the terminal type
  // is unknown, or a terminal is open already.
  static std::unique_ptr<TCursesTerminal> Open(std::string* error = nullptr);
  ~TCursesTerminal() override;
  TCursesTerminal(const TCursesTerminal&) = delete;
  TCursesTerminal& operator=(const TCursesTerminal&) = delete;

  TPoint Size() const override;
  TScreenMode Mode() const override;
  void Flush(const TCellBuffer& screen, TPoint cursor, bool cursorVisible) override;
  void Invalidate() override;
  bool GetEvent(TEvent& event, int timeoutMs) override;
  void Shutdown() override;
  TFlushCounts LastFlushCounts() const override;

  // How colours reach this terminal: 16 colours, 8 (bright foreground as
  // bold, bright background as blink), or none.
  int Colours() const;

 private:
  struct TImpl;
  explicit TCursesTerminal(std::unique_ptr<TImpl> impl);
  std::unique_ptr<TImpl> impl_;
};
