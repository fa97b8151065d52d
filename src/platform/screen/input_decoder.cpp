#include "platform/screen/input_decoder.h"

#include <algorithm>
#include <array>

#include "platform/screen/keys.h"
#include "platform/screen/terminal.h"
#include "platform/text/cp866.h"

namespace {

constexpr char kEsc = '\033';

// Keys that come as sequences, with their PC codes plain and modified. A
// zero means the plain code with the modifier in the shift state only.
// clang-format off
enum TSpecial {
  skUp, skDown, skRight, skLeft, skHome, skEnd, skIns, skDel, skPgUp, skPgDn,
  skF1, skF2, skF3, skF4, skF5, skF6, skF7, skF8, skF9, skF10, skF11, skF12,
  skShiftTab, skEnter, skNone
};
// clang-format on

struct TSpecialCodes {
  std::uint16_t Plain, Shift, Ctrl, Alt;
};

constexpr std::array<TSpecialCodes, skNone> kSpecial = {{
    {kbUp, 0, kbCtrlUp, kbAltUp},
    {kbDown, 0, kbCtrlDown, kbAltDown},
    {kbRight, 0, kbCtrlRight, kbAltRight},
    {kbLeft, 0, kbCtrlLeft, kbAltLeft},
    {kbHome, 0, kbCtrlHome, kbAltHome},
    {kbEnd, 0, kbCtrlEnd, kbAltEnd},
    {kbIns, kbShiftIns, kbCtrlIns, kbAltIns},
    {kbDel, kbShiftDel, kbCtrlDel, kbAltDel},
    {kbPgUp, 0, kbCtrlPgUp, kbAltPgUp},
    {kbPgDn, 0, kbCtrlPgDn, kbAltPgDn},
    {kbF1, kbShiftF1, kbCtrlF1, kbAltF1},
    {kbF2, kbShiftF2, kbCtrlF2, kbAltF2},
    {kbF3, kbShiftF3, kbCtrlF3, kbAltF3},
    {kbF4, kbShiftF4, kbCtrlF4, kbAltF4},
    {kbF5, kbShiftF5, kbCtrlF5, kbAltF5},
    {kbF6, kbShiftF6, kbCtrlF6, kbAltF6},
    {kbF7, kbShiftF7, kbCtrlF7, kbAltF7},
    {kbF8, kbShiftF8, kbCtrlF8, kbAltF8},
    {kbF9, kbShiftF9, kbCtrlF9, kbAltF9},
    {kbF10, kbShiftF10, kbCtrlF10, kbAltF10},
    {kbF11, kbShiftF11, kbCtrlF11, kbAltF11},
    {kbF12, kbShiftF12, kbCtrlF12, kbAltF12},
    {kbShiftTab, 0, 0, 0},
    {kbEnter, 0, kbCtrlEnter, kbAltEnter},
}};

// A key by the final byte of CSI [1;m]X or SS3 [m]X.
struct TFinalKey {
  char Final;
  TSpecial Key;
  int Modifiers;
};

constexpr TFinalKey kCsiFinals[] = {
    {'A', skUp, 0},
    {'B', skDown, 0},
    {'C', skRight, 0},
    {'D', skLeft, 0},
    {'H', skHome, 0},
    {'F', skEnd, 0},
    {'P', skF1, 0},
    {'Q', skF2, 0},
    {'R', skF3, 0},
    {'S', skF4, 0},
    {'Z', skShiftTab, 0},
    // rxvt: Shift with the arrows
    {'a', skUp, mdShift},
    {'b', skDown, mdShift},
    {'c', skRight, mdShift},
    {'d', skLeft, mdShift},
};

constexpr TFinalKey kSs3Finals[] = {
    {'A', skUp, 0},
    {'B', skDown, 0},
    {'C', skRight, 0},
    {'D', skLeft, 0},
    {'H', skHome, 0},
    {'F', skEnd, 0},
    {'P', skF1, 0},
    {'Q', skF2, 0},
    {'R', skF3, 0},
    {'S', skF4, 0},
    {'M', skEnter, 0},
    // rxvt: Ctrl with the arrows
    {'a', skUp, mdCtrl},
    {'b', skDown, mdCtrl},
    {'c', skRight, mdCtrl},
    {'d', skLeft, mdCtrl},
};

// Keypad characters in application mode (SS3 j..y).
constexpr std::string_view kSs3Keypad = "*+,-./0123456789";  // 'j' .. 'y'

// CSI n~ keys: xterm, the linux console, rxvt. 1/7 and 4/8 are Home and End
// in their VT220 and rxvt forms; 25..34 are Shift-F3..Shift-F10 of the
// linux console and rxvt (there Shift-F1 and Shift-F2 send F11 and F12).
struct TTildeKey {
  int Number;
  TSpecial Key;
  int Modifiers;
};

constexpr TTildeKey kTildeKeys[] = {
    {1, skHome, 0},      {2, skIns, 0},       {3, skDel, 0},        {4, skEnd, 0},       {5, skPgUp, 0},
    {6, skPgDn, 0},      {7, skHome, 0},      {8, skEnd, 0},        {11, skF1, 0},       {12, skF2, 0},
    {13, skF3, 0},       {14, skF4, 0},       {15, skF5, 0},        {17, skF6, 0},       {18, skF7, 0},
    {19, skF8, 0},       {20, skF9, 0},       {21, skF10, 0},       {23, skF11, 0},      {24, skF12, 0},
    {25, skF3, mdShift}, {26, skF4, mdShift}, {28, skF5, mdShift},  {29, skF6, mdShift}, {31, skF7, mdShift},
    {32, skF8, mdShift}, {33, skF9, mdShift}, {34, skF10, mdShift},
};

std::uint8_t Byte(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

// Length of the UTF-8 sequence a lead byte starts; 0 for a byte that
// cannot start one.
std::size_t Utf8Length(std::uint8_t b) {
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

// The UTF-8 character at the start of in: Complete with its code point,
// Partial when in ends inside it, Broken for a broken one (Used then covers
// the bytes to drop).
enum class TUtf8 { Complete, Partial, Broken };
struct TUtf8Char {
  TUtf8 Status;
  std::size_t Used;
  char32_t Code;
};
TUtf8Char DecodeUtf8(std::string_view in) {
  const std::size_t len = Utf8Length(Byte(in, 0));
  if (len == 0) return {TUtf8::Broken, 1, 0};
  char32_t c = Byte(in, 0) & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) {
    if (k >= in.size()) return {TUtf8::Partial, 1, 0};
    const std::uint8_t n = Byte(in, k);
    if ((n & 0xC0) != 0x80) return {TUtf8::Broken, k, 0};
    c = (c << 6) | (n & 0x3F);
  }
  const bool overlong = (len == 3 && c < 0x800) || (len == 4 && c < 0x10000);
  if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {TUtf8::Broken, len, 0};
  return {TUtf8::Complete, len, c};
}

// The CP866 byte of a typed character, or -1. Only bytes 128..255 count:
// the PC glyphs of the control bytes are pictures, not keys.
int Cp866OfTyped(char32_t c) {
  int b = cp866::FromUnicode(c);
  return b >= 128 ? b : -1;
}

// The modifier bits of an xterm parameter (1 + bits); 0 when absent or odd.
int ModifiersOfParameter(int p) {
  if (p < 2 || p > 16) return 0;
  int m = p - 1;
  if (m & mdMeta) m = (m & ~mdMeta) | mdAlt;
  return m;
}

// The key event of a special key with xterm modifiers. The PC gives Alt
// precedence over Ctrl, and Ctrl over Shift.
TEvent SpecialKey(int key, int modifiers) {
  const TSpecialCodes& s = kSpecial[static_cast<std::size_t>(key)];
  std::uint16_t code = s.Plain;
  if ((modifiers & mdAlt) && s.Alt)
    code = s.Alt;
  else if ((modifiers & mdCtrl) && s.Ctrl)
    code = s.Ctrl;
  else if ((modifiers & mdShift) && s.Shift)
    code = s.Shift;
  return TEvent::Key(code, ShiftStateOf(modifiers));
}

TParsed Key(std::uint16_t code, std::uint8_t shift, std::size_t used) {
  return TParsed::Of(TEvent::Key(code, shift), used);
}

}  // namespace

TInputDecoder::TInputDecoder() : OnInterrupt(RequestTermination) {}

bool TInputDecoder::AddSequence(std::string_view sequence, std::uint16_t keyCode, std::uint8_t shift) {
  if (sequence.size() < 2 || sequence.size() > kMaxSequence || sequence[0] != kEsc) return false;
  // Ask the built-in parsers first, on a scratch decoder so nothing here moves.
  TInputDecoder probe;
  probe.OnInterrupt = [] {};
  const TParsed known = probe.ParseOne(sequence);
  if (known.Status == TParseStatus::Complete && known.Used == sequence.size() && known.Event) return false;
  for (const TExtra& e : extras_)
    if (e.Sequence == sequence) return false;
  extras_.push_back({std::string(sequence), keyCode, shift});
  return true;
}

void TInputDecoder::Feed(std::string_view bytes, std::int64_t nowMs) {
  if (!pending_.empty() && nowMs - lastFeedMs_ >= kEscDelayMs) {
    nowMs_ = nowMs;
    Process(true);
  }
  if (bytes.empty()) return;
  nowMs_ = nowMs;
  lastFeedMs_ = nowMs;
  pending_.append(bytes);
  Process(false);
}

void TInputDecoder::Tick(std::int64_t nowMs) {
  if (pending_.empty() || nowMs - lastFeedMs_ < kEscDelayMs) return;
  nowMs_ = nowMs;
  Process(true);
}

int TInputDecoder::MsUntilRelease(std::int64_t nowMs) const {
  if (pending_.empty()) return -1;
  std::int64_t left = lastFeedMs_ + kEscDelayMs - nowMs;
  return static_cast<int>(std::clamp<std::int64_t>(left, 0, kEscDelayMs));
}

bool TInputDecoder::Next(TEvent& event) {
  if (events_.empty()) return false;
  event = events_.front();
  events_.pop_front();
  return true;
}

void TInputDecoder::Process(bool timedOut) {
  std::size_t pos = 0;
  while (pos < pending_.size()) {
    const std::string_view in = std::string_view(pending_).substr(pos);
    TParsed r = ParseOne(in);
    if (r.Status == TParseStatus::Partial) {
      if (!timedOut) break;
      r = TimedOut(in);
    }
    if (r.Status == TParseStatus::Complete && r.Event) events_.push_back(*r.Event);
    pos += std::max<std::size_t>(r.Used, 1);
  }
  pending_.erase(0, std::min(pos, pending_.size()));
}

// What waited too long: a lone Esc is the Esc key, Esc and one character is
// Alt with it; the rest of an unfinished sequence is dropped.
TParsed TInputDecoder::TimedOut(std::string_view in) {
  if (in[0] == kEsc) {
    if (in.size() == 1 || in[1] == kEsc) return Key(kbEsc, 0, 1);
    if (in.size() == 2 && Byte(in, 1) >= 0x20 && Byte(in, 1) < 0x7F)
      return Key(AltCodeOfChar(Byte(in, 1)), kbAltShift, 2);
  }
  return TParsed::Dropped(in.size());
}

TParsed TInputDecoder::ParseOne(std::string_view in) {
  const std::uint8_t b = Byte(in, 0);
  if (skipCsi_) {
    // The tail of an overlong control sequence: parameters up to the final byte.
    if (b >= 0x20 && b <= 0x3F) return TParsed::Dropped(1);
    skipCsi_ = false;
    if (b >= 0x40 && b <= 0x7E) return TParsed::Dropped(1);
  }
  if (b == 0x1B) return ParseEscape(in, true);
  if (b < 0x20 || b == 0x7F) return ParseControl(b);
  if (b < 0x80) return Key(KeyCodeOfChar(b), 0, 1);
  const TUtf8Char c = DecodeUtf8(in);
  switch (c.Status) {
    case TUtf8::Partial:
      return TParsed::Unfinished();
    case TUtf8::Broken:
      return TParsed::Dropped(c.Used);
    case TUtf8::Complete:
      break;
  }
  const int ch = Cp866OfTyped(c.Code);
  if (ch < 0) return TParsed::Dropped(c.Used);  // not in the code page: dropped
  return Key(KeyCodeOfChar(static_cast<std::uint8_t>(ch)), 0, c.Used);
}

TParsed TInputDecoder::ParseControl(std::uint8_t b) {
  std::uint16_t code = 0;
  switch (b) {
    case 3:
      if (OnInterrupt) OnInterrupt();
      return TParsed::Dropped(1);
    case 8:
    case 0x7F:
      code = kbBack;
      break;
    case 9:
      code = kbTab;
      break;
    case 13:
      code = kbEnter;
      break;
    default:
      if (b >= 1 && b <= 26)
        code = static_cast<std::uint16_t>(ScanCodeOfAscii(static_cast<std::uint8_t>('a' + b - 1)) << 8 | b);
      break;
  }
  if (code == 0) return TParsed::Dropped(1);  // NUL and Ctrl with \ ] ^ _
  return Key(code, (b == 8 || b == 9 || b == 13 || b == 0x7F) ? 0 : kbCtrlShift, 1);
}

TParsed TInputDecoder::ParseEscape(std::string_view in, bool allowAltPrefix) {
  if (in.size() == 1) return TParsed::Unfinished();
  const std::uint8_t b = Byte(in, 1);
  if (b == '[') return ParseCsi(in);
  if (b == 'O') return ParseSs3(in);
  const TParsed extra = ParseExtra(in);
  if (extra.Status != TParseStatus::NotMine) return extra;

  if (b == 0x1B) {
    // Esc before a key sequence: Alt with that key (rxvt sends Alt so).
    // Mouse reports are never taken this way: parsing one changes state.
    const bool keySequence = allowAltPrefix && (in.size() == 2 || in[2] == '[' || in[2] == 'O') &&
                             !(in.size() >= 4 && in[2] == '[' && (in[3] == '<' || in[3] == 'M'));
    if (keySequence) {
      const TParsed inner = ParseEscape(in.substr(1), false);
      if (inner.Status == TParseStatus::Partial) return inner;
      if (inner.Status == TParseStatus::Complete && inner.Event && inner.Event->What == evKeyDown) {
        std::uint16_t code = inner.Event->KeyDown.KeyCode;
        for (const TSpecialCodes& s : kSpecial)
          if ((s.Plain == code || s.Shift == code || s.Ctrl == code) && s.Alt != 0) {
            code = s.Alt;
            break;
          }
        return Key(code, static_cast<std::uint8_t>(inner.Event->ShiftState | kbAltShift), inner.Used + 1);
      }
    }
    return Key(kbEsc, 0, 1);
  }

  std::uint16_t code = 0;
  std::size_t used = 1;
  if (b >= 0x20 && b < 0x7F) {
    code = AltCodeOfChar(b);
    used = 2;
  } else if (b == 13) {
    code = kbAltEnter;
    used = 2;
  } else if (b == 8 || b == 0x7F) {
    code = kbAltBack;
    used = 2;
  } else if (b == 9) {
    code = kbAltTab;
    used = 2;
  } else if (b >= 0x80) {
    const TUtf8Char c = DecodeUtf8(in.substr(1));
    switch (c.Status) {
      case TUtf8::Partial:
        return TParsed::Unfinished();
      case TUtf8::Broken:
        code = kbEsc;  // a broken character after Esc: the Esc alone
        break;
      case TUtf8::Complete: {
        used = 1 + c.Used;
        const int ch = Cp866OfTyped(c.Code);
        if (ch < 0) return TParsed::Dropped(used);
        code = AltCodeOfChar(static_cast<std::uint8_t>(ch));
        if (code == 0) return TParsed::Dropped(used);
        break;
      }
    }
  } else {
    code = kbEsc;  // Esc, then a control key of its own
  }
  if (code == 0) return TParsed::Dropped(used);
  return Key(code, code == kbEsc ? 0 : kbAltShift, used);
}

TParsed TInputDecoder::ParseCsi(std::string_view in) {
  if (in.size() == 2) return TParsed::Unfinished();
  if (in[2] == 'M') return mouse_.ParseX10(in, nowMs_);
  if (in[2] == '[') {
    // The linux console's F1..F5: CSI [ A .. CSI [ E.
    if (in.size() == 3) return TParsed::Unfinished();
    if (in[3] >= 'A' && in[3] <= 'E') return TParsed::Of(SpecialKey(skF1 + (in[3] - 'A'), 0), 4);
    return TParsed::Dropped(4);
  }

  // Parameters (digits and ';') up to a final byte. '$' ends rxvt's
  // Shift forms, so here it is final rather than intermediate.
  std::size_t i = 2;
  bool plain = true;  // only digits and ';'
  for (;; ++i) {
    if (i >= in.size()) {
      if (i > kMaxSequence) {
        skipCsi_ = true;
        return TParsed::Dropped(in.size());
      }
      return TParsed::Unfinished();
    }
    const std::uint8_t b = Byte(in, i);
    if (b == '$' || (b >= 0x40 && b <= 0x7E)) break;
    if (b < 0x20 || b > 0x3F) return TParsed::Dropped(i);  // broken off by the next key's byte
    if (!(b == ';' || (b >= '0' && b <= '9'))) plain = false;
  }
  const std::size_t used = i + 1;
  const char final = in[i];
  if (in[2] == '<') return mouse_.ParseSgr(in.substr(3, i - 3), final, used, nowMs_);
  if (plain) {
    std::array<int, 3> p = {-1, -1, -1};
    std::size_t count = 0;
    bool sane = true;
    for (std::size_t k = 2; k < i && sane; ++k) {
      if (in[k] == ';') {
        if (++count >= p.size()) sane = false;
        continue;
      }
      int& v = p[count];
      v = (v < 0 ? 0 : v) * 10 + (in[k] - '0');
      if (v > 9999) sane = false;
    }
    if (sane) {
      int modifiers = ModifiersOfParameter(p[1]);
      // Shift-Space where the terminal tells it from Space: xterm's
      // modifyOtherKeys (CSI 27;2;32~) and the CSI u form (CSI 32;2u).
      const bool otherKey = final == '~' && p[0] == 27 && p[2] == ' ';
      const bool uKey = final == 'u' && p[0] == ' ' && p[2] < 0;
      if ((otherKey || uKey) && modifiers == mdShift) return Key(kbSpace, kbShift, used);
      if (final == '~' || final == '^' || final == '$' || final == '@') {
        if (final == '^') modifiers |= mdCtrl;
        if (final == '$') modifiers |= mdShift;
        if (final == '@') modifiers |= mdCtrl | mdShift;
        for (const TTildeKey& t : kTildeKeys)
          if (t.Number == p[0] && p[2] < 0)
            return TParsed::Of(SpecialKey(t.Key, modifiers | t.Modifiers), used);
      } else if ((p[0] < 0 || p[0] == 1) && p[2] < 0) {
        for (const TFinalKey& f : kCsiFinals)
          if (f.Final == final && (f.Modifiers == 0 || (p[0] < 0 && p[1] < 0)))
            return TParsed::Of(SpecialKey(f.Key, modifiers | f.Modifiers), used);
      }
    }
  }
  const TParsed extra = ParseExtra(in.substr(0, used));
  if (extra.Status == TParseStatus::Complete) return extra;
  return TParsed::Dropped(used);  // a sequence of no key of ours (focus reports, answers)
}

TParsed TInputDecoder::ParseSs3(std::string_view in) {
  if (in.size() == 2) return TParsed::Unfinished();
  // An optional modifier digit (old xterm: SS3 5 P), then the final byte.
  std::size_t i = 2;
  int modifiers = 0;
  if (in[i] >= '1' && in[i] <= '9') {
    modifiers = ModifiersOfParameter(in[i] - '0');
    if (++i >= in.size()) return TParsed::Unfinished();
  }
  const char final = in[i];
  if (final < 0x40 || final > 0x7E) {
    if (i > 2) return TParsed::Dropped(i);
    return Key(AltCodeOfChar('O'), kbAltShift, 2);  // Alt-Shift-O followed by something else
  }
  const std::size_t used = i + 1;
  for (const TFinalKey& f : kSs3Finals)
    if (f.Final == final) return TParsed::Of(SpecialKey(f.Key, modifiers | f.Modifiers), used);
  if (final >= 'j' && final <= 'y' && i == 2) {
    const auto ch = static_cast<std::uint8_t>(kSs3Keypad[static_cast<std::size_t>(final - 'j')]);
    return Key(KeyCodeOfChar(ch), 0, used);
  }
  const TParsed extra = ParseExtra(in.substr(0, used));
  if (extra.Status == TParseStatus::Complete) return extra;
  return TParsed::Dropped(used);
}

TParsed TInputDecoder::ParseExtra(std::string_view in) const {
  const TExtra* best = nullptr;
  bool longer = false;
  for (const TExtra& e : extras_) {
    if (in.size() >= e.Sequence.size()) {
      if (in.substr(0, e.Sequence.size()) == e.Sequence &&
          (best == nullptr || e.Sequence.size() > best->Sequence.size()))
        best = &e;
    } else if (std::string_view(e.Sequence).substr(0, in.size()) == in) {
      longer = true;
    }
  }
  if (longer) return TParsed::Unfinished();
  if (best == nullptr) return TParsed::Foreign();
  return Key(best->KeyCode, best->Shift, best->Sequence.size());
}
