#include "platform/screen/input_decoder.h"

#include <algorithm>
#include <array>

#include "platform/screen/keys.h"
#include "platform/screen/terminal.h"
#include "platform/sys/cp866.h"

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

// Modifier bits as xterm counts them (its parameter is 1 + these).
enum : int { mdShift = 1, mdAlt = 2, mdCtrl = 4, mdMeta = 8 };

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

// Decodes the UTF-8 character at the start of in. Complete with the code
// point in c, Partial when in ends inside it, Discard for a broken one
// (used then covers the bytes to drop).
enum class TUtf8 { Complete, Partial, Broken };
TUtf8 DecodeUtf8(std::string_view in, std::size_t& used, char32_t& c) {
  std::size_t len = Utf8Length(Byte(in, 0));
  used = 1;
  if (len == 0) return TUtf8::Broken;
  c = Byte(in, 0) & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) {
    if (k >= in.size()) return TUtf8::Partial;
    std::uint8_t n = Byte(in, k);
    if ((n & 0xC0) != 0x80) {
      used = k;
      return TUtf8::Broken;
    }
    c = (c << 6) | (n & 0x3F);
  }
  used = len;
  bool overlong = (len == 3 && c < 0x800) || (len == 4 && c < 0x10000);
  if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return TUtf8::Broken;
  return TUtf8::Complete;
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

std::uint8_t ShiftStateOf(int modifiers) {
  std::uint8_t s = 0;
  if (modifiers & mdShift) s |= kbShift;
  if (modifiers & mdCtrl) s |= kbCtrlShift;
  if (modifiers & mdAlt) s |= kbAltShift;
  return s;
}

std::uint8_t ButtonBit(int button) {
  switch (button) {
    case 0:
      return mbLeftButton;
    case 1:
      return mbMiddleButton;
    default:
      return mbRightButton;
  }
}

}  // namespace

TInputDecoder::TInputDecoder() : OnInterrupt(RequestTermination) {}

bool TInputDecoder::AddSequence(std::string_view sequence, std::uint16_t keyCode, std::uint8_t shift) {
  if (sequence.size() < 2 || sequence.size() > kMaxSequence || sequence[0] != kEsc) return false;
  // Ask the built-in parsers first, on a scratch decoder so nothing here moves.
  TInputDecoder probe;
  probe.OnInterrupt = [] {};
  std::size_t used = 0;
  if (probe.ParseOne(sequence, used) == TResult::Complete && used == sequence.size() && probe.haveEvent_)
    return false;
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

void TInputDecoder::Emit(const TEvent& event) { events_.push_back(event); }

void TInputDecoder::Process(bool timedOut) {
  std::size_t pos = 0;
  while (pos < pending_.size()) {
    std::string_view in = std::string_view(pending_).substr(pos);
    std::size_t used = 0;
    haveEvent_ = false;
    TResult r = ParseOne(in, used);
    if (r == TResult::Partial) {
      if (!timedOut) break;
      haveEvent_ = false;
      r = TimedOut(in, used);
    }
    if (r == TResult::Complete && haveEvent_) Emit(lastEvent_);
    pos += std::max<std::size_t>(used, 1);
  }
  pending_.erase(0, std::min(pos, pending_.size()));
}

// What waited too long: a lone Esc is the Esc key, Esc and one character is
// Alt with it; the rest of an unfinished sequence is dropped.
TInputDecoder::TResult TInputDecoder::TimedOut(std::string_view in, std::size_t& used) {
  if (in[0] == kEsc) {
    if (in.size() == 1 || in[1] == kEsc) {
      used = 1;
      lastEvent_ = TEvent::Key(kbEsc);
      haveEvent_ = true;
      return TResult::Complete;
    }
    if (in.size() == 2 && Byte(in, 1) >= 0x20 && Byte(in, 1) < 0x7F) {
      used = 2;
      lastEvent_ = TEvent::Key(AltCodeOfChar(Byte(in, 1)), kbAltShift);
      haveEvent_ = true;
      return TResult::Complete;
    }
  }
  used = in.size();
  return TResult::Discard;
}

TInputDecoder::TResult TInputDecoder::ParseOne(std::string_view in, std::size_t& used) {
  std::uint8_t b = Byte(in, 0);
  used = 1;
  if (skipCsi_) {
    // The tail of an overlong control sequence: parameters up to the final byte.
    if (b >= 0x20 && b <= 0x3F) return TResult::Discard;
    skipCsi_ = false;
    if (b >= 0x40 && b <= 0x7E) return TResult::Discard;
  }
  if (b == 0x1B) return ParseEscape(in, used, true);
  if (b < 0x20 || b == 0x7F) return ParseControl(b);
  if (b < 0x80) {
    lastEvent_ = TEvent::Key(KeyCodeOfChar(b));
    haveEvent_ = true;
    return TResult::Complete;
  }
  char32_t c = 0;
  switch (DecodeUtf8(in, used, c)) {
    case TUtf8::Partial:
      return TResult::Partial;
    case TUtf8::Broken:
      return TResult::Discard;
    case TUtf8::Complete:
      break;
  }
  int ch = Cp866OfTyped(c);
  if (ch < 0) return TResult::Discard;  // not in the code page: dropped
  lastEvent_ = TEvent::Key(KeyCodeOfChar(static_cast<std::uint8_t>(ch)));
  haveEvent_ = true;
  return TResult::Complete;
}

TInputDecoder::TResult TInputDecoder::ParseControl(std::uint8_t b) {
  std::uint16_t code = 0;
  switch (b) {
    case 3:
      if (OnInterrupt) OnInterrupt();
      return TResult::Discard;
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
  if (code == 0) return TResult::Discard;  // NUL and Ctrl with \ ] ^ _
  lastEvent_ = TEvent::Key(code, (b == 8 || b == 9 || b == 13 || b == 0x7F) ? 0 : kbCtrlShift);
  haveEvent_ = true;
  return TResult::Complete;
}

TInputDecoder::TResult TInputDecoder::ParseEscape(std::string_view in, std::size_t& used,
                                                  bool allowAltPrefix) {
  used = 1;
  if (in.size() == 1) return TResult::Partial;
  std::uint8_t b = Byte(in, 1);
  if (b == '[') return ParseCsi(in, used);
  if (b == 'O') return ParseSs3(in, used);
  TResult extra = ParseExtra(in, used);
  if (extra != TResult::NotMine) return extra;
  used = 1;

  if (b == 0x1B) {
    // Esc before a key sequence: Alt with that key (rxvt sends Alt so).
    // Mouse reports are never taken this way: parsing one changes state.
    bool keySequence = allowAltPrefix && (in.size() == 2 || in[2] == '[' || in[2] == 'O') &&
                       !(in.size() >= 4 && in[2] == '[' && (in[3] == '<' || in[3] == 'M'));
    if (keySequence) {
      std::size_t subUsed = 0;
      TResult r = ParseEscape(in.substr(1), subUsed, false);
      if (r == TResult::Partial) return r;
      if (r == TResult::Complete && haveEvent_ && lastEvent_.What == evKeyDown) {
        std::uint16_t code = lastEvent_.KeyDown.KeyCode;
        for (const TSpecialCodes& s : kSpecial)
          if ((s.Plain == code || s.Shift == code || s.Ctrl == code) && s.Alt != 0) {
            code = s.Alt;
            break;
          }
        lastEvent_ = TEvent::Key(code, static_cast<std::uint8_t>(lastEvent_.ShiftState | kbAltShift));
        used = subUsed + 1;
        return TResult::Complete;
      }
    }
    used = 1;
    lastEvent_ = TEvent::Key(kbEsc);
    haveEvent_ = true;
    return TResult::Complete;
  }

  std::uint16_t code = 0;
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
    char32_t c = 0;
    std::size_t n = 0;
    switch (DecodeUtf8(in.substr(1), n, c)) {
      case TUtf8::Partial:
        return TResult::Partial;
      case TUtf8::Broken:
        code = kbEsc;  // a broken character after Esc: the Esc alone
        break;
      case TUtf8::Complete: {
        used = 1 + n;
        int ch = Cp866OfTyped(c);
        if (ch < 0) return TResult::Discard;
        code = AltCodeOfChar(static_cast<std::uint8_t>(ch));
        if (code == 0) return TResult::Discard;
        break;
      }
    }
  } else {
    code = kbEsc;  // Esc, then a control key of its own
  }
  if (code == 0) return TResult::Discard;
  lastEvent_ = TEvent::Key(code, code == kbEsc ? 0 : kbAltShift);
  haveEvent_ = true;
  return TResult::Complete;
}

void TInputDecoder::EmitSpecial(int key, int modifiers) {
  const TSpecialCodes& s = kSpecial[static_cast<std::size_t>(key)];
  std::uint16_t code = s.Plain;
  // The PC gives Alt precedence over Ctrl, and Ctrl over Shift.
  if ((modifiers & mdAlt) && s.Alt)
    code = s.Alt;
  else if ((modifiers & mdCtrl) && s.Ctrl)
    code = s.Ctrl;
  else if ((modifiers & mdShift) && s.Shift)
    code = s.Shift;
  lastEvent_ = TEvent::Key(code, ShiftStateOf(modifiers));
  haveEvent_ = true;
}

TInputDecoder::TResult TInputDecoder::ParseCsi(std::string_view in, std::size_t& used) {
  used = 2;
  if (in.size() == 2) return TResult::Partial;
  if (in[2] == 'M') return ParseX10Mouse(in, used);
  if (in[2] == '[') {
    // The linux console's F1..F5: CSI [ A .. CSI [ E.
    if (in.size() == 3) return TResult::Partial;
    used = 4;
    if (in[3] >= 'A' && in[3] <= 'E') {
      EmitSpecial(skF1 + (in[3] - 'A'), 0);
      return TResult::Complete;
    }
    return TResult::Discard;
  }

  // Parameters (digits and ';') up to a final byte. '$' ends rxvt's
  // Shift forms, so here it is final rather than intermediate.
  std::size_t i = 2;
  bool plain = true;  // only digits and ';'
  for (;; ++i) {
    if (i >= in.size()) {
      if (i > kMaxSequence) {
        used = in.size();
        skipCsi_ = true;
        return TResult::Discard;
      }
      return TResult::Partial;
    }
    std::uint8_t b = Byte(in, i);
    if (b == '$' || (b >= 0x40 && b <= 0x7E)) break;
    if (b < 0x20 || b > 0x3F) {
      used = i;  // broken off by a byte that belongs to the next key
      return TResult::Discard;
    }
    if (!(b == ';' || (b >= '0' && b <= '9'))) plain = false;
  }
  used = i + 1;
  char final = in[i];
  if (in[2] == '<') return ParseSgrMouse(in.substr(3, i - 3), final);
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
      if (final == '~' || final == '^' || final == '$' || final == '@') {
        if (final == '^') modifiers |= mdCtrl;
        if (final == '$') modifiers |= mdShift;
        if (final == '@') modifiers |= mdCtrl | mdShift;
        for (const TTildeKey& t : kTildeKeys)
          if (t.Number == p[0] && p[2] < 0) {
            EmitSpecial(t.Key, modifiers | t.Modifiers);
            return TResult::Complete;
          }
      } else if ((p[0] < 0 || p[0] == 1) && p[2] < 0) {
        for (const TFinalKey& f : kCsiFinals)
          if (f.Final == final && (f.Modifiers == 0 || (p[0] < 0 && p[1] < 0))) {
            EmitSpecial(f.Key, modifiers | f.Modifiers);
            return TResult::Complete;
          }
      }
    }
  }
  TResult extra = ParseExtra(in.substr(0, used), used);
  if (extra == TResult::Complete) return extra;
  used = i + 1;
  return TResult::Discard;  // a sequence of no key of ours (focus reports, answers)
}

TInputDecoder::TResult TInputDecoder::ParseSs3(std::string_view in, std::size_t& used) {
  used = 2;
  if (in.size() == 2) return TResult::Partial;
  // An optional modifier digit (old xterm: SS3 5 P), then the final byte.
  std::size_t i = 2;
  int modifiers = 0;
  if (in[i] >= '1' && in[i] <= '9') {
    modifiers = ModifiersOfParameter(in[i] - '0');
    if (++i >= in.size()) return TResult::Partial;
  }
  char final = in[i];
  if (final < 0x40 || final > 0x7E) {
    if (i > 2) {
      used = i;
      return TResult::Discard;
    }
    // Alt-Shift-O followed by something else.
    used = 2;
    lastEvent_ = TEvent::Key(AltCodeOfChar('O'), kbAltShift);
    haveEvent_ = true;
    return TResult::Complete;
  }
  used = i + 1;
  for (const TFinalKey& f : kSs3Finals)
    if (f.Final == final) {
      EmitSpecial(f.Key, modifiers | f.Modifiers);
      return TResult::Complete;
    }
  if (final >= 'j' && final <= 'y' && i == 2) {
    auto ch = static_cast<std::uint8_t>(kSs3Keypad[static_cast<std::size_t>(final - 'j')]);
    lastEvent_ = TEvent::Key(KeyCodeOfChar(ch));
    haveEvent_ = true;
    return TResult::Complete;
  }
  TResult extra = ParseExtra(in.substr(0, used), used);
  if (extra == TResult::Complete) return extra;
  used = i + 1;
  return TResult::Discard;
}

TInputDecoder::TResult TInputDecoder::ParseExtra(std::string_view in, std::size_t& used) {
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
  if (longer) return TResult::Partial;
  if (best == nullptr) return TResult::NotMine;
  used = best->Sequence.size();
  lastEvent_ = TEvent::Key(best->KeyCode, best->Shift);
  haveEvent_ = true;
  return TResult::Complete;
}

// SGR mouse: CSI < b ; x ; y M (press, motion, wheel) or m (release),
// with 1-based x and y. `params` is what stands between '<' and the final.
TInputDecoder::TResult TInputDecoder::ParseSgrMouse(std::string_view params, char final) {
  if (final != 'M' && final != 'm') return TResult::Discard;
  std::array<int, 3> p = {0, 0, 0};
  std::size_t count = 0;
  bool digits = false;
  for (char b : params) {
    if (b >= '0' && b <= '9') {
      int& v = p[count];
      v = std::min(v * 10 + (b - '0'), 100000);
      digits = true;
    } else if (b == ';' && digits && count < 2) {
      ++count;
      digits = false;
    } else {
      return TResult::Discard;
    }
  }
  if (!digits || count != 2) return TResult::Discard;
  return MouseReport(p[0], p[1], p[2], final == 'm');
}

// The old mouse form: CSI M and three bytes, each a value plus 32.
TInputDecoder::TResult TInputDecoder::ParseX10Mouse(std::string_view in, std::size_t& used) {
  if (in.size() < 6) {
    used = in.size();
    return TResult::Partial;
  }
  used = 6;
  int b = Byte(in, 3) - 32;
  int x = Byte(in, 4) - 32;
  int y = Byte(in, 5) - 32;
  if (b < 0) return TResult::Discard;
  bool release = (b & 3) == 3 && (b & (32 | 64)) == 0;
  if (release) {
    // This form does not say which button went up: the one held, else left.
    b = (b & ~3) | (held_ & mbRightButton ? 2 : held_ & mbMiddleButton ? 1 : 0);
  }
  return MouseReport(b, x, y, release);
}

TInputDecoder::TResult TInputDecoder::MouseReport(int b, int x, int y, bool release) {
  if (x < 1 || y < 1) return TResult::Discard;
  if (size_.X > 0 && x > size_.X) return TResult::Discard;
  if (size_.Y > 0 && y > size_.Y) return TResult::Discard;
  if (b & 128) return TResult::Discard;  // buttons 8 and up
  TPoint where{x - 1, y - 1};
  int modifiers = 0;
  if (b & 4) modifiers |= mdShift;
  if (b & 8) modifiers |= mdAlt;
  if (b & 16) modifiers |= mdCtrl;
  int button = b & 3;
  TEvent e;
  e.ShiftState = ShiftStateOf(modifiers);
  e.Mouse.Where = where;
  if (b & 64) {
    if (release || button > 1) return TResult::Discard;  // sideways wheel
    e.What = evMouseWheel;
    e.Mouse.Wheel = button == 0 ? -1 : 1;
    e.Mouse.Buttons = held_;
  } else if (b & 32) {
    // Motion with no button held means nothing to this program.
    if (button == 3) return TResult::Discard;
    e.What = evMouseMove;
    e.Mouse.Buttons = static_cast<std::uint8_t>(held_ | ButtonBit(button));
  } else if (release) {
    if (button == 3) return TResult::Discard;
    std::uint8_t bit = ButtonBit(button);
    held_ = static_cast<std::uint8_t>(held_ & ~bit);
    e.What = evMouseUp;
    e.Mouse.Buttons = bit;
  } else {
    if (button == 3) return TResult::Discard;
    std::uint8_t bit = ButtonBit(button);
    held_ = static_cast<std::uint8_t>(held_ | bit);
    e.What = evMouseDown;
    e.Mouse.Buttons = held_;
    if (lastDownValid_ && lastDownButton_ == bit && lastDownWhere_ == where &&
        nowMs_ - lastDownMs_ <= kDoubleClickMs) {
      e.Mouse.Double = true;
      lastDownValid_ = false;  // a third click starts afresh
    } else {
      lastDownValid_ = true;
      lastDownButton_ = bit;
      lastDownWhere_ = where;
      lastDownMs_ = nowMs_;
    }
  }
  lastEvent_ = e;
  haveEvent_ = true;
  return TResult::Complete;
}
