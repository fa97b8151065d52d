/*
 * Decides whether a text may be typed and whether it may stand as the final answer. Validate asks
 * IsValid first and calls Error only on a refusal; both are virtual, so a subclass changes the
 * test or the message alone. The base accepts all texts, the filter checks characters, and the
 * range check parses the number.
 */
#include "platform/dialogs/validator.h"

#include <cstdint>

#include "platform/dialogs/message_box.h"
#include "platform/text/cp866.h"

bool TValidator::IsValidInput(const std::string&) const { return true; }
bool TValidator::IsValid(const std::string&) const { return true; }
void TValidator::Error() const {}

bool TValidator::Validate(const std::string& text) const {
  if (IsValid(text)) return true;
  Error();
  return false;
}

bool TFilterValidator::IsValidInput(const std::string& text) const {
  return text.find_first_not_of(ValidChars) == std::string::npos;
}

bool TFilterValidator::IsValid(const std::string& text) const { return IsValidInput(text); }

TRangeValidator::TRangeValidator(std::int32_t min, std::int32_t max)
    : TFilterValidator(min < 0 ? "0123456789+-" : "0123456789+"), Min(min), Max(max) {}

bool TRangeValidator::IsValid(const std::string& text) const {
  // One optional sign, then at least one digit; nothing else, no blanks.
  std::size_t p = 0;
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
  if (p >= text.size()) return false;
  // 64 bits leave room for one more digit before the limit is tested: 99999999999 is refused at
  // its tenth digit, long before value could overflow.
  std::int64_t value = 0;
  for (; p < text.size(); ++p) {
    if (text[p] < '0' || text[p] > '9') return false;
    value = value * 10 + (text[p] - '0');
    if (value > std::int64_t{1} << 32) return false;  // far outside any 32-bit range
  }
  if (negative) value = -value;
  return value >= Min && value <= Max;
}

// For 1 and 99 the second line ends in "1 до 99".
std::string TRangeValidator::ErrorText() const {
  std::string format{"Значение должно быть в диапазоне "_866};
  format += "\r\n";
  format += "от %d до %d"_866;
  return FormatText(format, {TFormatArg(Min), TFormatArg(Max)});
}

void TRangeValidator::Error() const { MessageBox(ErrorText(), mfError | mfOKButton); }
