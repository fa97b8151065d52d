// Turns the bytes a terminal sends into key and mouse events with PC key
// codes. Pure: bytes and the time they arrived (milliseconds of any monotonic
// clock) go in, events come out; no terminal is needed. Mouse positions are
// screen coordinates, 0-based.
//
// The input is assumed to be UTF-8. Any byte sequence is accepted: what is
// not understood is dropped, nothing is buffered beyond one incomplete
// sequence of at most kMaxSequence bytes, and every step consumes input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/event.h"
#include "platform/screen/input_parse.h"
#include "platform/screen/mouse_parser.h"

class TInputDecoder {
 public:
  // A lone Esc (or an unfinished sequence) is released after this long
  // without more input, as ncurses does with set_escdelay(25).
  static constexpr int kEscDelayMs = 25;
  static constexpr int kDoubleClickMs = TMouseParser::kDoubleClickMs;
  // Longest sequence kept while waiting for its end; longer ones are dropped.
  static constexpr std::size_t kMaxSequence = 32;

  // Called for Ctrl-C (byte 3), which makes no event.
  std::function<void()> OnInterrupt;

  TInputDecoder();

  // Mouse reports outside this size are dropped; {0, 0}: no upper bound.
  void SetScreenSize(TPoint size) { mouse_.SetScreenSize(size); }

  // Teaches the decoder a key sequence of the current terminal (from
  // terminfo). Only sequences the decoder does not already understand are
  // taken, so the built-in meaning of the common forms never changes.
  // Gives true when the sequence was taken.
  bool AddSequence(std::string_view sequence, std::uint16_t keyCode, std::uint8_t shift = 0);

  // Bytes read from the terminal at time nowMs.
  void Feed(std::string_view bytes, std::int64_t nowMs);
  // Time passes without input: what waits longer than kEscDelayMs is
  // released (a lone Esc becomes kbEsc).
  void Tick(std::int64_t nowMs);
  // Milliseconds until Tick would release what waits; -1 when nothing does.
  int MsUntilRelease(std::int64_t nowMs) const;

  // Takes the next decoded event; false when there is none.
  bool Next(TEvent& event);
  bool HasEvents() const { return !events_.empty(); }
  std::size_t PendingBytes() const { return pending_.size(); }

 private:
  // Each parser looks at the start of in and says what it found there.
  void Process(bool timedOut);
  TParsed ParseOne(std::string_view in);
  TParsed ParseEscape(std::string_view in, bool allowAltPrefix);
  TParsed ParseCsi(std::string_view in);
  TParsed ParseSs3(std::string_view in);
  TParsed ParseExtra(std::string_view in) const;
  TParsed ParseControl(std::uint8_t b);
  static TParsed TimedOut(std::string_view in);

  struct TExtra {
    std::string Sequence;
    std::uint16_t KeyCode;
    std::uint8_t Shift;
  };

  std::string pending_;
  std::deque<TEvent> events_;
  std::vector<TExtra> extras_;
  std::int64_t lastFeedMs_ = 0;
  std::int64_t nowMs_ = 0;
  bool skipCsi_ = false;  // inside an overlong control sequence
  TMouseParser mouse_;
};
