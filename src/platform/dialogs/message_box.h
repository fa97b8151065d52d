// The message box: a small modal dialog with a title by kind, a text and
// one or more buttons, centred on the desktop. The text is shown as it is
// (a per cent sign is an ordinary character), wrapped to the box; the box
// grows for a long text. Callers that need numbers or names in the text
// fill them in first with FormatText.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

enum : std::uint16_t {
  // Kinds: the title.
  mfWarning = 0x0000,       // "Внимание"
  mfError = 0x0001,         // "Ошибка"
  mfInformation = 0x0002,   // "Информация"
  mfConfirmation = 0x0003,  // "Подтвержден"
  // Buttons, left to right in this order.
  mfYesButton = 0x0100,
  mfNoButton = 0x0200,
  mfOKButton = 0x0400,
  mfCancelButton = 0x0800,
  mfYesNoCancel = mfYesButton | mfNoButton | mfCancelButton,
  mfOKCancel = mfOKButton | mfCancelButton,
};

// Runs the box modally in the running application; gives the command of
// the button that ended it (cmCancel for Esc, or when no application runs).
std::uint16_t MessageBox(std::string_view text, std::uint16_t options);

// A printf-like filler: %d takes a number, %s a text, %% gives one per
// cent sign; a directive without its argument is left as it stands.
using TFormatArg = std::variant<long long, std::string_view>;
std::string FormatText(std::string_view format, std::initializer_list<TFormatArg> args);
