// What one step of decoding terminal input gives, shared by the key and the
// mouse parsers: how it ended, how many bytes it took and the event it made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/screen/event.h"

enum class TParseStatus : std::uint8_t {
  Complete,  // the bytes make a whole unit; Event holds its event, if any
  Partial,   // the bytes start a unit that is not finished yet
  NotMine,   // the parser does not know these bytes (others may)
  Discard,   // the bytes are understood to mean nothing: dropped
};

struct TParsed {
  TParseStatus Status = TParseStatus::Discard;
  // Bytes taken (for Partial: none yet; the decoder waits for more).
  std::size_t Used = 1;
  std::optional<TEvent> Event;

  static TParsed Of(const TEvent& event, std::size_t used) { return {TParseStatus::Complete, used, event}; }
  static TParsed Dropped(std::size_t used) { return {TParseStatus::Discard, used, std::nullopt}; }
  static TParsed Unfinished() { return {TParseStatus::Partial, 0, std::nullopt}; }
  static TParsed Foreign() { return {TParseStatus::NotMine, 0, std::nullopt}; }
};

// Modifier bits as xterm counts them (its parameter is 1 + these).
enum : int { mdShift = 1, mdAlt = 2, mdCtrl = 4, mdMeta = 8 };

// The PC shift state of xterm modifier bits.
inline std::uint8_t ShiftStateOf(int modifiers) {
  std::uint8_t s = 0;
  if (modifiers & mdShift) s |= kbShift;
  if (modifiers & mdCtrl) s |= kbCtrlShift;
  if (modifiers & mdAlt) s |= kbAltShift;
  return s;
}
