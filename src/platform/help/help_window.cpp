/*
 * Shows help topics in a window and lets the reader move between them. ExecuteHelp loads the file,
 * hands it to a new window and runs that modally; the window passes the file on to its viewer,
 * which keeps it. In the viewer every change of topic or size goes through Show, which lays the
 * text out anew and resets selection and scroll position, so callers that want to keep these must
 * save them before and restore them after. Keys the viewer does not use stay uncleared, which lets
 * the window act on Esc.
 */
#include "platform/help/help_window.h"

#include <algorithm>

#include "platform/screen/keys.h"
#include "platform/views/application.h"
#include "platform/views/draw_buffer.h"
#include "platform/views/scroll_bar.h"

THelpViewer::THelpViewer(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                         std::unique_ptr<THelpFile> file, std::uint16_t context)
    : TScroller(bounds, hScrollBar, vScrollBar), file_(std::move(file)) {
  Show(context);
}

const TPalette* THelpViewer::GetPalette() const {
  // Text, keyword, selected keyword: the window's entries 6, 7 and 8.
  static const TPalette palette{6, 7, 8};
  return &palette;
}

// Leaves back_ alone, so GoBack and ChangeBounds can use it without adding to the history. The
// layout depends on Size.X, which must be set by then, and the scroll limits are taken from the
// new layout.
void THelpViewer::Show(std::uint16_t context) {
  context_ = context;
  const THelpTopic* topic = file_ != nullptr ? file_->GetTopic(context) : nullptr;
  if (topic != nullptr) {
    layout_ = LayoutTopic(*topic, Size.X);
  } else {
    // Without a file or a topic the layout is a single line with no links, so Tab and Enter find
    // nothing to act on.
    layout_ = THelpLayout{{std::string(kNoHelpText)}, {}, static_cast<int>(kNoHelpText.size())};
  }
  // Nothing is chosen at first: the first reference may lie far below, and
  // Tab then brings it into view.
  selected_ = -1;
  SetLimit(layout_.Width, static_cast<int>(layout_.Lines.size()));
  ScrollTo(0, 0);
  DrawView();
}

void THelpViewer::SwitchToTopic(std::uint16_t context) {
  // With 32 places stored the oldest is dropped. The present place must be pushed before Show
  // overwrites the context, scroll position and selection.
  if (back_.size() == kBackLimit) back_.erase(back_.begin());
  back_.push_back({context_, Delta, selected_});
  Show(context);
}

bool THelpViewer::GoBack() {
  if (back_.empty()) return false;
  const TPlace place = back_.back();
  back_.pop_back();
  Show(place.context);
  // Restored after Show, which has cleared it. The stored value may be -1, which passes the test
  // and means no selection.
  if (place.selected < static_cast<int>(layout_.Links.size())) selected_ = place.selected;
  ScrollTo(place.delta.X, place.delta.Y);
  DrawView();
  return true;
}

// SetBounds must come before Show, which wraps to the new Size.X.
void THelpViewer::ChangeBounds(const TRect& bounds) {
  // A new width wraps the text anew; the reader stays near the same line.
  const TPoint keep = Delta;
  const int selected = selected_;
  SetBounds(bounds);
  Show(context_);
  if (selected < static_cast<int>(layout_.Links.size())) selected_ = selected;
  ScrollTo(keep.X, keep.Y);
  DrawView();
}

void THelpViewer::Draw() {
  const std::uint8_t normal = MapColor(1);
  const std::uint8_t keyword = MapColor(2);
  const std::uint8_t chosen = MapColor(3);
  TDrawBuffer b;
  const int width = std::min(Size.X, TDrawBuffer::kMaxWidth);
  for (int y = 0; y < Size.Y; ++y) {
    b.MoveChar(0, ' ', normal, width);
    const int line = Delta.Y + y;
    if (line >= 0 && line < static_cast<int>(layout_.Lines.size())) {
      const std::string& text = layout_.Lines[static_cast<std::size_t>(line)];
      // Guards substr, which throws when its start lies past the end of the text. A line scrolled
      // fully out to the left stays blank.
      if (Delta.X < static_cast<int>(text.size()))
        b.MoveStr(
            0,
            std::string_view(text).substr(static_cast<std::size_t>(Delta.X), static_cast<std::size_t>(width)),
            normal);
      for (std::size_t i = 0; i < layout_.Links.size(); ++i) {
        const std::uint8_t attr = static_cast<int>(i) == selected_ ? chosen : keyword;
        for (const THelpLinkSpan& s : layout_.Links[i].Spans) {
          if (s.Line != line) continue;
          // Clips the piece to the visible columns. With Delta.X 5, a piece at column 2 of length
          // 6 colours columns 0 to 2; one outside the view gives an empty range.
          const int from = std::max(s.Column - Delta.X, 0);
          const int to = std::min(s.Column + s.Length - Delta.X, width);
          for (int x = from; x < to; ++x) b.PutAttribute(x, attr);
        }
      }
    }
    WriteLine(0, y, width, 1, b);
  }
}

void THelpViewer::Select(int link) {
  if (link < 0 || link >= static_cast<int>(layout_.Links.size())) return;
  selected_ = link;
  // Bring the start of the reference into view.
  const THelpLinkSpan& s = layout_.Links[static_cast<std::size_t>(link)].Spans.front();
  TPoint d = Delta;
  if (s.Line < d.Y) d.Y = s.Line;
  if (s.Line >= d.Y + Size.Y) d.Y = s.Line - Size.Y + 1;
  if (s.Column < d.X) d.X = s.Column;
  // Brings the end of the piece to the right edge, but never hides its start. In a view 46 wide,
  // column 60 and length 10 give 24, while column 5 and length 60 give 5.
  if (s.Column + s.Length > d.X + Size.X) d.X = std::max(0, std::min(s.Column, s.Column + s.Length - Size.X));
  ScrollTo(d.X, d.Y);
  DrawView();
}

void THelpViewer::Follow() {
  if (selected_ < 0 || selected_ >= static_cast<int>(layout_.Links.size())) return;
  SwitchToTopic(layout_.Links[static_cast<std::size_t>(selected_)].Target);
}

// Tests each piece, so a reference broken over several lines can be clicked on any of them. The
// column just after a piece does not count.
int THelpViewer::LinkAt(TPoint local) const {
  const int line = Delta.Y + local.Y;
  const int column = Delta.X + local.X;
  for (std::size_t i = 0; i < layout_.Links.size(); ++i)
    for (const THelpLinkSpan& s : layout_.Links[i].Spans)
      if (s.Line == line && column >= s.Column && column < s.Column + s.Length) return static_cast<int>(i);
  return -1;
}

void THelpViewer::HandleEvent(TEvent& event) {
  TScroller::HandleEvent(event);
  if (event.What == evMouseDown) {
    const int link = LinkAt(MakeLocal(event.Mouse.Where));
    if (link >= 0) {
      // Selected before following, so that the stored place has this reference and going back
      // shows it chosen.
      selected_ = link;
      Follow();
    }
    ClearEvent(event);
    return;
  }
  if (event.What != evKeyDown) return;
  const int links = static_cast<int>(layout_.Links.size());
  const int lastTop = std::max(0, static_cast<int>(layout_.Lines.size()) - Size.Y);
  // One line less than the height, so a line of the old page stays in view; at least 1, or a view
  // one row high would not move.
  const int page = std::max(1, Size.Y - 1);
  switch (event.KeyDown.KeyCode) {
    case kbTab:
      // From no selection Tab goes to the first reference, and from the last it wraps round: with
      // 3 links, 2 is followed by 0.
      if (links > 0) Select(selected_ < 0 ? 0 : (selected_ + 1) % links);
      break;
    case kbShiftTab:
      if (links > 0) Select(selected_ <= 0 ? links - 1 : selected_ - 1);
      break;
    case kbEnter:
      Follow();
      break;
    case kbBack:
      GoBack();
      break;
    case kbUp:
      ScrollTo(Delta.X, Delta.Y - 1);
      break;
    case kbDown:
      ScrollTo(Delta.X, Delta.Y + 1);
      break;
    case kbPgUp:
      ScrollTo(Delta.X, Delta.Y - page);
      break;
    case kbPgDn:
      ScrollTo(Delta.X, Delta.Y + page);
      break;
    case kbHome:
    case kbCtrlPgUp:
      ScrollTo(0, 0);
      break;
    case kbEnd:
    case kbCtrlPgDn:
      ScrollTo(0, lastTop);
      break;
    case kbLeft:
      ScrollTo(Delta.X - 1, Delta.Y);
      break;
    case kbRight:
      ScrollTo(Delta.X + 1, Delta.Y);
      break;
    default:
      // Returns without clearing the event, so Esc and other unused keys remain for the window.
      return;
  }
  ClearEvent(event);
}

THelpWindow::THelpWindow(std::unique_ptr<THelpFile> file, std::uint16_t context)
    : TWindow(TRect(0, 0, 50, 18), "Help", wnNoNumber) {
  Options |= ofCentered;
  // It can only be closed: the frame does not drag or zoom.
  Flags = wfClose;
  TRect r = GetExtent();
  r.Grow(-2, -1);
  TScrollBar* h = StandardScrollBar(sbHorizontal);
  TScrollBar* v = StandardScrollBar(sbVertical);
  Viewer = new THelpViewer(r, h, v, std::move(file), context);
  Insert(Viewer);
}

const TPalette* THelpWindow::GetPalette() const {
  // Passive frame, active frame, icons, scroller body and controls, text,
  // keyword, selected keyword: the application's entries for help.
  static const TPalette palette{128, 129, 130, 131, 132, 133, 134, 135};
  return &palette;
}

void THelpWindow::HandleEvent(TEvent& event) {
  TWindow::HandleEvent(event);
  const bool esc = event.What == evKeyDown && event.KeyDown.KeyCode == kbEsc;
  const bool cancel = event.What == evCommand && event.Message.Command == cmCancel;
  if (!esc && !cancel) return;
  ClearEvent(event);
  // A modal window must not be deleted here, because ExecuteHelp still holds it and deletes it
  // once ExecView returns.
  if (State & sfModal) {
    EndModal(cmCancel);
  } else {
    Close();  // may delete this window: nothing may follow
  }
}

bool ExecuteHelp(TApplication& app, std::string_view path, std::uint16_t context) {
  auto file = std::make_unique<THelpFile>(path);
  // Tested before a window is made. A good file that lacks the context still opens the window,
  // with the no-help line, and gives true.
  if (!file->Ok()) return false;
  TView* window = app.ValidView(new THelpWindow(std::move(file), context));
  if (window == nullptr) return false;
  app.ExecView(window);
  delete window;
  return true;
}
