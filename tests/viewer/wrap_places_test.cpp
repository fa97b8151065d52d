// Places inside long paragraphs of wrapped books: a search, a jump to a
// line, a bookmark, Back, a restart and a resize each bring the very row to
// the top (the row holding the character the place names), at any width,
// with long paragraphs at the start, in the middle and at the end of a book;
// a match is always on the screen, highlighted.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "bookmarks/bookmark_commands.h"
#include "library/book_extras.h"
#include "library/book_lists.h"
#include "platform/screen/keys.h"
#include "platform/sys/clock.h"
#include "platform/sys/scratch_dir.h"
#include "platform/text/cp866.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "support/memory_terminal.h"
#include "viewer/book_choices.h"
#include "viewer/book_view.h"
#include "viewer/book_window.h"
#include "viewer/line_pieces.h"
#include "viewer/search.h"

namespace {

class TPlacesApp : public TApplication {
 public:
  explicit TPlacesApp(TTerminal& t) : TApplication(t) { InitScreenParts(); }
};

// Word i of the paragraph with prefix p ("ж0123"): unique in the book, so a
// row's first word names the place. UTF-8, so that characters are not bytes.
std::string Word(const char* prefix, int i) {
  char w[16];
  std::snprintf(w, sizeof w, "%04d", i);
  return std::string(prefix) + w;
}

std::string Paragraph(const char* prefix, int words) {
  std::string s;
  for (int i = 0; i < words; ++i) s += (i == 0 ? "" : " ") + Word(prefix, i);
  return s;
}

enum class TWhere : std::uint8_t { Start, Middle, End };

// 1,300 words of 6 characters: 7,800 characters, as a converted book's
// paragraph. At the end, two of them are the book's last lines.
std::string Book(TWhere where) {
  std::string s;
  auto shortLines = [&s](int n) {
    for (int i = 0; i < n; ++i) s += "строка " + std::to_string(i) + "\n";
  };
  switch (where) {
    case TWhere::Start:
      s += Paragraph("ж", 1300) + "\n";
      shortLines(30);
      break;
    case TWhere::Middle:
      shortLines(15);
      s += Paragraph("ж", 1300) + "\n";
      shortLines(15);
      break;
    case TWhere::End:
      shortLines(30);
      s += Paragraph("щ", 1300) + "\n" + Paragraph("ж", 1300) + "\n";
      break;
  }
  return s;
}

// The line of the "ж" paragraph.
std::int32_t LongLine(TWhere where) {
  switch (where) {
    case TWhere::Start:
      return 0;
    case TWhere::Middle:
      return 15;
    case TWhere::End:
      return 31;
  }
  return 0;
}

class WrapPlacesTest : public testing::Test {
 protected:
  static constexpr int kViewX = 1;
  static constexpr int kViewY = 2;
  static constexpr int kRows = 21;

  WrapPlacesTest() {
    term.QuitWhenEmpty();
    RecentBooks.FreeAll();
    BookExtras.Clear();
    SearchData = TSearchData{};
    TView::CurCommandSet.EnableAll();
    sys::SetMonotonicSource([] { return std::int64_t{0}; });
  }
  ~WrapPlacesTest() override {
    CloseAll();
    RecentBooks.FreeAll();
    BookExtras.Clear();
    sys::SetMonotonicSource(nullptr);
  }

  void CloseAll() {
    while (!app.DeskTop->Children.empty() && app.DeskTop->Children.back() != app.DeskTop->Background)
      app.DeskTop->Destroy(app.DeskTop->Children.back());
  }

  // A window whose view is `width` cells wide and 21 rows high.
  TBookWindow* Open(const std::string& name, int width, std::int32_t top = 0,
                    TBookmarkListPtr marks = nullptr) {
    auto* w = new TBookWindow(TRect(0, 0, width + 2, 23), name, dir.Dir(), cp866::FromUtf8("Книга"), top,
                              std::move(marks), 1);
    if (!w->Valid(cmValid)) {
      delete w;
      return nullptr;
    }
    app.DeskTop->Insert(w);
    width_ = width;
    return w;
  }

  // Closes the book as quitting does, writes KALIPSON.EXT's text and reads
  // it back, and opens the book again at `width` from its record.
  TBookWindow* Restart(const std::string& name, int width) {
    CloseAll();
    const std::string ext = BookExtras.Format();
    BookExtras.Clear();
    BookExtras.Merge(ext);
    TBookRecord* record = RecentBooks.Count() > 0 ? RecentBooks.At(0) : nullptr;
    if (record == nullptr) return nullptr;
    return Open(name, width, record->TopLine, record->Bookmarks);
  }

  std::string Row(int r) const {
    std::string s;
    for (int x = kViewX; x < kViewX + width_; ++x)
      cp866::AppendUtf8(s, cp866::GlyphOf(app.Screen.At(x, kViewY + r).Ch));
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  std::string FirstWord(int r) const {
    const std::string s = Row(r);
    return s.substr(0, s.find(' '));
  }
  // The text of the cells in the found-text colour, and the row they are on
  // (-1 when none).
  std::string Highlighted(int& row) const {
    const std::uint8_t found = (*app.GetPalette())[7 + 7];
    std::string s;
    row = -1;
    for (int r = 0; r < kRows; ++r)
      for (int x = kViewX; x < kViewX + width_; ++x)
        if (app.Screen.At(x, kViewY + r).Attr == found) {
          if (row < 0) row = r;
          cp866::AppendUtf8(s, cp866::GlyphOf(app.Screen.At(x, kViewY + r).Ch));
        }
    return s;
  }
  bool OnScreen(const std::string& text) const {
    for (int r = 0; r < kRows; ++r)
      if (Row(r).find(text) != std::string::npos) return true;
    return false;
  }

  TScratchDir dir;
  TMemoryTerminal term{210, 25};
  TPlacesApp app{term};
  int width_ = 78;
};

struct TPlaceCase {
  TWhere Where;
  int Width;
};

TEST_F(WrapPlacesTest, EveryWayToAPlaceBringsItsRowToTheTop) {
  const TPlaceCase cases[] = {
      {TWhere::Start, 20},  {TWhere::Start, 80},  {TWhere::Start, 200},   //
      {TWhere::Middle, 20}, {TWhere::Middle, 80}, {TWhere::Middle, 200},  //
      {TWhere::End, 20},    {TWhere::End, 80},    {TWhere::End, 200},
  };
  for (const TPlaceCase& c : cases) {
    SCOPED_TRACE("paragraph at " + std::to_string(static_cast<int>(c.Where)) + ", width " +
                 std::to_string(c.Width));
    CloseAll();
    RecentBooks.FreeAll();
    BookExtras.Clear();
    SearchData = TSearchData{};
    const std::string name = "B" + std::to_string(static_cast<int>(c.Where)) + ".TXT";
    dir.Write(name, Book(c.Where));
    const std::int32_t para = LongLine(c.Where);
    TBookWindow* w = Open(name, c.Width);
    ASSERT_NE(w, nullptr);
    TBookView* v = w->View;
    ASSERT_TRUE(v->Wrapped());

    // Search: a word two thirds into the paragraph, on the screen and
    // highlighted, also when the paragraph is one of the book's last lines.
    const std::string target = Word("ж", 900);
    ASSERT_TRUE(v->Search(cp866::FromUtf8(target), false, false));
    int row = -1;
    EXPECT_EQ(Highlighted(row), target);
    ASSERT_GE(row, 0);
    EXPECT_NE(Row(row).find(target), std::string::npos);
    EXPECT_EQ(v->TopLine(), para);

    // A place inside the paragraph: its row on top, named by its first word.
    v->ScrollToLine(para);
    v->StepDown(c.Width == 20 ? 37 : 9);
    v->DrawView();
    const std::string top = FirstWord(0);
    ASSERT_EQ(top.rfind("ж", 0), 0U) << Row(0);
    const std::int32_t line = v->TopLine();
    const std::int32_t offset = v->TopOffset();
    EXPECT_GT(offset, 0);

    // Back, after a jump to the start.
    v->GoTop();
    v->DrawView();
    EXPECT_EQ(FirstWord(0), c.Where == TWhere::Start ? Word("ж", 0) : "строка") << "top of the book";
    v->Back();
    EXPECT_EQ(FirstWord(0), top);

    // A bookmark made here, and the jump to it from elsewhere.
    auto mark = std::make_unique<TBookmark>(line, "здесь");
    mark->Offset = offset;
    v->Bookmarks().Insert(std::move(mark));
    v->ScrollToLine(0);
    v->ScrollToPlace(v->Bookmarks().At(0)->Line, v->Bookmarks().At(0)->Offset);
    EXPECT_EQ(FirstWord(0), top);

    // Go to a line: its first row on top, or the end, where it is shown.
    v->ScrollToLine(para);
    EXPECT_TRUE(OnScreen(Word("ж", 0)));
    const std::string last = c.Where == TWhere::End     ? Word("ж", 1299)
                             : c.Where == TWhere::Start ? "строка 29"
                                                        : "строка 14";
    v->ScrollToLine(v->TotalLines() - 1);
    EXPECT_TRUE(OnScreen(c.Where == TWhere::End ? Word("ж", 0) : last)) << "the last line's first row";
    v->GoBottom();
    v->DrawView();
    EXPECT_TRUE(OnScreen(last));

    // A resize: the row holding the top word comes to the top.
    v->ScrollToPlace(line, offset);
    const int other = c.Width == 80 ? 200 : 80;
    w->ChangeBounds(TRect(0, 0, other + 2, 23));
    width_ = other;
    EXPECT_NE(Row(0).find(top), std::string::npos) << Row(0);
    w->ChangeBounds(TRect(0, 0, c.Width + 2, 23));
    width_ = c.Width;
    EXPECT_EQ(FirstWord(0), top) << "back at the old width, the old row";

    // A restart at another width, then at the first one: the same word on
    // top, and the bookmark still leads there.
    v = nullptr;
    w = Restart(name, other);
    ASSERT_NE(w, nullptr);
    EXPECT_NE(Row(0).find(top), std::string::npos) << Row(0);
    w = Restart(name, c.Width);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(FirstWord(0), top);
    w->View->ScrollToLine(0);
    ASSERT_EQ(w->View->Bookmarks().Count(), 1);
    w->View->ScrollToPlace(w->View->Bookmarks().At(0)->Line, w->View->Bookmarks().At(0)->Offset);
    EXPECT_EQ(FirstWord(0), top);
  }
}

// Records of an earlier version have no offsets: the book opens at the
// line's first row. An offset kept for another line than the record's (an
// older reader saved the record since) is not taken either.
TEST_F(WrapPlacesTest, AStoredPlaceIsTakenOnlyForItsOwnLine) {
  dir.Write("M.TXT", Book(TWhere::Middle));
  struct {
    const char* top;
    const char* marks;
    bool taken;
  } const cases[] = {
      {nullptr, nullptr, false},
      {"15:3000", "15:3000", true},
      {"14:3000", "14:3000", false},
      {"15:x", "15:3000,junk", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.top != nullptr ? c.top : "none");
    CloseAll();
    BookExtras.Clear();
    if (c.top != nullptr) BookExtras.Set(dir.Dir(), "M.TXT", kTopKey, c.top);
    if (c.marks != nullptr) BookExtras.Set(dir.Dir(), "M.TXT", kMarksKey, c.marks);
    auto marks = std::make_shared<TBookmarkList>();
    marks->Insert(std::make_unique<TBookmark>(15, "метка"));
    TBookWindow* w = Open("M.TXT", 78, 15, marks);
    ASSERT_NE(w, nullptr);
    // Character 3000 starts word 500 (words and blanks are 6 characters),
    // which is on the row of 13 words from word 494.
    EXPECT_EQ(FirstWord(0), Word("ж", c.taken ? 494 : 0));
    EXPECT_EQ(w->View->TopLine(), 15);
    EXPECT_EQ(marks->At(0)->Offset, c.taken ? 3000 : 0);
  }
}

// KALIPSON.EXT gets the offsets only of books read inside a line, and keeps
// them as "line:characters".
TEST_F(WrapPlacesTest, TheFileKeepsOffsetsAsLineAndCharacters) {
  dir.Write("M.TXT", Book(TWhere::Middle));
  TBookWindow* w = Open("M.TXT", 78);
  ASSERT_NE(w, nullptr);
  CloseAll();
  EXPECT_FALSE(BookExtras.Get(dir.Dir(), "M.TXT", kTopKey).has_value()) << "read at a line's start";
  w = Open("M.TXT", 78);
  ASSERT_NE(w, nullptr);
  w->View->ScrollToLine(15);
  w->View->StepDown(2);
  auto mark = std::make_unique<TBookmark>(15, "a");
  mark->Offset = 77;
  w->View->Bookmarks().Insert(std::move(mark));
  w->View->Bookmarks().Insert(std::make_unique<TBookmark>(3, "b"));
  const std::int32_t offset = w->View->TopOffset();
  CloseAll();
  EXPECT_EQ(BookExtras.Get(dir.Dir(), "M.TXT", kTopKey), "15:" + std::to_string(offset));
  EXPECT_EQ(BookExtras.Get(dir.Dir(), "M.TXT", kMarksKey), "15:77,3:0");
  EXPECT_NE(BookExtras.Format().find("top=15:" + std::to_string(offset)), std::string::npos);
}

// A match on a short line after a paragraph longer than the page: the top
// cannot go to that line, so the end comes, where it shows highlighted.
TEST_F(WrapPlacesTest, AMatchAfterTheEndsLineIsShownHighlighted) {
  for (const int words : {2000, 5000}) {
    SCOPED_TRACE(words);
    CloseAll();
    dir.Write("S.TXT", Paragraph("ж", words) + "\nВТОРАЯСТРОКА\n");
    TBookWindow* w = Open("S.TXT", 78);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->View->Search(cp866::FromUtf8("втораястрока"), false, false));
    int row = -1;
    EXPECT_EQ(Highlighted(row), "ВТОРАЯСТРОКА");
    EXPECT_EQ(row, kRows - 1);
  }
}

// A book of one line of 3.2 MB (paragraphs joined without breaks): every
// word of it can be shown, found and bookmarked, wrapped or not.
TEST_F(WrapPlacesTest, AOneLineBookIsReadToItsLastWord) {
  std::string book;
  for (int i = 0; book.size() < 3200 * 1024; ++i) book += Word("ж", i % 10000) + " слово ";
  book += "КОНЕЦКНИГИ";
  dir.Write("ONE.TXT", book);
  TBookWindow* w = Open("ONE.TXT", 78);
  ASSERT_NE(w, nullptr);
  TBookView* v = w->View;
  ASSERT_TRUE(v->Wrapped());
  const std::int32_t total = v->TotalLines();
  EXPECT_GT(total, 3200 * 1024 / kPieceBytes) << "the line goes on as pieces";
  v->GoBottom();
  v->DrawView();
  EXPECT_TRUE(Row(kRows - 1).ends_with("КОНЕЦКНИГИ")) << Row(kRows - 1);
  EXPECT_NE(Row(kRows - 2), "") << "a full page";

  v->GoTop();
  ASSERT_TRUE(v->Search(cp866::FromUtf8("конецкниги"), false, false));
  int row = -1;
  EXPECT_EQ(Highlighted(row), "КОНЕЦКНИГИ");
  EXPECT_EQ(row, kRows - 1);

  // A bookmark a few rows above the end, kept over a restart.
  v->StepUp(5);
  v->DrawView();
  const std::string top = Row(0);
  auto mark = std::make_unique<TBookmark>(v->TopLine(), "конец");
  mark->Offset = v->TopOffset();
  v->Bookmarks().Insert(std::move(mark));
  w = Restart("ONE.TXT", 78);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Row(0), top);
  w->View->ScrollToLine(0);
  w->View->ScrollToPlace(w->View->Bookmarks().At(0)->Line, w->View->Bookmarks().At(0)->Offset);
  EXPECT_EQ(Row(0), top);

  // Unwrapped, the pieces stay the lines: nothing is renumbered.
  TEvent e = TEvent::Key(kbCtrlW);
  w->HandleEvent(e);
  ASSERT_FALSE(w->View->Wrapped());
  EXPECT_EQ(w->View->TotalLines(), total);
}

}  // namespace
