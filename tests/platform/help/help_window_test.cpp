// The help window on the in-memory screen: placement, colours, the no-help
// line, cross-references by keyboard and mouse, going back, closing.
#include "platform/help/help_window.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/screen/keys.h"
#include "platform/text/cp866.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "support/memory_terminal.h"

namespace {

// Every application entry n is attribute n, so a cell tells which entry
// coloured it.
class TTestApp : public TApplication {
 public:
  explicit TTestApp(TTerminal& t) : TApplication(t) {
    // Entry n is the character with value n, so entries 133 to 135 appear in the attribute strings
    // as 85, 86 and 87. The palette is filled before InitScreenParts, because GetPalette hands out
    // a pointer to this member.
    std::string entries;
    for (int n = 1; n <= 135; ++n) entries += static_cast<char>(n);
    palette_ = TPalette(entries);
    InitScreenParts();
  }
  const TPalette* GetPalette() const override { return &palette_; }
  // Counting the calls lets a test tell a refusal for lack of memory from one for a bad file.
  void OutOfMemory() override { ++OutOfMemoryCalls; }
  int OutOfMemoryCalls = 0;

 private:
  TPalette palette_;
};

std::unique_ptr<THelpFile> SampleHelp() {
  // Each reference is offset, length and target context: "Go to " is 6 characters long, and "first
  // or " puts "second" at 15.
  THelpTopic start{0, "Start", {{true, "Go to first or second place.", {{6, 5, 1}, {15, 6, 2}}}}};
  THelpTopic first{1, "First", {{true, "Back to start.", {{8, 5, 0}}}}};
  THelpTopic second{2, "Second", {}};
  // Thirty kept lines and one of 60 characters make this topic larger than the viewer both ways;
  // its only reference covers columns 55 to 59 of the last line.
  for (int i = 0; i < 30; ++i) second.Paragraphs.push_back({false, "line " + std::to_string(i), {}});
  second.Paragraphs.push_back({false, std::string(60, 'w'), {{55, 5, 0}}});
  return std::make_unique<THelpFile>(THelpFile::FromBytes(EncodeHelpFile({start, first, second})));
}

class HelpWindow : public testing::Test {
 protected:
  // The application keeps using the terminal it is given, so term_ has to stay declared before
  // app_: members are built in that order and destroyed in reverse.
  HelpWindow() : term_(80, 25), app_(term_) {}

  // The default argument is evaluated anew at each call, so every window gets its own file. After
  // a second call window_ refers to the newest window, while the earlier one is not removed here.
  THelpWindow* Open(std::uint16_t context, std::unique_ptr<THelpFile> file = SampleHelp()) {
    window_ = new THelpWindow(std::move(file), context);
    app_.Insert(window_);
    app_.Flush();
    return window_;
  }
  // The event goes straight to the window and not through the terminal's queue; the flush then
  // brings the memory screen up to date for Text and Attrs.
  void Key(std::uint16_t code) {
    TEvent e = TEvent::Key(code);
    window_->HandleEvent(e);
    app_.Flush();
  }
  // Screen row of the viewer's row y, from the viewer's first column.
  std::string Text(int y, int n = 46) const {
    // The row is turned into CP866 first so that one byte is one column. Viewer column 0 is screen
    // column 17, and viewer row 0 is screen row 4.
    return cp866::FromUtf8(term_.Row(kTop + 1 + y)).substr(kLeft + 2, static_cast<std::size_t>(n));
  }
  std::string Attrs(int y, int n = 46) const {
    // Each cell takes two hex digits, so screen column 17 begins at character 34.
    return term_.RowAttrs(kTop + 1 + y).substr(2 * (kLeft + 2), 2 * static_cast<std::size_t>(n));
  }
  static std::string Repeat(const char* attr, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += attr;
    return s;
  }

  static constexpr int kLeft = 15;  // (80 - 50) / 2
  static constexpr int kTop = 3;    // (25 - 18) / 2
  TMemoryTerminal term_;
  TTestApp app_;
  THelpWindow* window_ = nullptr;
};

TEST_F(HelpWindow, IsCentredTitledAndColouredFromTheHelpEntries) {
  Open(0);
  EXPECT_EQ(window_->GetBounds(), TRect(kLeft, kTop, kLeft + 50, kTop + 18));
  // Relative to the window, this leaves a text area of 46 columns by 16 rows, the figures the
  // scrolling tests count with.
  EXPECT_EQ(window_->Viewer->GetBounds(), TRect(2, 1, 48, 17));
  EXPECT_NE(term_.Row(kTop).find(" Help "), std::string::npos);
  EXPECT_EQ(window_->Number, wnNoNumber);
  EXPECT_EQ(Text(0, 5), "Start");
  // Text in entry 133 (85h), references in 134 (86h), none chosen yet.
  EXPECT_EQ(Text(2, 28), "Go to first or second place.");
  EXPECT_EQ(Attrs(2, 28),
            Repeat("85", 6) + Repeat("86", 5) + Repeat("85", 4) + Repeat("86", 6) + Repeat("85", 7));
  EXPECT_EQ(window_->Viewer->Selected(), -1);
}

TEST_F(HelpWindow, ContextWithoutTopicSaysSo) {
  Open(77);
  EXPECT_EQ(Text(0, static_cast<int>(kNoHelpText.size())), kNoHelpText);
  EXPECT_EQ(window_->Viewer->Selected(), -1);
  Key(kbEnter);  // nothing to follow
  Key(kbTab);
  // The viewer keeps the context it was asked for even though no topic belongs to it.
  EXPECT_EQ(window_->Viewer->Context(), 77);
}

TEST_F(HelpWindow, AHelpFileThatFailedShowsTheNoHelpLine) {
  // These bytes do not make a complete help file. The window still opens and has to show the same
  // line as for a null file below.
  Open(0, std::make_unique<THelpFile>(THelpFile::FromBytes("KPHELP")));
  EXPECT_EQ(Text(0, static_cast<int>(kNoHelpText.size())), kNoHelpText);
  Open(0, nullptr);
  EXPECT_EQ(Text(0, static_cast<int>(kNoHelpText.size())), kNoHelpText);
}

TEST_F(HelpWindow, TabChoosesEnterFollowsBackspaceReturns) {
  Open(0);
  Key(kbEnter);  // nothing chosen: nothing to follow
  EXPECT_EQ(window_->Viewer->Context(), 0);
  Key(kbTab);
  EXPECT_EQ(window_->Viewer->Selected(), 0);
  Key(kbTab);
  EXPECT_EQ(window_->Viewer->Selected(), 1);
  // The chosen reference in entry 135 (87h).
  EXPECT_EQ(Attrs(2, 28),
            Repeat("85", 6) + Repeat("86", 5) + Repeat("85", 4) + Repeat("87", 6) + Repeat("85", 7));
  Key(kbTab);  // wraps to the first
  EXPECT_EQ(window_->Viewer->Selected(), 0);
  Key(kbShiftTab);  // and back to the last
  EXPECT_EQ(window_->Viewer->Selected(), 1);
  Key(kbEnter);
  EXPECT_EQ(window_->Viewer->Context(), 2);
  EXPECT_EQ(Text(0, 6), "Second");
  Key(kbPgDn);
  // A page is one row less than the viewer's 16, so the last row seen stays in view as the first.
  EXPECT_EQ(window_->Viewer->Delta.Y, 15);
  Key(kbBack);
  EXPECT_EQ(window_->Viewer->Context(), 0);
  EXPECT_EQ(window_->Viewer->Selected(), 1);  // where the reader left it
  Key(kbBack);                                // nothing further back
  EXPECT_EQ(window_->Viewer->Context(), 0);
}

TEST_F(HelpWindow, TabScrollsTheReferenceIntoView) {
  Open(2);
  // The only reference lies on the last line, beyond both edges.
  Key(kbTab);
  ASSERT_EQ(window_->Viewer->Selected(), 0);
  const TPoint d = window_->Viewer->Delta;
  // Scrolling goes just far enough: 17 rows down puts the last line on viewer row 15, and 14
  // columns right puts the reference at 55 - 14 = 41, ending at the right edge.
  EXPECT_EQ(d.Y, 33 - 16);  // title, blank, 30 lines, the long one: 33 lines
  EXPECT_EQ(d.X, 60 - 46);
  EXPECT_EQ(Text(15), std::string(46, 'w'));
  EXPECT_EQ(Attrs(15).substr(2 * 41), Repeat("87", 5));
  Key(kbHome);
  EXPECT_EQ(window_->Viewer->Delta, (TPoint{0, 0}));
}

TEST_F(HelpWindow, AClickOnAReferenceFollowsIt) {
  Open(0);
  term_.QuitWhenEmpty();
  // "second" starts at column 15 of the viewer's row 2.
  TEvent e = TEvent::MouseAt(evMouseDown, {kLeft + 2 + 16, kTop + 1 + 2});
  // Viewer column 16 is the second letter of the reference, so a hit anywhere within the word has
  // to count, not just on its start.
  window_->HandleEvent(e);
  EXPECT_EQ(window_->Viewer->Context(), 2);
  e = TEvent::MouseAt(evMouseDown, {kLeft + 2 + 3, kTop + 1 + 3});  // plain text
  window_->HandleEvent(e);
  EXPECT_EQ(window_->Viewer->Context(), 2);
}

TEST_F(HelpWindow, EscEndsTheModalRun) {
  auto* w = new THelpWindow(SampleHelp(), 0);
  term_.PushKey(kbTab);
  term_.PushKey(kbEsc);
  term_.PushKey(kbF10);  // never reached
  // ExecView does not delete the window: its viewer is read afterwards and the test frees it.
  EXPECT_EQ(app_.ExecView(w), cmCancel);
  EXPECT_EQ(w->Viewer->Selected(), 0);
  EXPECT_EQ(term_.Queued(), 1u);
  delete w;
}

TEST_F(HelpWindow, ExecuteHelpShowsNothingForAMissingOrDamagedFile) {
  const std::string path = testing::TempDir() + "help_window_test.hlp";
  std::remove(path.c_str());
  int shown = 0;
  std::string firstRow;
  // The callback runs when the modal loop finds no more input, so shown counts the windows that
  // really ran. The Esc it pushes ends such a run, which would otherwise wait for ever.
  term_.OnEmpty([&](TMemoryTerminal& t) {
    ++shown;
    firstRow = cp866::FromUtf8(t.Row(kTop + 1));
    t.PushKey(kbEsc);
  });
  EXPECT_FALSE(ExecuteHelp(app_, path, 0));
  const std::string good = EncodeHelpFile(SampleHelp()->Topics());
  for (const std::string& bytes : {good.substr(0, good.size() - 1), std::string("junk"), std::string()}) {
    // The temporary stream is destroyed at the end of the statement, so the bytes are on file
    // before ExecuteHelp reads them.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_FALSE(ExecuteHelp(app_, path, 0));
  }
  EXPECT_EQ(shown, 0);

  std::ofstream(path, std::ios::binary | std::ios::trunc) << good;
  // The file is good by now, so the refusal can come only from the memory check.
  app_.LowMemory = [] { return true; };
  EXPECT_FALSE(ExecuteHelp(app_, path, 0));
  EXPECT_EQ(app_.OutOfMemoryCalls, 1);
  EXPECT_EQ(shown, 0);

  app_.LowMemory = [] { return false; };
  EXPECT_TRUE(ExecuteHelp(app_, path, 1));
  EXPECT_EQ(shown, 1);
  EXPECT_NE(firstRow.find("First"), std::string::npos);
  // The window is gone again.
  for (TView* v : app_.Children) EXPECT_EQ(dynamic_cast<THelpWindow*>(v), nullptr);
  std::remove(path.c_str());
}

TEST_F(HelpWindow, EveryTopicOfTheProgramHelpOpensAndEveryReferenceLeadsSomewhere) {
  const std::string path = std::string(KP_SOURCE_DIR) + "/books/KALIPSON.HLP";
  auto file = std::make_unique<THelpFile>(path);
  ASSERT_TRUE(file->Ok());
  std::vector<std::uint16_t> contexts;
  // The contexts are copied out before the file is moved into the window, as the pointer is null
  // after that.
  for (const THelpTopic& t : file->Topics()) contexts.push_back(t.Context);
  Open(0, std::move(file));
  for (std::uint16_t c : contexts) {
    window_->Viewer->SwitchToTopic(c);
    // The count is taken before any reference is followed, because the layout changes with the
    // topic.
    const int links = static_cast<int>(window_->Viewer->Layout().Links.size());
    for (int i = 0; i < links; ++i) {
      // Going back restores choice i, so the next Tab lands on i + 1 and the loop visits each
      // reference once.
      Key(kbTab);
      Key(kbEnter);
      EXPECT_NE(Text(0).substr(0, kNoHelpText.size()), kNoHelpText) << "from " << c;
      Key(kbBack);
      EXPECT_EQ(window_->Viewer->Selected(), i);
    }
  }
}

}  // namespace
