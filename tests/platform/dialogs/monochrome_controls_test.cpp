// On a monochrome screen colours cannot set a control apart from the text
// around it: an input line is underlined, empty or not, and a button is
// bracketed, with no shadow of half blocks beside or under it.
#include <gtest/gtest.h>

#include <string>

#include "dialog_fixture.h"
#include "platform/dialogs/button.h"
#include "platform/dialogs/input_line.h"

namespace {

struct TShown {
  std::string InputAttrs;  // the input line's cells, "u" underlined (blue on black), "." not
  std::string ButtonRows;  // the button's two rows
};

// The input line in normal video, light grey on black, as a monochrome
// palette has it.
class TPlainFieldApp : public TDialogTestApp {
 public:
  using TDialogTestApp::TDialogTestApp;
  const TPalette* GetPalette() const override {
    static const TPalette palette = [] {
      TPalette p = StandardColourPalette();
      p.Set(50, 0x07);
      return p;
    }();
    return &palette;
  }
};

TShown ShowControls(TScreenMode mode) {
  TMemoryTerminal term(80, 25, mode);
  TPlainFieldApp app(term);
  auto* d = new TDialog(TRect(0, 0, 40, 10), "T");
  d->Insert(new TInputLine(TRect(2, 2, 22, 3), 30));
  d->Insert(new TButton(TRect(2, 5, 12, 7), "O~k~", cmOK, bfDefault));
  app.DeskTop->Insert(d);
  app.Redraw();
  TShown shown;
  // The dialog stands at the desktop's top left, one row under the menu bar.
  for (int x = 2; x < 22; ++x) {
    const std::uint8_t a = app.Screen.At(x, 3).Attr;
    shown.InputAttrs += (a & 0x77) == 0x01 ? 'u' : '.';
  }
  for (int y = 6; y < 8; ++y) {
    std::string row;
    for (int x = 2; x < 12; ++x) cp866::AppendUtf8(row, cp866::GlyphOf(app.Screen.At(x, y).Ch));
    shown.ButtonRows += row + "|";
  }
  return shown;
}

TEST(MonochromeControls, InputLinesAndButtonsShowAsSuch) {
  const TShown mono = ShowControls(TScreenMode::Monochrome);
  EXPECT_EQ(mono.InputAttrs, std::string(20, 'u'));
  EXPECT_EQ(mono.ButtonRows, " [  Ok  ] |          |");
  // In colour the shadow stays, and the field keeps its colour.
  const TShown colour = ShowControls(TScreenMode::Colour);
  EXPECT_EQ(colour.InputAttrs.find('u'), std::string::npos);
  EXPECT_EQ(colour.ButtonRows, "    Ok   ▄|  ▀▀▀▀▀▀▀▀|");
}

}  // namespace
