// The options dialog: its layout and texts, the values it starts from, the
// range of the number of remembered books, Cancel, and what each changed
// value does at once and what it leaves for later.
#include "app/options_dialog.h"

#include <gtest/gtest.h>

#include "commands/program_commands.h"
#include "library/directory_scan.h"
#include "library/file_search.h"
#include "platform/dialogs/cluster.h"
#include "platform/dialogs/input_line.h"
#include "platform/sys/scratch_dir.h"
#include "settings_fixture.h"
#include "util/text.h"

namespace {

class OptionsTest : public SettingsTest {
 protected:
  OptionsTest() {
    DetectLongNames();
    RecentLimit = 50;
    ShowFileNames = true;
  }
  ~OptionsTest() override {
    RecentLimit = 50;
    ShowFileNames = true;
  }

  std::uint16_t Run() {
    return RunOptionsDialog(*app, TOptionSettings{masks, descMasks, dir.Dir(), longNames, single});
  }
  // Runs the dialog with the keys given; when they run dry the screen is
  // noted and `then` is pressed, and Esc after that.
  std::uint16_t RunWith(std::initializer_list<std::uint16_t> keys, std::uint16_t then = kbEnter) {
    for (std::uint16_t k : keys) term.PushKey(k);
    int steps = 0;
    shown.clear();
    after.clear();
    term.OnEmpty([&, then](TMemoryTerminal& t) {
      ++steps;
      if (steps == 1) {
        shown = Screen();
        t.PushKey(then);
      } else if (steps < 5) {
        if (steps == 2) after = Screen();
        t.PushKey(kbEsc);
      }
    });
    std::uint16_t result = Run();
    term.OnEmpty(nullptr);
    return result;
  }
  void Type(std::string_view text) {
    for (char c : text) term.PushKey(KeyCodeOfChar(static_cast<std::uint8_t>(c)));
  }
  TScanSettings Scan() const { return TScanSettings{dir.Dir(), masks, descMasks, longNames}; }

  TScratchDir dir;
  std::string masks = "*.TXT";
  std::string descMasks = "*.BBS;DESCRIPT.ION";
  bool longNames = true;
  bool single = false;
  std::string shown;  // the screen before the last key
  std::string after;  // and after it, when the dialog was still open
};

TEST_F(OptionsTest, LayoutAndTexts) {
  auto* d = new TOptionsDialog;
  app->DeskTop->Insert(d);
  // The dialog's (0, 0) is the desktop's (12, 5): screen (12, 6).
  // The screen's bytes at dialog (x, y), against a UTF-8 text.
  auto at = [&](int x, int y, std::string_view text) {
    std::string want = Cp(text);
    std::string got;
    for (std::size_t k = 0; k < want.size(); ++k)
      got.push_back(static_cast<char>(app->Screen.At(12 + x + static_cast<int>(k), 6 + y).Ch));
    return got == want;
  };
  struct Case {
    int x, y;
    const char* text;
  };
  const Case cases[] = {
      {22, 0, " Настройки "},
      {2, 2, "Файлы книг:"},
      {2, 5, "Файлы описаний:"},
      {2, 8, "Число запоминаемых файлов:"},
      {2, 10, " [ ] Использовать длинные имена"},
      {2, 11, " [ ] Показывать имена файлов в списках"},
      {2, 12, " [ ] Только одно окно"},
      {39, 8, " ? "},
      {46, 8, " Ok "},
      {44, 11, " Отмена "},
  };
  for (const Case& c : cases) EXPECT_TRUE(at(c.x, c.y, c.text)) << c.text << "\n" << Screen();
  EXPECT_EQ(d->GetBounds(), TRect(12, 5, 68, 20));
  EXPECT_EQ(d->HelpCtx, hcOptions);
  EXPECT_EQ(d->BookMasksLine->GetBounds(), TRect(2, 3, 54, 4));
  EXPECT_EQ(d->DescMasksLine->GetBounds(), TRect(2, 6, 54, 7));
  EXPECT_EQ(d->RecentLimitLine->GetBounds(), TRect(29, 8, 37, 9));
  EXPECT_EQ(d->RecentLimitLine->MaxLen, 5);
  EXPECT_EQ(d->OptionBoxes->GetBounds(), TRect(2, 10, 41, 13));
  // The focus starts on the first input line.
  EXPECT_EQ(d->Current, d->BookMasksLine);
}

TEST_F(OptionsTest, ATerminalShrunkAndGrownAgainPutsTheDialogBackInItsPlace) {
  // The 56 by 15 dialog at (12, 5) is pushed to the desktop's corner by a
  // small terminal and goes back once there is room again.
  struct TCase {
    TPoint terminal;
    TRect bounds;
  };
  const TCase cases[] = {
      {{40, 12}, TRect(0, 0, 56, 15)},
      {{80, 25}, TRect(12, 5, 68, 20)},
      {{60, 18}, TRect(4, 1, 60, 16)},
      {{100, 40}, TRect(12, 5, 68, 20)},
  };
  std::vector<TRect> seen;
  std::size_t step = 0;
  term.OnEmpty([&](TMemoryTerminal& t) {
    if (step > 0 && app->DeskTop->Current != nullptr) seen.push_back(app->DeskTop->Current->GetBounds());
    if (step < std::size(cases)) {
      t.Resize(cases[step].terminal.X, cases[step].terminal.Y);
    } else if (step == std::size(cases)) {
      t.PushKey(kbEsc);
    }
    ++step;
  });
  EXPECT_EQ(Run(), cmCancel);
  term.OnEmpty(nullptr);
  ASSERT_EQ(seen.size(), std::size(cases));
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(cases[i].terminal.X);
    EXPECT_EQ(seen[i], cases[i].bounds);
  }
}

TEST_F(OptionsTest, StartsFromTheSettingsAndOkWithoutChangesKeepsThem) {
  dir.Write("BOOK.TXT", "Повесть о книге\r\n"_866);
  ScanDirectory(Scan());
  ASSERT_EQ(FileList.Count(), 1);
  std::string description = FileList.At(0)->Description;
  single = true;
  ShowFileNames = false;
  RecentLimit = 123;
  EXPECT_EQ(RunWith({}), cmOK);
  EXPECT_NE(shown.find("*.TXT"), std::string::npos);
  EXPECT_NE(shown.find("*.BBS;DESCRIPT.ION"), std::string::npos);
  EXPECT_NE(shown.find("123"), std::string::npos);
  EXPECT_NE(shown.find("[X] Использовать"), std::string::npos);
  EXPECT_NE(shown.find("[ ] Показывать"), std::string::npos);
  EXPECT_NE(shown.find("[X] Только"), std::string::npos);
  EXPECT_EQ(OptionsData.OptionBits, obUseLongNames | obSingleWindow);
  EXPECT_EQ(masks, "*.TXT");
  EXPECT_EQ(descMasks, "*.BBS;DESCRIPT.ION");
  EXPECT_TRUE(longNames);
  EXPECT_TRUE(single);
  EXPECT_FALSE(ShowFileNames);
  EXPECT_EQ(RecentLimit, 123);
  ASSERT_EQ(FileList.Count(), 1);
  EXPECT_EQ(FileList.At(0)->Description, description);
}

TEST_F(OptionsTest, NumberOfRememberedBooksFrom10To10000) {
  struct Case {
    const char* text;
    bool accepted;
  };
  const Case cases[] = {{"9", false}, {"10001", false}, {"", false},
                        {"10", true}, {"10000", true},  {"+777", true}};
  for (const Case& c : cases) {
    RecentLimit = 50;
    term.PushKey(kbAltP);  // "Число ~з~апоминаемых файлов:"; the line's text is selected
    if (*c.text == '\0') term.PushKey(kbDel);
    Type(c.text);
    std::uint16_t result = RunWith({}, kbEnter);
    std::int16_t expected = 50;
    if (c.accepted) {
      ASSERT_TRUE(TextToInt(c.text, expected));
    }
    EXPECT_EQ(result, c.accepted ? cmOK : cmCancel) << c.text;
    EXPECT_EQ(RecentLimit, expected) << c.text;
    bool message = after.find("Значение должно быть в диапазоне") != std::string::npos &&
                   after.find("от 10 до 10000") != std::string::npos;
    // The dialog is still open after a refused number, with the message in front.
    EXPECT_EQ(message, !c.accepted) << c.text << "\n" << after;
  }
}

TEST_F(OptionsTest, CancelChangesNothing) {
  term.PushKey(kbAltR);
  Type("*.DOC");
  term.PushKey(kbAltL);
  term.PushKey(kbAltB);
  EXPECT_EQ(RunWith({}, kbEsc), cmCancel);
  EXPECT_EQ(masks, "*.TXT");
  EXPECT_TRUE(longNames);
  EXPECT_TRUE(ShowFileNames);
}

TEST_F(OptionsTest, SwitchesTakeTheirNewValues) {
  // Check boxes at dialog (2, 10): the second and third items on screen rows 17 and 18.
  term.PushClick(TPoint{12 + 2 + 6, 6 + 11});
  term.PushClick(TPoint{12 + 2 + 6, 6 + 12});
  EXPECT_EQ(RunWith({}), cmOK);
  EXPECT_FALSE(ShowFileNames);
  EXPECT_TRUE(single);
  EXPECT_TRUE(longNames);
}

TEST_F(OptionsTest, NewBookMaskWaitsForTheNextScan) {
  dir.Write("A.TXT", "Текст\r\n"_866);
  dir.Write("B.DOC", "Документ\r\n"_866);
  ScanDirectory(Scan());
  ASSERT_EQ(FileList.Count(), 1);
  term.PushKey(kbAltR);  // "Файлы ~к~ниг:"
  Type("*.DOC");
  EXPECT_EQ(RunWith({}), cmOK);
  EXPECT_EQ(masks, "*.DOC");
  ASSERT_EQ(FileList.Count(), 1);
  EXPECT_EQ(FileList.At(0)->FileName, "A.TXT");
  FileList.FreeAll();
  ScanDirectory(Scan());
  ASSERT_EQ(FileList.Count(), 1);
  EXPECT_EQ(FileList.At(0)->FileName, "B.DOC");
}

TEST_F(OptionsTest, LongNamesOffReplacesTheirDescriptionsAtOnceOnWaitsForTheScan) {
  dir.Write(cp866::ToUtf8("Война и мир.txt"_866), "Лев Толстой\r\n"_866);
  ScanDirectory(Scan());
  ASSERT_EQ(FileList.Count(), 1);
  std::string longName = FileList.At(0)->Description;
  ASSERT_NE(longName.find("Война и мир"_866), std::string::npos) << cp866::ToUtf8(longName);

  EXPECT_EQ(RunWith({kbAltL}), cmOK);  // "Использовать ~д~линные имена" off
  EXPECT_FALSE(longNames);
  ASSERT_EQ(FileList.Count(), 1);
  EXPECT_EQ(FileList.At(0)->Description.find("Война"_866), std::string::npos);
  EXPECT_NE(FileList.At(0)->Description.find("Лев Толстой"_866), std::string::npos);

  EXPECT_EQ(RunWith({kbAltL}), cmOK);  // on again: the text's description stays
  EXPECT_TRUE(longNames);
  EXPECT_NE(FileList.At(0)->Description.find("Лев Толстой"_866), std::string::npos);
  FileList.FreeAll();
  ScanDirectory(Scan());
  ASSERT_EQ(FileList.Count(), 1);
  EXPECT_EQ(FileList.At(0)->Description, longName);
}

}  // namespace
