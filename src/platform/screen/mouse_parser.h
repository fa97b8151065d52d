// Mouse reports as terminals send them, turned into mouse events: SGR
// (CSI < b ; x ; y M or m) and the old X10 form (CSI M and three bytes).
// Keeps what a report alone does not say: the buttons held and the last
// press, for double clicks. Positions are screen coordinates, 0-based.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/screen/geometry.h"
#include "platform/screen/input_parse.h"

class TMouseParser {
 public:
  // Two presses of one button at one place within this time make a double
  // click (the usual desktop setting).
  static constexpr int kDoubleClickMs = 300;

  // Reports outside this size are dropped; {0, 0}: no upper bound.
  void SetScreenSize(TPoint size) { size_ = size; }

  // params: what stands between "CSI <" and the final byte; used: the
  // length of the whole report.
  TParsed ParseSgr(std::string_view params, char final, std::size_t used, std::int64_t nowMs);
  // in starts with "CSI M".
  TParsed ParseX10(std::string_view in, std::int64_t nowMs);

 private:
  TParsed Report(int b, int x, int y, bool release, std::size_t used, std::int64_t nowMs);

  TPoint size_;
  std::uint8_t held_ = 0;  // buttons down
  std::uint8_t lastDownButton_ = 0;
  TPoint lastDownWhere_;
  std::int64_t lastDownMs_ = 0;
  bool lastDownValid_ = false;
};
