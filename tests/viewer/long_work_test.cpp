// Long work in a book window: a search and the counting pass of an opening
// book over a source whose every read takes time on a clock the test runs.
// What the screen shows while it runs, Esc and a click on "Отмена", a quit
// request, and short work that shows nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "book_fixture.h"
#include "platform/dialogs/progress_box.h"
#include "platform/sys/clock.h"
#include "viewer/pager_errors.h"
#include "viewer/pager_sources.h"

namespace {

std::int64_t fakeNow = 0;
std::int64_t FakeNow() { return fakeNow; }

// A book in memory whose reads each take msPerRead on the fake clock, and
// tell the test after each one.
class TSlowSource : public TMemorySource {
 public:
  TSlowSource(std::string data, std::int64_t msPerRead, std::function<void()> afterRead)
      : TMemorySource(std::move(data)), msPerRead_(msPerRead), afterRead_(std::move(afterRead)) {}
  std::int64_t Read(void* buf, std::size_t n) override {
    fakeNow += msPerRead_;
    const std::int64_t got = TMemorySource::Read(buf, n);
    if (afterRead_) afterRead_();
    return got;
  }

 private:
  std::int64_t msPerRead_;
  std::function<void()> afterRead_;
};

// About 6 MB of numbered lines, the word only on the last one.
std::string BigBook() {
  std::string s;
  s.reserve(6'500'000);
  for (int i = 0; s.size() < 6'000'000; ++i) s += "line " + std::to_string(i) + " of a long book\r\n";
  return s + "needle\r\n";
}

class LongWorkTest : public BookTest {
 protected:
  LongWorkTest() {
    // The box reads what input there is; an empty script is no input here,
    // not the request to quit of the other tests.
    term.QuitWhenEmpty(false);
    fakeNow = 1000;
    sys::SetMonotonicSource(&FakeNow);
  }
  ~LongWorkTest() override {
    sys::SetMonotonicSource(nullptr);
    ResetTerminationRequest();
  }

  // Opens the book over a slow source; reads during the open cost openMs.
  TBookWindow* OpenSlow(const std::string& data, std::int64_t openMs, std::int64_t searchMs) {
    msPerRead = openMs;
    auto* w = new TBookWindow(TRect(0, 0, 80, 23), "BIG.TXT", dir.Dir(), "", 0, nullptr, 1,
                              std::make_unique<TSlowSource>(data, 0, [this] { AfterRead(); }));
    if (!w->Valid(cmValid)) {
      delete w;
      return nullptr;
    }
    app.DeskTop->Insert(w);
    msPerRead = searchMs;
    return w;
  }
  // The fake clock moves per read here rather than in the source, so that
  // the open and the search can cost differently.
  void AfterRead() {
    fakeNow += msPerRead;
    screens.push_back(term.Dump());
    if (onRead) onRead();
  }
  // The screens with the box on them.
  std::vector<std::string> WithBox() const {
    std::vector<std::string> out;
    for (const auto& s : screens)
      if (HasBox(s)) out.push_back(s);
    return out;
  }
  static bool HasBox(const std::string& screen) { return screen.find("Выполнено: ") != std::string::npos; }
  void FindNeedle(TBookWindow* w) {
    SearchData = TSearchData{"needle", 1};
    term.PushKey(kbEnter);
    Command(w, cmFindText);
  }

  std::int64_t msPerRead = 0;
  std::vector<std::string> screens;
  std::function<void()> onRead;
};

TEST_F(LongWorkTest, ALongSearchShowsItsProgressAndGoesAwayAtTheEnd) {
  TBookWindow* w = OpenSlow(BigBook(), 0, 150);
  ASSERT_NE(w, nullptr);
  screens.clear();
  FindNeedle(w);
  EXPECT_FALSE(w->View->SearchFailed);
  EXPECT_GT(w->View->TopLine(), 100000);

  const std::vector<std::string> boxes = WithBox();
  ASSERT_GE(boxes.size(), 2U);
  EXPECT_FALSE(HasBox(screens.front())) << "nothing for the first half second";
  const std::string& first = boxes.front();
  EXPECT_NE(first.find("Поиск"), std::string::npos);
  EXPECT_NE(first.find("BIG.TXT"), std::string::npos);
  // The figure moves on between the first and the last screen with the box.
  auto percent = [](const std::string& s) {
    const std::size_t at = s.find("Выполнено: ");
    return at == std::string::npos ? -1 : std::stoi(s.substr(at + std::string("Выполнено: ").size()));
  };
  EXPECT_GE(percent(first), 0);
  EXPECT_GT(percent(boxes.back()), percent(first));
  EXPECT_FALSE(HasBox(term.Dump())) << "the box is gone after the search";
}

TEST_F(LongWorkTest, EscOrAClickOnCancelStopsASearchAsOneWithoutAMatch) {
  const std::string book = BigBook();
  struct TCase {
    const char* name;
    std::function<void(TMemoryTerminal&)> stop;
  } const cases[] = {
      {"Esc", [](TMemoryTerminal& t) { t.PushKey(kbEsc); }},
      // The box is 44 by 8, centred on the desktop (rows 1 to 23); its
      // button's bar from column 16 of row 5 of the box.
      {"click on Отмена",
       [](TMemoryTerminal& t) {
         t.PushClick(TPoint{18 + 17, 1 + 7 + 5});
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TBookWindow* w = OpenSlow(book, 0, 150);
    ASSERT_NE(w, nullptr);
    w->View->History.Clear();
    screens.clear();
    bool pushed = false;
    onRead = [&] {
      // Once the box shows, the user stops it.
      if (!pushed && !WithBox().empty()) {
        c.stop(term);
        pushed = true;
      }
    };
    const std::size_t readsBefore = screens.size();
    FindNeedle(w);
    onRead = nullptr;
    EXPECT_TRUE(pushed);
    EXPECT_EQ(w->View->TopLine(), 0);
    EXPECT_TRUE(w->View->SearchFailed);
    EXPECT_EQ(w->View->History.Count(), 0);
    EXPECT_LE(screens.size() - readsBefore, 8U) << "stopped soon after the box showed";
    EXPECT_FALSE(HasBox(term.Dump()));
    app.DeskTop->Destroy(w);
  }
}

TEST_F(LongWorkTest, AQuitRequestStopsTheSearch) {
  TBookWindow* w = OpenSlow(BigBook(), 0, 50);
  ASSERT_NE(w, nullptr);
  screens.clear();
  onRead = [] { RequestTermination(); };
  FindNeedle(w);
  EXPECT_EQ(w->View->TopLine(), 0);
  EXPECT_LE(screens.size(), 2U);
  EXPECT_TRUE(TerminationRequested()) << "the program still ends as asked";
}

TEST_F(LongWorkTest, ShortWorkShowsNothingNew) {
  TBookWindow* w = OpenSlow(BigBook(), 0, 10);
  ASSERT_NE(w, nullptr);
  screens.clear();
  FindNeedle(w);
  EXPECT_FALSE(w->View->SearchFailed);
  EXPECT_TRUE(WithBox().empty());
}

TEST_F(LongWorkTest, AStoppedOpenOpensNothing) {
  screens.clear();
  bool pushed = false;
  onRead = [&] {
    if (!pushed && !WithBox().empty()) {
      term.PushKey(kbEsc);
      pushed = true;
    }
  };
  const int remembered = RecentBooks.Count();
  TBookWindow* w = OpenSlow(BigBook(), 150, 0);
  onRead = nullptr;
  EXPECT_EQ(w, nullptr);
  EXPECT_TRUE(pushed);
  ASSERT_FALSE(WithBox().empty());
  EXPECT_NE(WithBox().front().find("Открытие"), std::string::npos);
  EXPECT_EQ(RecentBooks.Count(), remembered);
  EXPECT_EQ(term.Dump().find("Ошибка"), std::string::npos) << "a stopped open is no error";
  EXPECT_FALSE(HasBox(term.Dump()));
}

}  // namespace
