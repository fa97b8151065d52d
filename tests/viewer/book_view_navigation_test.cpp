// The ways through a long book as the user drives them in a book window:
// the search backwards, the ё = е box, the contents list and the list of
// every match, with their jumps and the back history they leave.
#include <gtest/gtest.h>

#include <string>

#include "book_fixture.h"
#include "library/book_extras.h"
#include "platform/dialogs/dialog.h"
#include "viewer/lines_dialog.h"

namespace {

class NavigationTest : public BookTest {
 protected:
  NavigationTest() { BookExtras.Clear(); }
  ~NavigationTest() override { BookExtras.Clear(); }

  // The screen while the next dialog runs, then the keys that end it.
  std::vector<std::string> ScreenThen(std::initializer_list<std::uint16_t> keys) {
    shown_.clear();
    keys_ = keys;
    term.OnEmpty([this](TMemoryTerminal& t) {
      if (!shown_.empty()) return;
      for (int y = 0; y < 25; ++y) shown_.push_back(app.Screen.RowUtf8(y));
      for (std::uint16_t k : keys_) t.PushKey(k);
    });
    return {};
  }
  std::string Shown() const {
    std::string s;
    for (const std::string& row : shown_) s += row + "\n";
    return s;
  }
  std::vector<std::string> shown_;
  std::vector<std::uint16_t> keys_;
};

// "яблоко" on lines 120, 200 and 250 of 300.
std::string Apples() {
  std::string s;
  for (int i = 0; i < 300; ++i)
    s += (i == 120 || i == 200 || i == 250 ? cp866::FromUtf8("и яблоко") : "line " + std::to_string(i)) + "\r\n";
  return s;
}

TEST_F(NavigationTest, SearchBackwardsFindsTheNearestEarlierLineThenStops) {
  TBookWindow* w = Open("A.TXT", Apples(), 279);  // the end of the book
  ASSERT_NE(w, nullptr);
  SearchData.Text = cp866::FromUtf8("ЯБЛОКО");
  Command(w, cmFindBack);
  EXPECT_EQ(w->View->TopLine(), 250);
  EXPECT_EQ(w->View->History.Slots[0], 279);
  EXPECT_EQ(AttrAt(kViewX + 2, kViewY), WindowAttr(7)) << "the match is highlighted";
  Command(w, cmFindBack);
  EXPECT_EQ(w->View->TopLine(), 200);
  Command(w, cmFindBack);
  EXPECT_EQ(w->View->TopLine(), 120);
  Command(w, cmFindBack);
  EXPECT_EQ(w->View->TopLine(), 120) << "nothing earlier: the view stays";
  EXPECT_EQ(w->View->History.Count(), 3);
  Command(w, cmFindAgain);
  EXPECT_EQ(w->View->TopLine(), 200) << "Find next keeps going forwards";
}

TEST_F(NavigationTest, SearchBackwardsFromTheMiddleAfterAFailedSearch) {
  TBookWindow* w = Open("A.TXT", Apples(), 260);
  ASSERT_NE(w, nullptr);
  SearchData.Text = cp866::FromUtf8("яблоко");
  Command(w, cmFindAgain);  // nothing after 260
  ASSERT_TRUE(w->View->SearchFailed);
  Command(w, cmFindBack);
  EXPECT_EQ(w->View->TopLine(), 250);
  EXPECT_FALSE(w->View->SearchFailed) << "a match found backwards lets Find next go on";
  Command(w, cmBack);
  EXPECT_EQ(w->View->TopLine(), 260);

  SearchData.Text.clear();
  Command(w, cmFindBack);
  EXPECT_EQ(w->View->TopLine(), 260) << "no text, no search";
  w->View->ScrollToLine(0);
  SearchData.Text = "line";
  Command(w, cmFindBack);
  EXPECT_EQ(w->View->TopLine(), 0) << "nothing before the first line";
}

TEST_F(NavigationTest, TheYoBoxIsTickedRememberedAndUsed) {
  std::string book;
  for (int i = 0; i < 100; ++i) book += (i == 30 ? cp866::FromUtf8("ёлка") : "x") + "\r\n";
  TBookWindow* w = Open("Y.TXT", book);
  ASSERT_NE(w, nullptr);
  term.PushText("елка");
  term.PushKey(kbEnter);
  Command(w, cmFindText);
  EXPECT_EQ(w->View->TopLine(), 0) << "off by default: е is not ё";
  EXPECT_EQ(BookExtras.Setting(kYoAsYeSetting), "off");

  // "~Ё~ = Е": Alt with the key of Ё ticks it.
  term.PushKey(kbAltBackquote);
  term.PushKey(kbEnter);
  Command(w, cmFindText);
  EXPECT_EQ(SearchData.YoAsYe, 1);
  EXPECT_EQ(w->View->TopLine(), 30);
  EXPECT_EQ(BookExtras.Setting(kYoAsYeSetting), "on") << "kept for the next run";

  SearchData = TSearchData{};
  LoadSearchChoices();
  EXPECT_EQ(SearchData.YoAsYe, 1) << "the next run starts with it ticked";
}

}  // namespace
