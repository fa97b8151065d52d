/*
 * Drives the input decoder with raw terminal bytes and compares the key and mouse events that come
 * out. Bytes go in through Feed with a time in milliseconds, Tick moves the clock on without
 * input, and Next hands out the finished events. Time is always passed in, so the Esc delay and
 * the double-click limit are tested without waiting. Key forms sit in one table that is decoded
 * whole, byte by byte and as a single burst; the remaining tests cover broken, foreign and random
 * input.
 */
#include "platform/screen/input_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/screen/keys.h"
#include "platform/text/cp866.h"

namespace {

// Key code of a typed character (given in UTF-8) on the key with the given
// scan code.
std::uint16_t Typed(std::uint8_t scan, std::string_view utf8Char) {
  // The scan code fills the high byte and the CP866 character the low one: й on scan 10h is A9h,
  // giving 10A9h. Only the first converted byte is used, so the argument must be one character
  // that the code page has.
  return static_cast<std::uint16_t>(scan << 8 | static_cast<std::uint8_t>(cp866::FromUtf8(utf8Char)[0]));
}

// Emptying the queue means that a later call on the same decoder returns only what arrived since.
std::vector<TEvent> Drain(TInputDecoder& d) {
  std::vector<TEvent> out;
  TEvent e;
  while (d.Next(e)) out.push_back(e);
  return out;
}

// Feeds the bytes at time 0 and lets the Esc delay pass.
std::vector<TEvent> Decode(std::string_view bytes) {
  TInputDecoder d;
  // An empty handler lets input holding the Ctrl-C byte pass without an effect on the test.
  d.OnInterrupt = [] {};
  // Mouse reports are checked against this size; positions beyond 80 by 25 are rejected.
  d.SetScreenSize({80, 25});
  d.Feed(bytes, 0);
  // A lone Esc or a sequence cut short is held until the delay has passed, so without this tick it
  // would be missing from the result.
  d.Tick(1000);
  return Drain(d);
}

// Feeds one byte per millisecond, as a slow terminal or a line might deliver
// them, well inside the Esc delay.
std::vector<TEvent> DecodeByteByByte(std::string_view bytes) {
  TInputDecoder d;
  d.OnInterrupt = [] {};
  d.SetScreenSize({80, 25});
  std::int64_t t = 0;
  // The view points at the loop variable, which the next turn overwrites, so the decoder must keep
  // its own copy of unfinished bytes.
  for (char c : bytes) d.Feed(std::string_view(&c, 1), t++);
  d.Tick(t + 1000);
  return Drain(d);
}

// Shift is compared only when it is not negative: 0 is a real expectation, namely that no shift
// key is reported.
struct KeyCase {
  const char* Name;
  std::string Input;
  std::uint16_t Code;
  int Shift = -1;  // -1: not checked
};

const std::vector<KeyCase>& KeyTable() {
  // An octal escape takes at most three digits, so "\0331" is Esc followed by the digit 1. In the
  // xterm forms the second parameter is one more than a sum of 1 for Shift, 2 for Alt, 4 for Ctrl
  // and 8 for Meta: 5 means Ctrl and 9 means Meta. Since the burst test joins the entries, a new
  // one has to end by itself and give exactly one key.
  static const std::vector<KeyCase> table = {
      // Function keys: xterm SS3 and CSI forms, the linux console, rxvt.
      {"F1 ss3", "\033OP", kbF1},
      {"F1 vt220", "\033[11~", kbF1},
      {"F1 linux", "\033[[A", kbF1},
      {"F2 ss3", "\033OQ", kbF2},
      {"F3 ss3", "\033OR", kbF3},
      {"F3 vt220", "\033[13~", kbF3},
      {"F4 ss3", "\033OS", kbF4},
      {"F4 csi", "\033[14~", kbF4},
      {"F5", "\033[15~", kbF5},
      {"F5 linux", "\033[[E", kbF5},
      {"F6", "\033[17~", kbF6},
      {"F7", "\033[18~", kbF7},
      {"F8", "\033[19~", kbF8},
      {"F9", "\033[20~", kbF9},
      {"F10", "\033[21~", kbF10},
      {"F11", "\033[23~", kbF11},
      {"F12", "\033[24~", kbF12},
      {"Shift-F1 xterm", "\033[1;2P", kbShiftF1, kbShift},
      {"Shift-F6 xterm", "\033[17;2~", kbShiftF6, kbShift},
      {"Shift-F6 linux", "\033[29~", kbShiftF6, kbShift},
      {"Shift-F6 rxvt", "\033[17$", kbShiftF6, kbShift},
      {"Shift-F7 xterm", "\033[18;2~", kbShiftF7, kbShift},
      {"Shift-F7 linux", "\033[31~", kbShiftF7, kbShift},
      {"Shift-F7 rxvt", "\033[18$", kbShiftF7, kbShift},
      {"Ctrl-F4 xterm", "\033[1;5S", kbCtrlF4, kbCtrlShift},
      {"Ctrl-F4 tilde", "\033[14;5~", kbCtrlF4, kbCtrlShift},
      {"Ctrl-F4 rxvt", "\033[14^", kbCtrlF4, kbCtrlShift},
      {"Ctrl-F4 old xterm", "\033O5S", kbCtrlF4, kbCtrlShift},
      {"Alt-F4", "\033[1;3S", kbAltF4, kbAltShift},
      {"Ctrl-F10", "\033[21;5~", kbCtrlF10},
      {"Meta-F2 as Alt", "\033[1;9Q", kbAltF2},
      // Editing and moving keys in every form seen.
      {"Home csi", "\033[H", kbHome},
      {"Home ss3", "\033OH", kbHome},
      {"Home vt220", "\033[1~", kbHome},
      {"Home rxvt", "\033[7~", kbHome},
      {"End csi", "\033[F", kbEnd},
      {"End ss3", "\033OF", kbEnd},
      {"End vt220", "\033[4~", kbEnd},
      {"End rxvt", "\033[8~", kbEnd},
      {"Ins", "\033[2~", kbIns, 0},
      {"Del", "\033[3~", kbDel},
      {"PgUp", "\033[5~", kbPgUp},
      {"PgDn", "\033[6~", kbPgDn},
      {"Shift-Ins", "\033[2;2~", kbShiftIns, kbShift},
      {"Shift-Ins rxvt", "\033[2$", kbShiftIns},
      {"Ctrl-Del", "\033[3;5~", kbCtrlDel},
      {"Ctrl-PgUp", "\033[5;5~", kbCtrlPgUp},
      {"Ctrl-Home", "\033[1;5H", kbCtrlHome},
      {"Ctrl-End rxvt", "\033[8^", kbCtrlEnd},
      {"Up csi", "\033[A", kbUp, 0},
      {"Up ss3", "\033OA", kbUp},
      {"Down", "\033[B", kbDown},
      {"Down ss3", "\033OB", kbDown},
      {"Right", "\033[C", kbRight},
      {"Right ss3", "\033OC", kbRight},
      {"Left", "\033[D", kbLeft},
      {"Left ss3", "\033OD", kbLeft},
      {"Shift-Up", "\033[1;2A", kbUp, kbShift},
      {"Shift-Up rxvt", "\033[a", kbUp, kbShift},
      {"Ctrl-Left", "\033[1;5D", kbCtrlLeft, kbCtrlShift},
      {"Ctrl-Left rxvt", "\033Od", kbCtrlLeft},
      {"Ctrl-Right", "\033[1;5C", kbCtrlRight},
      {"Alt-Up", "\033[1;3A", kbAltUp, kbAltShift},
      {"Alt-Up rxvt", "\033\033[A", kbAltUp, kbAltShift},
      {"Alt-F4 rxvt", "\033\033[14~", kbAltF4},
      {"Shift-Tab", "\033[Z", kbShiftTab},
      {"keypad Enter", "\033OM", kbEnter},
      {"keypad plus", "\033Ok", Typed(0x0D, "+")},
      // Control bytes.
      {"Enter", "\r", kbEnter, 0},
      {"Tab", "\t", kbTab, 0},
      {"Backspace 8", "\x08", kbBack, 0},
      {"Backspace 127", "\x7f", kbBack, 0},
      {"Esc Esc is Esc first", "\033\033", kbEsc},
      {"Ctrl-A", "\x01", kbCtrlA, kbCtrlShift},
      {"Ctrl-J", "\n", kbCtrlJ},
      {"Ctrl-Z", "\x1a", kbCtrlZ},
      // Alt as an Esc prefix, Latin and Cyrillic, either case.
      {"Alt-X", "\033x", kbAltX, kbAltShift},
      {"Alt-Shift-X", "\033X", kbAltX},
      {"Alt-D", "\033d", kbAltD},
      {"Alt-L", "\033l", kbAltL},
      {"Alt-1", "\0331", kbAlt1},
      {"Alt-9", "\0339", kbAlt9},
      {"Alt-0", "\0330", kbAlt0},
      {"Alt-ч", "\033ч", kbAltX, kbAltShift},
      {"Alt-Ч", "\033Ч", kbAltX},
      {"Alt-в", "\033в", kbAltD},
      {"Alt-д", "\033д", kbAltL},
      {"Alt-ё", "\033ё", kbAltBackquote},
      {"Alt-Enter", "\033\r", kbAltEnter},
      {"Alt-Backspace", "\033\x7f", kbAltBack},
      // Typed characters with the scan code of their key.
      {"a", "a", Typed(0x1E, "a"), 0},
      {"A", "A", Typed(0x1E, "A")},
      {"space", " ", kbSpace},
      {"Shift-Space modifyOtherKeys", "\033[27;2;32~", kbSpace, kbShift},
      {"Shift-Space CSI u", "\033[32;2u", kbSpace, kbShift},
      {"digit", "7", Typed(0x08, "7")},
      {"й on Q", "й", Typed(0x10, "й"), 0},
      {"Й on Q", "Й", Typed(0x10, "Й")},
      {"ф on A", "ф", Typed(0x1E, "ф")},
      {"я on Z", "я", Typed(0x2C, "я")},
      {"ю on period", "ю", Typed(0x34, "ю")},
      {"ё on backquote", "ё", Typed(0x29, "ё")},
  };
  return table;
}

// Writes four digits from the highest down, so a failed comparison shows 3B00 instead of a decimal
// number.
std::string Hex(std::uint16_t v) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (int shift = 12; shift >= 0; shift -= 4) s += digits[(v >> shift) & 15];
  return s;
}

TEST(InputDecoder, KeyTableWholeAndByteByByte) {
  for (const KeyCase& k : KeyTable()) {
    for (bool byByte : {false, true}) {
      SCOPED_TRACE(std::string(k.Name) + (byByte ? " (byte by byte)" : ""));
      std::vector<TEvent> events = byByte ? DecodeByteByByte(k.Input) : Decode(k.Input);
      // This has to be fatal, as the first event is read right below.
      ASSERT_GE(events.size(), 1u);
      EXPECT_EQ(events[0].What, evKeyDown);
      EXPECT_EQ(Hex(events[0].KeyDown.KeyCode), Hex(k.Code));
      if (k.Shift >= 0) {
        // A mismatch here with a right key code means that the modifier was lost or made up, which
        // the code alone cannot show for keys like Shift-Up that share kbUp.
        EXPECT_EQ(events[0].ShiftState, k.Shift);
      }
      // "Esc Esc" is two keys; everything else is exactly one.
      EXPECT_EQ(events.size(), k.Input == "\033\033" ? 2u : 1u);
    }
  }
}

// Back to back in one read, as a fast typist or a key repeat delivers them.
TEST(InputDecoder, KeyTableInOneBurst) {
  std::string all;
  std::vector<std::uint16_t> expected;
  for (const KeyCase& k : KeyTable()) {
    if (k.Input == "\033\033") continue;  // would swallow the next sequence as Alt
    all += k.Input;
    expected.push_back(k.Code);
  }
  // No time passes between the keys, so each sequence must be recognised by its own bytes and not
  // by a pause after it.
  std::vector<TEvent> events = Decode(all);
  // If two neighbours ran together or one fell apart, the counts would differ; stopping here also
  // keeps the indexing below in range.
  ASSERT_EQ(events.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(Hex(events[i].KeyDown.KeyCode), Hex(expected[i])) << "key " << i;
}

TEST(InputDecoder, LoneEscWaitsForTheDelay) {
  TInputDecoder d;
  d.Feed("\033", 100);
  EXPECT_FALSE(d.HasEvents());
  // Ten milliseconds have gone and 15 are left, which fixes the delay at 25. The checks below put
  // the release at 125 exactly and not at 124.
  EXPECT_EQ(d.MsUntilRelease(110), 15);
  d.Tick(100 + TInputDecoder::kEscDelayMs - 1);
  EXPECT_FALSE(d.HasEvents());
  d.Tick(100 + TInputDecoder::kEscDelayMs);
  std::vector<TEvent> events = Drain(d);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].KeyDown.KeyCode, kbEsc);
  // With nothing held back there is no time to wait for, and -1 says so.
  EXPECT_EQ(d.MsUntilRelease(200), -1);
}

TEST(InputDecoder, EscThenLateKeyIsNotAlt) {
  TInputDecoder d;
  d.Feed("\033", 0);
  // Feed itself has to release the old Esc before it takes the new byte; no Tick comes between
  // them.
  d.Feed("x", 40);  // after the delay: Esc, then x on its own
  std::vector<TEvent> events = Drain(d);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].KeyDown.KeyCode, kbEsc);
  EXPECT_EQ(events[1].KeyDown.KeyCode, Typed(0x2D, "x"));
}

TEST(InputDecoder, UnfinishedSequencesAfterTheDelay) {
  struct Case {
    const char* Input;
    std::vector<std::uint16_t> Codes;
  };
  // Esc with one whole character after it can still be an Alt key and becomes one when the delay
  // ends. Anything longer, or half of a UTF-8 character, gives no key at all.
  const Case cases[] = {
      {"\033[", {kbAltLBracket}},  // Alt-[ typed by hand
      {"\033O", {AltCodeOfChar('O')}},
      {"\033[1;5", {}},  // a sequence cut short: dropped
      {"\033[<0;12", {}},
      {"\033\xd1", {}},  // Alt with half a character
      {"\xd1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Input);
    TInputDecoder d;
    d.Feed(c.Input, 0);
    // Nothing may come out early, since the rest of the sequence could still arrive.
    EXPECT_FALSE(d.HasEvents());
    d.Tick(TInputDecoder::kEscDelayMs);
    std::vector<TEvent> events = Drain(d);
    ASSERT_EQ(events.size(), c.Codes.size());
    for (std::size_t i = 0; i < c.Codes.size(); ++i) EXPECT_EQ(events[i].KeyDown.KeyCode, c.Codes[i]);
    // The decoder is clean again.
    EXPECT_EQ(d.PendingBytes(), 0u);
    // A byte left over from the case before would join this sequence and spoil it.
    d.Feed("\033[B", 100);
    events = Drain(d);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].KeyDown.KeyCode, kbDown);
  }
}

TEST(InputDecoder, CyrillicTextInCodePage866) {
  std::string_view text = "Съешь ещё этих мягких булок, Ёж!";
  std::vector<TEvent> events = Decode(text);
  std::string_view expected = "Съешь ещё этих мягких булок, Ёж!"_866;
  // Each Cyrillic letter is two bytes on input and one in CP866, so equal sizes mean one event per
  // character.
  ASSERT_EQ(events.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    auto ch = static_cast<std::uint8_t>(expected[i]);
    EXPECT_EQ(events[i].KeyDown.CharCode(), ch) << i;
    EXPECT_EQ(events[i].KeyDown.KeyCode, KeyCodeOfChar(ch)) << i;
  }
  // С lies on C, ъ on ], Ё on the backquote key.
  EXPECT_EQ(events[0].KeyDown.ScanCode(), 0x2E);
  EXPECT_EQ(events[1].KeyDown.ScanCode(), 0x1B);
  // Ё is character 29 counted from 0: four words and their spaces fill 0 to 21, "булок" with its
  // comma and space 22 to 28.
  EXPECT_EQ(events[29].KeyDown.ScanCode(), 0x29);
}

// The last literal is split because a hex escape takes every hex digit that follows: joined, the c
// would become part of the byte before it.
TEST(InputDecoder, CharactersOutsideTheCodePageAreDropped) {
  // Euro, CJK, an emoji, the PC picture of byte 26 (not Ctrl-Z), an
  // overlong slash, a surrogate, stray continuation and invalid bytes.
  std::vector<TEvent> events = Decode(
      "€a中😀→b\xc0\xaf\xed\xa0\x80\x80\xbf\xfe\xff\xf8"
      "c");
  // Only the three ASCII letters survive, so a rejected byte must not take the valid character
  // after it along.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].KeyDown.CharCode(), 'a');
  EXPECT_EQ(events[1].KeyDown.CharCode(), 'b');
  EXPECT_EQ(events[2].KeyDown.CharCode(), 'c');
}

TEST(InputDecoder, CharacterSplitAcrossReads) {
  TInputDecoder d;
  std::string_view zhe = "ж";
  d.Feed(zhe.substr(0, 1), 0);
  EXPECT_FALSE(d.HasEvents());
  // Five milliseconds lie inside the delay, so the first half is still held and the two bytes make
  // one letter.
  d.Feed(zhe.substr(1), 5);
  std::vector<TEvent> events = Drain(d);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].KeyDown.KeyCode, Typed(0x27, "ж"));  // ж on ;
}

TEST(InputDecoder, CtrlCRequestsTerminationWithoutAKey) {
  TInputDecoder d;
  int interrupts = 0;
  d.OnInterrupt = [&] { ++interrupts; };
  // The literal is split so that the b is not read as another digit of the hex escape.
  d.Feed(
      "a\x03"
      "b",
      0);
  // The handler runs during Feed, before an event is taken out, and the characters on both sides
  // of the byte still arrive as keys.
  EXPECT_EQ(interrupts, 1);
  std::vector<TEvent> events = Drain(d);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].KeyDown.CharCode(), 'b');
}

// Unlike in the key table, every field is compared for an accepted report, so the defaults stand
// for no button, no wheel and no shift key.
struct MouseCase {
  const char* Input;
  std::uint16_t What;  // evNothing: rejected
  TPoint Where;
  std::uint8_t Buttons = 0;
  int Wheel = 0;
  std::uint8_t Shift = 0;
};

TEST(InputDecoder, SgrMouse) {
  // Positions count from 1 on the wire and from 0 in the event: 10;5 becomes {9, 4}. In the button
  // number 4 adds Shift, 16 Ctrl and 32 motion, so 35 is motion with no button held. The old form
  // sends each value plus 32 as one byte: a space is button 0 and each exclamation mark is
  // position 1.
  const MouseCase cases[] = {
      {"\033[<0;1;1M", evMouseDown, {0, 0}, mbLeftButton},
      {"\033[<0;10;5m", evMouseUp, {9, 4}, mbLeftButton},
      {"\033[<2;80;25M", evMouseDown, {79, 24}, mbRightButton},
      {"\033[<1;2;3M", evMouseDown, {1, 2}, mbMiddleButton},
      {"\033[<32;3;4M", evMouseMove, {2, 3}, mbLeftButton},  // drag
      {"\033[<64;5;6M", evMouseWheel, {4, 5}, 0, -1},
      {"\033[<65;5;6M", evMouseWheel, {4, 5}, 0, 1},
      {"\033[<4;1;1M", evMouseDown, {0, 0}, mbLeftButton, 0, kbShift},
      {"\033[<16;1;1M", evMouseDown, {0, 0}, mbLeftButton, 0, kbCtrlShift},
      {"\033[M !!", evMouseDown, {0, 0}, mbLeftButton},  // the old form
      // Rejected: outside the 80 by 25 screen, zero, motion without a
      // button, sideways wheel, extra buttons, absurd numbers, short forms.
      {"\033[<0;0;1M", evNothing, {}},
      {"\033[<0;81;1M", evNothing, {}},
      {"\033[<0;1;26M", evNothing, {}},
      {"\033[<35;1;1M", evNothing, {}},
      {"\033[<66;1;1M", evNothing, {}},
      {"\033[<128;1;1M", evNothing, {}},
      {"\033[<0;99999999999999999999;1M", evNothing, {}},
      {"\033[<0;1M", evNothing, {}},
      {"\033[<;;M", evNothing, {}},
  };
  for (const MouseCase& c : cases) {
    for (bool byByte : {false, true}) {
      // The first byte is left out of the trace because it is Esc and would act on the terminal
      // that prints it.
      SCOPED_TRACE(std::string(c.Input + 1) + (byByte ? " (byte by byte)" : ""));
      std::vector<TEvent> events = byByte ? DecodeByteByByte(c.Input) : Decode(c.Input);
      if (c.What == evNothing) {
        // A rejected report must vanish whole; its digits may not turn up as typed keys.
        EXPECT_TRUE(events.empty());
        continue;
      }
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0].What, c.What);
      EXPECT_EQ(events[0].Mouse.Where, c.Where);
      EXPECT_EQ(events[0].Mouse.Buttons, c.Buttons);
      EXPECT_EQ(events[0].Mouse.Wheel, c.Wheel);
      EXPECT_EQ(events[0].ShiftState, c.Shift);
      // Each case has a decoder of its own, so no earlier press can make a double click.
      EXPECT_FALSE(events[0].Mouse.Double);
    }
  }
}

TEST(InputDecoder, DragKeepsTheButtonHeld) {
  // The button number of a drag is the held button plus 32, so 32 is motion with the left one
  // down.
  std::vector<TEvent> events = Decode("\033[<0;5;5M\033[<32;6;5M\033[<32;7;6M\033[<0;7;6m");
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].What, evMouseDown);
  EXPECT_EQ(events[1].What, evMouseMove);
  EXPECT_EQ(events[2].Mouse.Where, (TPoint{6, 5}));
  EXPECT_EQ(events[2].Mouse.Buttons, mbLeftButton);
  EXPECT_EQ(events[3].What, evMouseUp);
}

TEST(InputDecoder, DoubleClickByTimeAndPlace) {
  struct Step {
    std::int64_t Ms;
    const char* Press;  // a press, then its release
    bool Double;
  };
  // All steps share one decoder, and each press is measured against the one before. The fixed
  // times need a limit of at least 200, for the second press, and below 700, for the press at 1000
  // that follows the one at 300.
  const Step steps[] = {
      {0, "\033[<0;5;5M", false},
      {200, "\033[<0;5;5M", true},    // second press, same place, in time
      {300, "\033[<0;5;5M", false},   // a third press starts afresh
      {1000, "\033[<0;5;5M", false},  // too late
      {1100, "\033[<0;6;5M", false},  // elsewhere
      {1200, "\033[<2;6;5M", false},  // another button
      {1300, "\033[<2;6;5M", true},
      {2000, "\033[<0;5;5M", false},
      {2000 + TInputDecoder::kDoubleClickMs, "\033[<0;5;5M", true},  // exactly at the limit
      {3000, "\033[<0;5;5M", false},
      {3001 + TInputDecoder::kDoubleClickMs, "\033[<0;5;5M", false},  // one past it
  };
  TInputDecoder d;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Ms);
    d.Feed(s.Press, s.Ms);
    std::string release = s.Press;
    // In this form a release differs from its press just in the final letter, m for M.
    release.back() = 'm';
    d.Feed(release, s.Ms + 50);
    std::vector<TEvent> events = Drain(d);
    // The release must neither be lost nor count as a press, or the next step would be judged
    // wrongly.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Mouse.Double, s.Double);
  }
}

TEST(InputDecoder, UnknownAndOverlongSequencesAreSkipped) {
  // Far longer than the decoder will hold, this has to be skipped up to its final letter; stopping
  // sooner would let the remaining digits and the A out as typed characters.
  std::string overlong = "\033[" + std::string(5000, '1') + "A";
  std::vector<TEvent> events = Decode("\033[I\033[?1;2c\033[27;5;13~\033[200~" + overlong + "x\033[99~y");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].KeyDown.CharCode(), 'x');
  EXPECT_EQ(events[1].KeyDown.CharCode(), 'y');
}

TEST(InputDecoder, GarbageNeverBreaksTheDecoder) {
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 rng(866);
  TInputDecoder d;
  d.OnInterrupt = [] {};
  d.SetScreenSize({80, 25});
  // Bytes biased towards the ones that start and continue sequences.
  const std::string alphabet = "\033[O<;0123456789~$^@MmABCDHFPQRSZ\r\t\x7f\x03\xd0\xd1\x80\xbf\xe2\xff a";
  std::int64_t t = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string chunk;
    int len = static_cast<int>(rng() % 16) + 1;
    for (int i = 0; i < len; ++i)
      chunk += rng() % 4 == 0 ? static_cast<char>(rng() & 0xFF) : alphabet[rng() % alphabet.size()];
    // Steps of 0 to 39 ms fall on both sides of the 25 ms delay, so sequences are sometimes
    // continued and sometimes cut off by time.
    t += static_cast<std::int64_t>(rng() % 40);
    d.Feed(chunk, t);
    // Whatever arrives, the held bytes stay within the limit, so an endless sequence cannot make
    // the buffer grow.
    ASSERT_LE(d.PendingBytes(), TInputDecoder::kMaxSequence);
    Drain(d);
  }
  // Whatever came before, after a pause the decoder reads keys again.
  d.Tick(t + 100);
  // What the tick released belongs to the random input and has to go before the single key below
  // is counted.
  Drain(d);
  d.Feed("\033[A", t + 200);
  std::vector<TEvent> events = Drain(d);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].KeyDown.KeyCode, kbUp);
}

TEST(InputDecoder, SequencesFromTerminfo) {
  TInputDecoder d;
  // Known forms keep their meaning; new ones are learnt, also byte by byte.
  EXPECT_FALSE(d.AddSequence("\033[A", kbF5));
  EXPECT_FALSE(d.AddSequence("\033OP", kbF5));
  // A sequence that does not begin with Esc is refused, so an ordinary letter cannot be turned
  // into a function key.
  EXPECT_FALSE(d.AddSequence("x", kbF5));
  EXPECT_TRUE(d.AddSequence("\033[25;1z", kbF9));
  // Esc X alone would be Alt-X, so once this is learnt the decoder has to wait for the next byte
  // before it decides.
  EXPECT_TRUE(d.AddSequence("\033Xq", kbF8));
  d.Feed("\033[A\033[25;1z", 0);
  // All bytes come at the same time, so the delay cannot cut the learnt sequence short.
  for (char c : std::string_view("\033Xq")) d.Feed(std::string_view(&c, 1), 1);
  std::vector<TEvent> events = Drain(d);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].KeyDown.KeyCode, kbUp);
  EXPECT_EQ(events[1].KeyDown.KeyCode, kbF9);
  EXPECT_EQ(events[2].KeyDown.KeyCode, kbF8);
}

}  // namespace
