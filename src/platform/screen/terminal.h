// The terminal the program draws on and reads from. The ncursesw terminal
// and the in-memory terminal of the tests implement it.
#pragma once

#include "platform/screen/cell_buffer.h"
#include "platform/screen/event.h"

enum class TScreenMode { Colour = 0, BlackWhite = 1, Monochrome = 2 };

// Cells a flush wrote to the terminal and cells it left alone because the
// terminal already showed them.
struct TFlushCounts {
  long Written = 0;
  long Skipped = 0;
};

class TTerminal {
 public:
  virtual ~TTerminal() = default;

  // Current size in cells.
  virtual TPoint Size() const = 0;
  virtual TScreenMode Mode() const = 0;
  // Shows `screen`, writing only the cells that changed since the last
  // frame. The cursor is shown at `cursor` when `cursorVisible`.
  virtual void Flush(const TCellBuffer& screen, TPoint cursor, bool cursorVisible) = 0;
  // Forgets what is on the terminal so that the next Flush writes every cell.
  virtual void Invalidate() = 0;
  // The next input event (key, mouse, resize); waits up to timeoutMs
  // (0: do not wait, -1: wait for ever). False when none arrived, and at
  // once when termination was requested. After evResize, Size() gives the
  // new size.
  virtual bool GetEvent(TEvent& event, int timeoutMs) = 0;
  // Restores the terminal to the state before the program started.
  virtual void Shutdown() = 0;
  // What the last Flush wrote and skipped.
  virtual TFlushCounts LastFlushCounts() const { return {}; }
};

// Set by SIGINT, SIGTERM, SIGHUP, Ctrl-C or a terminal that went away: the
// program is to end as Quit does (books remembered, state saved). Safe to
// call from a signal handler.
void RequestTermination();
bool TerminationRequested();
// How many requests came since the start (or the last reset): a wait at the
// end gives up at the first that comes after it began.
int TerminationRequests();
// Withdraws the request, so that a test of the termination path does not
// end every test after it.
void ResetTerminationRequest();
