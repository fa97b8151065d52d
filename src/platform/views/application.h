// The application object: the root group, owner of the screen buffer, the
// desktop, the menu bar and the status line, and of the event loop. Screen
// coordinates are the application's local coordinates.
#pragma once

#include <functional>

#include "platform/screen/terminal.h"
#include "platform/views/group.h"

class TDeskTop;

// The framework's standard colour palette (application entries 1..127);
// programs that need more entries supply their own.
const TPalette& StandardColourPalette();
class TStatusLine;

class TApplication : public TGroup {
 public:
  explicit TApplication(TTerminal& terminal);
  ~TApplication() override;

  // The running application (the framework's one reference to it).
  static TApplication* Running;

  // Builds the status line, menu bar and desktop through the virtual
  // builders below and inserts them; a derived constructor calls it.
  void InitScreenParts();
  virtual TStatusLine* InitStatusLine(TRect r);
  virtual TView* InitMenuBar(TRect r);
  virtual TDeskTop* InitDeskTop(TRect r);

  std::uint16_t Run();
  void GetEvent(TEvent& event) override;
  void PutEvent(const TEvent& event) override;
  void HandleEvent(TEvent& event) override;
  virtual void Idle();
  const TPalette* GetPalette() const override;
  // Called when a view cannot be made without eating into the safety pool.
  virtual void OutOfMemory();
  // Gives view when it is valid and memory suffices; otherwise deletes it
  // (calling OutOfMemory when memory was short) and gives nullptr.
  TView* ValidView(TView* view);
  // Runs a dialog modally on the desktop: the record goes into the controls,
  // is read back unless the dialog ends with Cancel, and the dialog is
  // deleted. Gives the command that ended it (cmCancel when it was invalid).
  std::uint16_t ExecuteDialog(TView* dialog, TDataRecord* data);
  // Inserts a window into the desktop when it is valid; gives it or nullptr.
  TView* InsertWindow(TView* window);

  // Redraws everything into the screen buffer (after a palette change); the
  // next flush writes the cells that changed.
  void RedrawAll();
  // Writes the changed cells to the terminal and places the cursor.
  void Flush();
  // Follows a new terminal size.
  void Resize(TPoint size);

  TTerminal& Terminal;
  TCellBuffer Screen;
  bool ScreenChanged = true;
  // Screen-mode selector: 0 colour, 1 black and white, 2 monochrome.
  int ScreenMode = 0;
  TDeskTop* DeskTop = nullptr;
  TView* MenuBar = nullptr;
  TStatusLine* StatusLine = nullptr;
  // The low-memory test of ValidView; the program plugs in its heap account.
  std::function<bool()> LowMemory = [] { return false; };
  // Milliseconds the loop waits for input before calling Idle again.
  int IdleIntervalMs = 100;

 private:
  TEvent pending_;
};

// Whether the running program draws on a monochrome screen, where colours
// cannot tell a control from the text around it.
bool MonochromeScreen();
