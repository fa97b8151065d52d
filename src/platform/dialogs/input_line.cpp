/*
 * Edits one line of text held in Data, with the cursor, the selection and the first shown
 * character kept as byte offsets into it. Key and mouse handling change these offsets, then
 * AdjustFirstPos brings the cursor into view and DrawView repaints. A typed edit is tried on Data
 * first and rolled back if the validator refuses it; Valid checks the finished text separately.
 */
#include "platform/dialogs/input_line.h"

#include <algorithm>

#include "platform/screen/keys.h"
#include "platform/views/application.h"

namespace {
constexpr std::uint8_t kLeftArrow = 0x11;   // ◄
constexpr std::uint8_t kRightArrow = 0x10;  // ►

// Only a space separates words, so Ctrl-Left and Ctrl-Right treat punctuation as part of a word.
bool IsWordChar(char c) { return c != ' '; }
}  // namespace

// A negative maxLen becomes 0, which accepts no text; the upper bound of 255 is also the longest
// text the history keeps.
TInputLine::TInputLine(const TRect& bounds, int maxLen, TValidator* validator)
    : TView(bounds), MaxLen(std::clamp(maxLen, 0, 255)), Validator(validator) {
  State |= sfCursorVis;
  Options |= ofSelectable | ofFirstClick;
}

TInputLine::~TInputLine() = default;

// The previous validator is deleted, and the present text is not checked against the new one.
void TInputLine::SetValidator(TValidator* validator) { Validator.reset(validator); }

const TPalette* TInputLine::GetPalette() const {
  // Passive, active, selected text, arrows.
  static const TPalette palette{19, 19, 20, 21};
  return &palette;
}

bool TInputLine::CanScroll(int delta) const {
  if (delta < 0) return FirstPos > 0;
  // The 2 stands for the columns at both ends. In a view 10 wide, 8 characters fit (8 + 2 is not
  // above 10) and a ninth makes the text scroll.
  return static_cast<int>(Data.size()) - FirstPos + 2 > Size.X;
}

namespace {

// On a monochrome screen a field in normal video would not stand out from
// the text around it: it is underlined (the monochrome adapter's blue on
// black), so that even an empty one shows where it is.
std::uint8_t FieldColour(std::uint8_t colour) {
  // Bits 0x70 are the background; a coloured one already stands out. Otherwise only the low three
  // foreground bits change, so 0x07 becomes 0x01 and bright 0x0F becomes 0x09.
  if (!MonochromeScreen() || (colour & 0x70) != 0) return colour;
  return static_cast<std::uint8_t>((colour & 0xF8) | 1);
}

}  // namespace

void TInputLine::Draw() {
  std::uint8_t colour = FieldColour(MapColor(Focused() ? 2 : 1));
  TDrawBuffer b;
  b.MoveChar(0, ' ', colour, Size.X);
  if (FirstPos < static_cast<int>(Data.size()))
    b.MoveStr(1,
              std::string_view(Data).substr(static_cast<std::size_t>(FirstPos),
                                            static_cast<std::size_t>(std::max(0, Size.X - 2))),
              colour);
  if (CanScroll(1)) b.MoveChar(Size.X - 1, kRightArrow, MapColor(4), 1);
  if (State & sfSelected) {
    if (CanScroll(-1)) b.MoveChar(0, kLeftArrow, MapColor(4), 1);
    // The selection is cut to the visible part. With Size.X 10, FirstPos 3 and selection 1 to 6, l
    // is 0 and r is 3, so columns 1 to 3 are recoloured; character 0 leaves the text in place.
    int l = std::max(0, SelStart - FirstPos);
    int r = std::min(Size.X - 2, SelEnd - FirstPos);
    if (l < r) b.MoveChar(l + 1, 0, MapColor(3), r - l);
  }
  WriteLine(0, 0, Size.X, Size.Y, b);
  SetCursor(CurPos - FirstPos + 1, 0);
}

void TInputLine::AdjustFirstPos() {
  int len = static_cast<int>(Data.size());
  int visible = std::max(1, Size.X - 2);
  // A text that fits is shown whole, the cursor after it on the arrow's
  // cell: a five-digit line number in a seven-cell field is not cut.
  if (len <= visible) {
    FirstPos = 0;
    return;
  }
  if (FirstPos > CurPos) FirstPos = CurPos;
  // Scrolls just far enough to show the cursor. With 8 visible cells, 20 characters and the cursor
  // at 20, FirstPos becomes 13 and the cursor stands in column 8.
  if (CurPos - visible + 1 > FirstPos) FirstPos = CurPos - visible + 1;
  // Do not leave blank room at the end while text is hidden at the start.
  FirstPos = std::clamp(FirstPos, 0, std::max(0, len - visible + 1));
  if (FirstPos > CurPos) FirstPos = CurPos;
}

void TInputLine::SelectAll(bool enable) {
  SelStart = 0;
  SelEnd = enable ? static_cast<int>(Data.size()) : 0;
  CurPos = SelEnd;
  FirstPos = 0;
  AdjustFirstPos();
  DrawView();
}

void TInputLine::SetText(const std::string& text) {
  Data = text.substr(0, static_cast<std::size_t>(MaxLen));
  SelectAll(false);
  // SelectAll(false) has put the cursor at 0, so it is moved to the end only now.
  CurPos = static_cast<int>(Data.size());
  AdjustFirstPos();
  DrawView();
}

void TInputLine::SetState(std::uint16_t state, bool enable) {
  TView::SetState(state, enable);
  // Tests the changed bits in state against the line's updated State. A selected line therefore
  // also reselects or drops its text when its window is activated or deactivated, while a change
  // of sfCursorIns leaves the selection alone.
  if ((state & sfSelected) || ((state & sfActive) && (State & sfSelected)))
    SelectAll(enable);
  else if (state & sfFocused)
    DrawView();
}

void TInputLine::DeleteSelection() {
  // The range is half-open: SelEnd is the first byte kept. The cursor closes up to the gap before
  // the offsets are reset.
  if (SelStart < SelEnd) {
    Data.erase(static_cast<std::size_t>(SelStart), static_cast<std::size_t>(SelEnd - SelStart));
    CurPos = SelStart;
  }
  SelStart = SelEnd = 0;
}

int TInputLine::PosAtMouse(const TEvent& event) const {
  TPoint p = MakeLocal(event.Mouse.Where);
  // Reverses the drawing offset: with FirstPos 5, column 3 is position 7. Clicks beyond the text
  // give its end.
  int pos = p.X + FirstPos - 1;
  return std::clamp(pos, 0, static_cast<int>(Data.size()));
}

void TInputLine::TrackMouse(TEvent& event) {
  // The anchor stays fixed while the cursor follows the mouse, so a drag from 8 back to 3 selects
  // 3 to 8.
  int anchor = PosAtMouse(event);
  CurPos = anchor;
  SelStart = SelEnd = 0;
  DrawView();
  for (;;) {
    GetEvent(event);
    if (event.What == evMouseUp) break;
    if ((event.What & (evMouseMove | evMouseAuto)) == 0) {
      // An event that does not belong to the drag goes back to the queue for the normal loop.
      PutEvent(event);
      break;
    }
    TPoint p = MakeLocal(event.Mouse.Where);
    // Dragging past an end scrolls the text.
    if (p.X <= 0 && CanScroll(-1)) --FirstPos;
    if (p.X >= Size.X - 1 && CanScroll(1)) ++FirstPos;
    // Read after scrolling, because the position depends on FirstPos.
    CurPos = PosAtMouse(event);
    SelStart = std::min(anchor, CurPos);
    SelEnd = std::max(anchor, CurPos);
    AdjustFirstPos();
    DrawView();
  }
}

void TInputLine::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if ((State & sfSelected) == 0) return;
  if (event.What == evMouseDown) {
    if (event.Mouse.Double) {
      SelectAll(true);
    } else {
      TrackMouse(event);
    }
    ClearEvent(event);
    return;
  }
  if (event.What != evKeyDown) return;

  // Snapshot for undoing an edit that the validator refuses.
  std::string saveData = Data;
  int saveCur = CurPos;
  int saveFirst = FirstPos;
  int saveSelStart = SelStart;
  int saveSelEnd = SelEnd;
  int len = static_cast<int>(Data.size());
  bool extend = (event.ShiftState & kbShift) != 0;
  // The anchor is the selection's end opposite the cursor. With 2 to 6 selected and the cursor at
  // 2 it is 6, so Shift-Right leaves 3 to 6 selected.
  int anchor = SelStart < SelEnd ? (CurPos == SelStart ? SelEnd : SelStart) : CurPos;
  bool moved = true;  // a cursor movement, which may extend the selection
  std::uint16_t key = event.KeyDown.KeyCode;
  switch (key) {
    case kbLeft:
      if (CurPos > 0) --CurPos;
      break;
    case kbRight:
      if (CurPos < len) ++CurPos;
      break;
    case kbHome:
      CurPos = 0;
      break;
    case kbEnd:
      CurPos = len;
      break;
    // Skips spaces, then the word before them: from the end of "ab cd" the cursor goes from 5 to
    // 3.
    case kbCtrlLeft:
      while (CurPos > 0 && !IsWordChar(Data[static_cast<std::size_t>(CurPos - 1)])) --CurPos;
      while (CurPos > 0 && IsWordChar(Data[static_cast<std::size_t>(CurPos - 1)])) --CurPos;
      break;
    case kbCtrlRight:
      while (CurPos < len && IsWordChar(Data[static_cast<std::size_t>(CurPos)])) ++CurPos;
      while (CurPos < len && !IsWordChar(Data[static_cast<std::size_t>(CurPos)])) ++CurPos;
      break;
    default:
      moved = false;
      break;
  }
  if (moved) {
    if (extend) {
      SelStart = std::min(anchor, CurPos);
      SelEnd = std::max(anchor, CurPos);
    } else {
      SelStart = SelEnd = 0;
    }
  } else {
    switch (key) {
      case kbBack:
        if (SelStart < SelEnd) {
          DeleteSelection();
        } else if (CurPos > 0) {
          Data.erase(static_cast<std::size_t>(--CurPos), 1);
        }
        break;
      case kbDel:
        if (SelStart < SelEnd) {
          DeleteSelection();
        } else if (CurPos < len) {
          Data.erase(static_cast<std::size_t>(CurPos), 1);
        }
        break;
      case kbCtrlY:
        Data.clear();
        CurPos = 0;
        SelStart = SelEnd = 0;
        break;
      case kbIns:
        Overwrite = !Overwrite;
        SetState(sfCursorIns, Overwrite);
        break;
      default: {
        // Returning here leaves the event uncleared, so keys such as Enter or Down can still reach
        // other views.
        std::uint8_t c = event.KeyDown.CharCode();
        // Printable CP866 characters; Alt and function keys carry no character.
        if (c < ' ' || c == 0x7F) return;
        // Removing the selection or the overwritten character first makes room, so a full line
        // still accepts a replacement. Plain insertion into a full line changes nothing.
        if (SelStart < SelEnd) {
          DeleteSelection();
        } else if (Overwrite && CurPos < static_cast<int>(Data.size())) {
          Data.erase(static_cast<std::size_t>(CurPos), 1);
        }
        if (static_cast<int>(Data.size()) < MaxLen) {
          Data.insert(static_cast<std::size_t>(CurPos), 1, static_cast<char>(c));
          ++CurPos;
        }
        break;
      }
    }
    if (Validator != nullptr && Data != saveData && !Validator->IsValidInput(Data)) {
      // A refused edit leaves the line as it was.
      Data = saveData;
      CurPos = saveCur;
      FirstPos = saveFirst;
      SelStart = saveSelStart;
      SelEnd = saveSelEnd;
    }
  }
  AdjustFirstPos();
  DrawView();
  // Cleared even after a refused edit, so the key goes no further.
  ClearEvent(event);
}

bool TInputLine::Valid(std::uint16_t command) {
  // The text is checked only when the dialog is to end; Cancel always may.
  if (Validator == nullptr || command == cmValid || command == cmCancel || command == cmReleasedFocus)
    return true;
  if (Validator->Validate(Data)) return true;
  // Back to the refused text, all of it selected so that typing replaces it.
  Select();
  SelectAll(true);
  return false;
}

void TInputLine::GetData(TDataRecord& record) {
  // Each line takes one string from the record, so the record's fields must follow the order in
  // which the controls are visited.
  if (std::string* field = record.Next<std::string>()) *field = Data;
}

void TInputLine::SetData(TDataRecord& record) {
  if (std::string* field = record.Next<std::string>()) {
    // Cut to MaxLen but not passed to the validator here.
    Data = field->substr(0, static_cast<std::size_t>(MaxLen));
    SelectAll(true);
  }
}
