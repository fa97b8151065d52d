/*
 * Runs the root view group: it waits for input, keeps the screen buffer and passes events to the
 * views. Run draws everything and hands over to the inherited Execute. GetEvent does the waiting,
 * and between inputs it flushes the buffer, follows new terminal sizes and calls Idle. Two flags
 * put work off until then: ScreenChanged makes the next Flush write to the terminal, and
 * CommandSetChanged makes the next Idle broadcast the change.
 */
#include "platform/views/application.h"

#include "platform/screen/keys.h"
#include "platform/views/desktop.h"
#include "platform/views/status_line.h"

TApplication* TApplication::Running = nullptr;

bool MonochromeScreen() { return TApplication::Running != nullptr && TApplication::Running->ScreenMode == 2; }

const TPalette& StandardColourPalette() {
  static const TPalette p{
      0x71, 0x70, 0x78, 0x74, 0x20, 0x28, 0x24, 0x17, 0x1F, 0x1A, 0x31, 0x31, 0x1E, 0x71, 0x1F, 0x37,
      0x3F, 0x3A, 0x13, 0x13, 0x3E, 0x21, 0x3F, 0x70, 0x7F, 0x7A, 0x13, 0x13, 0x70, 0x7F, 0x7E, 0x70,
      0x7F, 0x7A, 0x13, 0x13, 0x70, 0x70, 0x7F, 0x7E, 0x20, 0x2B, 0x2F, 0x78, 0x2E, 0x70, 0x30, 0x3F,
      0x3E, 0x1F, 0x2F, 0x1A, 0x20, 0x72, 0x31, 0x31, 0x30, 0x2F, 0x3E, 0x31, 0x13, 0x38, 0x00, 0x17,
      0x1F, 0x1A, 0x71, 0x71, 0x1E, 0x17, 0x1F, 0x1E, 0x20, 0x2B, 0x2F, 0x78, 0x2E, 0x10, 0x30, 0x3F,
      0x3E, 0x70, 0x2F, 0x7A, 0x20, 0x12, 0x31, 0x31, 0x30, 0x2F, 0x3E, 0x31, 0x13, 0x38, 0x00, 0x37,
      0x3F, 0x3A, 0x13, 0x13, 0x3E, 0x30, 0x3F, 0x3E, 0x20, 0x2B, 0x2F, 0x78, 0x2E, 0x30, 0x70, 0x7F,
      0x7E, 0x1F, 0x2F, 0x1A, 0x20, 0x32, 0x31, 0x71, 0x70, 0x2F, 0x7E, 0x71, 0x13, 0x38, 0x00};
  return p;
}

TApplication::TApplication(TTerminal& terminal)
    : TGroup(TRect(0, 0, terminal.Size().X, terminal.Size().Y)), Terminal(terminal) {
  Running = this;
  State = sfVisible | sfSelected | sfFocused | sfModal | sfExposed;
  Options = 0;
  Screen.Resize(Size.X, Size.Y);
  ScreenMode = terminal.Mode() == TScreenMode::Colour       ? 0
               : terminal.Mode() == TScreenMode::BlackWhite ? 1
                                                            : 2;
}

TApplication::~TApplication() {
  // Children go first, while the application is still the running one, so
  // that their destructors may still use it.
  DestroyChildren();
  // Constructing another application overwrites Running, so it is cleared only while it still
  // points here.
  if (Running == this) Running = nullptr;
}

void TApplication::InitScreenParts() {
  TRect r = GetExtent();
  // Each builder gets the whole extent by value and cuts out its own part. One that gives nullptr
  // leaves its member null, which the other methods test for.
  if ((StatusLine = InitStatusLine(r)) != nullptr) Insert(StatusLine);
  if ((MenuBar = InitMenuBar(r)) != nullptr) Insert(MenuBar);
  if ((DeskTop = InitDeskTop(r)) != nullptr) Insert(DeskTop);
  if (DeskTop != nullptr) DeskTop->Select();
}

TStatusLine* TApplication::InitStatusLine(TRect) { return nullptr; }
TView* TApplication::InitMenuBar(TRect) { return nullptr; }

TDeskTop* TApplication::InitDeskTop(TRect r) {
  // Leaves the top and bottom rows free: with 25 rows, counted from 0, the desktop covers rows 1
  // to 23.
  r.A.Y += 1;
  r.B.Y -= 1;
  return new TDeskTop(r);
}

std::uint16_t TApplication::Run() {
  Redraw();
  return Execute();
}

void TApplication::GetEvent(TEvent& event) {
  // An event put back goes out ahead of new input, but it still passes the status line below.
  if (pending_.What != evNothing) {
    event = pending_;
    pending_.What = evNothing;
  } else {
    for (;;) {
      if (TerminationRequested()) {
        event = TEvent::Command(cmQuit);
        break;
      }
      Flush();
      // Asking with no wait first keeps Idle from running while input is queued. The second flush
      // shows what Idle changed before the loop settles into its longer wait.
      if (Terminal.GetEvent(event, 0)) {
        if (event.What == evResize) {
          Resize(Terminal.Size());
          continue;
        }
        break;
      }
      Idle();
      Flush();
      if (Terminal.GetEvent(event, IdleIntervalMs)) {
        if (event.What == evResize) {
          Resize(Terminal.Size());
          continue;
        }
        break;
      }
    }
  }
  // The status line sees every key first (F1 becomes the Help command even
  // inside a dialog) and the clicks that land on it.
  if (StatusLine != nullptr) {
    // A click counts only when the status line is the first visible view found under the mouse, so
    // another view found there before it keeps its clicks.
    bool mouseOnIt =
        (event.What & evMouseDown) && FirstThat([&](TView* v) {
                                        return (v->State & sfVisible) && v->MouseInView(event.Mouse.Where);
                                      }) == static_cast<TView*>(StatusLine);
    if ((event.What & evKeyDown) || mouseOnIt) StatusLine->HandleEvent(event);
  }
}

// There is one slot, so a second call before the next GetEvent replaces the first event.
void TApplication::PutEvent(const TEvent& event) { pending_ = event; }

void TApplication::HandleEvent(TEvent& event) {
  if (event.What == evKeyDown) {
    std::uint16_t k = event.KeyDown.KeyCode;
    if (k >= kbAlt1 && k <= kbAlt9) {
      // Codes of neighbouring digits lie 0x100 apart: a key 0x200 above kbAlt1 gives 2 + 1 =
      // window 3.
      long n = ((k - kbAlt1) >> 8) + 1;
      TEvent e = TEvent::Broadcast(cmSelectWindowNum);
      e.Message.InfoLong = n;
      if (DeskTop != nullptr) DeskTop->HandleEvent(e);
      // A cleared broadcast means that a window answered to the number. Otherwise the key goes on
      // to the views as an ordinary one.
      if (e.What == evNothing) {
        ClearEvent(event);
        return;
      }
    }
  }
  TGroup::HandleEvent(event);
  // The views see the command first and can clear it; a cmQuit that is left ends the modal state.
  if (event.What == evCommand && event.Message.Command == cmQuit) {
    EndModal(cmQuit);
    ClearEvent(event);
  }
}

void TApplication::Idle() {
  if (StatusLine != nullptr) StatusLine->Update();
  if (CommandSetChanged) {
    // Lowered before the broadcast, so that a handler raising the flag again gets another
    // broadcast at the next Idle.
    CommandSetChanged = false;
    TEvent e = TEvent::Broadcast(cmCommandSetChanged);
    HandleEvent(e);
  }
}

const TPalette* TApplication::GetPalette() const { return &StandardColourPalette(); }

void TApplication::OutOfMemory() {}

// On failure the view is already deleted, so a caller that gets nullptr must not touch its own
// pointer again.
TView* TApplication::ValidView(TView* view) {
  if (view == nullptr) return nullptr;
  if (LowMemory()) {
    delete view;
    OutOfMemory();
    return nullptr;
  }
  if (!view->Valid(cmValid)) {
    delete view;
    return nullptr;
  }
  return view;
}

std::uint16_t TApplication::ExecuteDialog(TView* dialog, TDataRecord* data) {
  std::uint16_t result = cmCancel;
  if (ValidView(dialog) == nullptr) return result;
  if (data != nullptr) {
    data->Rewind();
    dialog->SetData(*data);
  }
  TGroup* where = DeskTop != nullptr ? static_cast<TGroup*>(DeskTop) : this;
  result = where->ExecView(dialog);
  if (result != cmCancel && data != nullptr) {
    // Taking fields moves the record's position, so it goes back to the first field before each
    // pass; otherwise reading would continue where SetData stopped.
    data->Rewind();
    dialog->GetData(*data);
  }
  delete dialog;
  return result;
}

TView* TApplication::InsertWindow(TView* window) {
  if (ValidView(window) == nullptr) return nullptr;
  if (DeskTop != nullptr) DeskTop->Insert(window);
  return window;
}

void TApplication::RedrawAll() {
  // The terminal still shows the last frame, so only cells whose character
  // or colour changed are written; Resize forgets the frame itself.
  Redraw();
  ScreenChanged = true;
}

void TApplication::Flush() {
  if (!ScreenChanged) return;
  ScreenChanged = false;
  // The cursor of the innermost focused view, when it shows one.
  TView* v = this;
  while (auto* g = dynamic_cast<TGroup*>(v)) {
    if (g->Current == nullptr) break;
    v = g->Current;
  }
  TPoint where = v->MakeGlobal(v->Cursor);
  // A cursor outside the view's own extent would land on cells of other views, so it is hidden.
  bool visible = (v->State & sfCursorVis) != 0 && v->GetExtent().Contains(v->Cursor);
  Terminal.Flush(Screen, where, visible);
}

void TApplication::Resize(TPoint size) {
  // The buffer takes the new size before the views do, so that redrawing has cells to write into.
  // Invalidate comes before the redraw so that the next flush does not compare against the old
  // frame.
  Screen.Resize(size.X, size.Y);
  ChangeBounds(TRect(0, 0, size.X, size.Y));
  Terminal.Invalidate();
  RedrawAll();
}
