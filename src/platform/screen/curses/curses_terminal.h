// The program's terminal: ncursesw for output, our own decoder for input
// (the raw bytes of standard input). Screen coordinates.
//
// While open it owns the terminal: raw mode, the mouse reporting of xterm
// (SGR form, drag), xterm's meta-sends-escape, and, where the terminal can
// change its colours and put its own back, the PC's sixteen colours.
// Everything is put back by Shutdown, at exit, on a crash (then the signal
// goes on), and while the program is suspended (Ctrl-Z or SIGTSTP; SIGCONT
// takes the terminal again and redraws). The signals that end a process,
// Ctrl-C and a terminal that closes only request termination: the program
// then ends as Quit does and calls Shutdown (see program_signals.h).
//
// Output and keyboard use the locale's character set (ncursesw converts the
// output; the keyboard's bytes are converted before decoding). NO_COLOR in
// the environment gives the monochrome screen. Only one can be open at a
// time.
#pragma once

#include <memory>
#include <string>

#include "platform/screen/terminal.h"

// Why Open failed.
enum class TOpenError {
  None,
  AlreadyOpen,
  NotATerminal,        // standard input or output is no terminal
  NoTerm,              // TERM is not set
  UnknownTerm,         // no terminal description for TERM
  NoCursorAddressing,  // TERM=dumb and the like: no full screen possible
  System,              // a pipe could not be made
};

struct TOpenFailure {
  TOpenError Error = TOpenError::None;
  std::string Term;  // the TERM value, as the environment has it
};

class TCursesTerminal : public TTerminal {
 public:
  // Takes over the terminal of standard input and output. Gives nullptr,
  // the reason in *error (English, for tools) and in *failure, when they
  // are no terminal, the terminal type is unknown or cannot address the
  // cursor, or a terminal is open already.
  static std::unique_ptr<TCursesTerminal> Open(std::string* error = nullptr, TOpenFailure* failure = nullptr);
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
  // Whether the PC colours replaced the terminal's own.
  bool ChangedColours() const;

 private:
  struct TImpl;
  explicit TCursesTerminal(std::unique_ptr<TImpl> impl);
  bool Deliver(TEvent& event);
  std::unique_ptr<TImpl> impl_;
};
