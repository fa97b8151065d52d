/*
 * Draws a caption and passes the focus to the linked view. Clicks and hot keys both end in
 * FocusLink, which consumes the event even when the link is null, disabled or not selectable.
 * Focus broadcasts only update the highlight.
 */
#include "platform/dialogs/label.h"

#include "platform/views/group.h"
#include "platform/views/hot_keys.h"

TLabel::TLabel(const TRect& bounds, std::string_view text, TView* link)
    : TStaticText(bounds, text), Link(link) {
  // Lets the label see keys while another view has the focus; HandleEvent takes the plain letter
  // only in the post-process phase.
  Options |= ofPreProcess | ofPostProcess;
  EventMask |= evBroadcast;
}

void TLabel::Draw() {
  // Normal and highlighted text, each with its hot-letter colour.
  std::uint16_t colours = Light ? GetColor(0x0402) : GetColor(0x0301);
  TDrawBuffer b;
  b.MoveChar(0, ' ', static_cast<std::uint8_t>(colours & 0xFF), Size.X);
  b.MoveCStr(1, Text, colours);
  WriteLine(0, 0, Size.X, 1, b);
}

const TPalette* TLabel::GetPalette() const {
  static const TPalette palette{7, 8, 9, 9};
  return &palette;
}

void TLabel::FocusLink(TEvent& event) {
  if (Link != nullptr && (Link->Options & ofSelectable) && (Link->State & sfDisabled) == 0) Link->Select();
  ClearEvent(event);
}

void TLabel::HandleEvent(TEvent& event) {
  TStaticText::HandleEvent(event);
  if (event.What == evMouseDown) {
    FocusLink(event);
  } else if (event.What == evKeyDown) {
    std::uint8_t hot = HotLetter(Text);
    std::uint16_t key = event.KeyDown.KeyCode;
    if (IsAltHotKey(key, hot) ||
        (Owner != nullptr && Owner->Phase == phPostProcess && IsPlainHotKey(key, hot)))
      FocusLink(event);
  } else if (event.What == evBroadcast &&
             (event.Message.Command == cmReceivedFocus || event.Message.Command == cmReleasedFocus)) {
    // Asks the link itself, so one test serves both gaining and losing the focus.
    bool light = Link != nullptr && Link->Focused();
    if (light != Light) {
      Light = light;
      DrawView();
    }
  }
}
