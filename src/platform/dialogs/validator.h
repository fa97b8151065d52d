// Validators check what an input line holds: IsValidInput on every edit
// while the user types (a refused edit is undone), IsValid when the dialog
// is to end with anything but Cancel. Validate shows the error and gives
// false for an invalid text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TValidator {
 public:
  virtual ~TValidator() = default;

  virtual bool IsValidInput(const std::string& text) const;
  virtual bool IsValid(const std::string& text) const;
  // Tells the user why the text was refused.
  virtual void Error() const;
  bool Validate(const std::string& text) const;
};

// Accepts only the given characters.
class TFilterValidator : public TValidator {
 public:
  explicit TFilterValidator(std::string_view validChars) : ValidChars(validChars) {}

  bool IsValidInput(const std::string& text) const override;
  bool IsValid(const std::string& text) const override;

  std::string ValidChars;
};

// A whole number from Min to Max. While typing only digits, '+' and (when
// Min is negative) '-' are taken; the error names the range.
class TRangeValidator : public TFilterValidator {
 public:
  TRangeValidator(std::int32_t min, std::int32_t max);

  bool IsValid(const std::string& text) const override;
  void Error() const override;
  // The error's text with the numbers filled in.
  std::string ErrorText() const;

  std::int32_t Min;
  std::int32_t Max;
};
