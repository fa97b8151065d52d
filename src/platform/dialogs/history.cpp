/*
 * Lets the user pick an earlier text for an input line. Open runs a THistoryWindow modally inside
 * the button's owner; the viewer and the window end that loop with cmOK or cmCancel, and on cmOK
 * the focused entry is copied into the linked line. The button also adds the line's text to the
 * shared buffer when cmRecordHistory is broadcast.
 */
#include "platform/dialogs/history.h"

#include <algorithm>

#include "platform/dialogs/history_buffer.h"
#include "platform/dialogs/input_line.h"
#include "platform/screen/keys.h"
#include "platform/text/cp866.h"
#include "platform/views/group.h"
#include "platform/views/scroll_bar.h"

THistoryViewer::THistoryViewer(const TRect& bounds, TScrollBar* vScrollBar, std::uint8_t historyId)
    : TListBox(bounds, vScrollBar) {
  // Entries come newest first and NewList focuses the first, so Enter straight away picks the
  // latest text.
  NewList(HistoryBuffer().Entries(historyId));
}

const TPalette* THistoryViewer::GetPalette() const {
  static const TPalette palette{6, 6, 7, 6, 6};
  return &palette;
}

// The index is ignored: GetSelection reads Focused once the loop has ended.
void THistoryViewer::SelectItem(int) { EndModal(cmOK); }

void THistoryViewer::HandleEvent(TEvent& event) {
  if (event.What == evKeyDown) {
    if (event.KeyDown.KeyCode == kbEnter) {
      SelectItem(Focused);
      ClearEvent(event);
      return;
    }
    if (event.KeyDown.KeyCode == kbEsc) {
      EndModal(cmCancel);
      ClearEvent(event);
      return;
    }
  }
  TListBox::HandleEvent(event);
}

THistoryWindow::THistoryWindow(const TRect& bounds, std::uint8_t historyId)
    : TWindow(bounds, "", wnNoNumber) {
  Flags = wfClose;
  TScrollBar* bar = StandardScrollBar(sbVertical);
  TRect r = GetExtent();
  r.Grow(-1, -1);
  Viewer = new THistoryViewer(r, bar, historyId);
  Insert(Viewer);
}

const TPalette* THistoryWindow::GetPalette() const {
  // Frame passive, active, icons; scroll bar page and icons; list text and
  // the chosen line, in the dialog's colours.
  static const TPalette palette{19, 19, 21, 24, 25, 19, 20};
  return &palette;
}

void THistoryWindow::HandleEvent(TEvent& event) {
  // Tested before the base handler, so an outside click ends the loop without reaching it.
  if (event.What == evMouseDown && !MouseInView(event.Mouse.Where)) {
    EndModal(cmCancel);
    ClearEvent(event);
    return;
  }
  TWindow::HandleEvent(event);
  if (event.What == evCommand && event.Message.Command == cmCancel) {
    EndModal(cmCancel);
    ClearEvent(event);
  }
}

std::string THistoryWindow::GetSelection() const {
  if (Viewer == nullptr || Viewer->Range == 0) return {};
  return Viewer->GetText(Viewer->Focused, 255);
}

THistory::THistory(const TRect& bounds, TInputLine* link, std::uint8_t historyId)
    : TView(bounds), Link(link), HistoryId(historyId) {
  // Post-processing shows the button the Down key after the focused line has left it unhandled.
  Options |= ofPostProcess;
  EventMask |= evBroadcast;
}

const TPalette* THistory::GetPalette() const {
  // Arrow, sides.
  static const TPalette palette{22, 23};
  return &palette;
}

void THistory::Draw() {
  TDrawBuffer b;
  b.MoveCStr(0, "▐~↓~▌"_866, GetColor(0x0102));
  WriteLine(0, 0, Size.X, Size.Y, b);
}

bool THistory::Open() {
  if (Link == nullptr || Owner == nullptr) return false;
  // The line takes the focus even if no list opens.
  Link->Select();
  // An empty history opens nothing.
  if (HistoryBuffer().Count(HistoryId) == 0) return false;
  // Works in the owner's coordinates. A line at (10,5)-(30,6) gives (9,4)-(31,12): the frame
  // surrounds the line's columns and the first of six list rows covers the line.
  TRect r = Link->GetBounds();
  r.A.X -= 1;
  r.B.X += 1;
  r.B.Y += 7;
  r.A.Y -= 1;
  TRect owner = Owner->GetExtent();
  r.A.X = std::max(r.A.X, owner.A.X);
  r.A.Y = std::max(r.A.Y, owner.A.Y);
  r.B.X = std::min(r.B.X, owner.B.X);
  r.B.Y = std::min(r.B.Y, owner.B.Y);
  // Taken off after clipping, so the window stays clear of the owner's last row.
  r.B.Y -= 1;
  // Less than 3 by 3 leaves no cell inside the frame.
  if (r.Width() < 3 || r.Height() < 3) return false;
  auto* window = new THistoryWindow(r, HistoryId);
  std::uint16_t result = Owner->ExecView(window);
  bool chosen = result == cmOK;
  if (chosen) {
    // Must come before the delete, since the text is read from the window's viewer.
    Link->SetText(window->GetSelection());
    Link->SelectAll(true);
  }
  delete window;
  Link->DrawView();
  return chosen;
}

void THistory::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  bool click = event.What == evMouseDown;
  bool down =
      event.What == evKeyDown && event.KeyDown.KeyCode == kbDown && Link != nullptr && Link->Focused();
  if (click || down) {
    ClearEvent(event);
    Open();
  } else if (event.What == evBroadcast && event.Message.Command == cmRecordHistory && Link != nullptr) {
    HistoryBuffer().Add(HistoryId, Link->Data);
  }
}
