// The state file under hostile conditions: a disk that fills up, a path that
// is a directory or a FIFO, lists at their largest, long directories, and
// every input the fuzzer keeps. Whatever happens, the reader's books and
// bookmarks either reach the new file or stay in the old one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "library/book_lists.h"
#include "library/state_file.h"
#include "platform/stream/stream.h"
#include "platform/text/cp866.h"

namespace {

namespace fs = std::filesystem;

class RobustStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLibraryTypes();
    RecentLimit = 50;
    RecentBooks = TBookList(50, 5);
    dir_ = fs::path(::testing::TempDir()) / ("kp_robust_state_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "KALIPSON.DAT").string();
    settings_.Palette = std::string(kPaletteSize, '\x1E');
    settings_.BookMasks = "*.TXT";
  }
  void TearDown() override {
    RecentBooks.FreeAll();
    RecentLimit = 50;
    fs::remove_all(dir_);
  }
  std::string ReadFile() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // One remembered book with one bookmark, saved: what must survive.
  std::string SaveOneBook() {
    auto marks = std::make_shared<TBookmarkList>();
    marks->Insert(std::make_unique<TBookmark>(417, "Бородино"_866));
    RememberBook("WAR.TXT", "/books/", "Война и мир"_866, 400, marks);
    EXPECT_TRUE(SaveState(path_, settings_));
    return ReadFile();
  }
  void ExpectTheOneBook() const {
    ASSERT_EQ(RecentBooks.Count(), 1);
    const TBookRecord* book = RecentBooks.At(0);
    EXPECT_EQ(book->FileName, "WAR.TXT");
    EXPECT_EQ(book->TopLine, 400);
    ASSERT_EQ(book->Bookmarks->Count(), 1);
    EXPECT_EQ(book->Bookmarks->At(0)->Line, 417);
    EXPECT_EQ(book->Bookmarks->At(0)->Name, "Бородино"_866);
  }

  fs::path dir_;
  std::string path_;
  TStateSettings settings_;
};

TEST_F(RobustStateTest, AFullDiskKeepsTheOldFileAndItsBookmarks) {
  const std::string old = SaveOneBook();
  RememberBook("OTHER.TXT", "/books/", "", 0, nullptr);
  // In a child whose file-size limit stops the write half-way, as a full
  // disk would.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64, 64};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(SaveState(path_, settings_) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a cut save was reported as done";
  EXPECT_EQ(ReadFile(), old);
  for (const auto& item : fs::directory_iterator(dir_))  // nothing half-made stays
    EXPECT_TRUE(item.path().filename() == "KALIPSON.DAT" || item.path().filename() == "KALIPSON.LCK")
        << item.path();

  RecentBooks = TBookList(50, 5);
  TStateSettings back;
  ASSERT_EQ(LoadState(path_, back), TStateLoad::Loaded);
  ExpectTheOneBook();
}

// The attack as it was found: a link at the old temporary name and one at
// the state file itself. One save must leave the linked file as it was.
TEST_F(RobustStateTest, ASaveNeverWritesThroughALinkBesideTheState) {
  const fs::path victim = dir_ / "victim.txt";
  std::ofstream(victim) << "mine";
  for (const std::string& name : {path_ + ".new", path_, StateLockName(path_)})
    fs::create_symlink(victim, name);
  RememberBook("WAR.TXT", "/books/", "", 7, nullptr);
  ASSERT_TRUE(SaveState(path_, settings_));
  std::ifstream in(victim);
  std::string words;
  in >> words;
  EXPECT_EQ(words, "mine");
  EXPECT_FALSE(fs::is_symlink(path_));
  RecentBooks = TBookList(50, 5);
  TStateSettings back;
  ASSERT_EQ(LoadState(path_, back), TStateLoad::Loaded);
  EXPECT_EQ(RecentBooks.Count(), 1);
}

TEST_F(RobustStateTest, AStateFileThatIsADirectoryIsNeitherReadNorReplaced) {
  fs::create_directory(path_);
  fs::create_directory(path_ + "/inside");
  TStateSettings s = settings_;
  EXPECT_EQ(LoadState(path_, s), TStateLoad::Missing);
  EXPECT_EQ(s.BookMasks, "*.TXT;*.FB2;*.FB2.ZIP;*.EPUB");  // the first-run defaults
  RememberBook("WAR.TXT", "/books/", "", 7, nullptr);
  EXPECT_FALSE(SaveState(path_, s));
  EXPECT_TRUE(fs::is_directory(path_ + "/inside"));
  // Nothing half-made stays; the run's state waits in a pending file.
  std::vector<std::string> pending;
  for (const auto& item : fs::directory_iterator(dir_)) {
    const std::string name = item.path().filename().string();
    if (name.size() > 8 && name.substr(name.size() - 8) == ".pending") {
      pending.push_back(name);
    } else {
      EXPECT_TRUE(name == "KALIPSON.DAT" || name == "KALIPSON.LCK") << name;
    }
  }
  EXPECT_EQ(pending.size(), 1U);
  EXPECT_EQ(RecentBooks.Count(), 1);  // the list in memory is untouched

  // With the directory gone, the next load takes the book from it, and it
  // goes once it is in the state file.
  fs::remove_all(path_);
  RecentBooks = TBookList(50, 5);
  TStateSettings back = settings_;
  EXPECT_EQ(LoadState(path_, back), TStateLoad::Loaded);
  ASSERT_EQ(RecentBooks.Count(), 1);
  EXPECT_EQ(RecentBooks.At(0)->TopLine, 7);
  EXPECT_TRUE(fs::is_regular_file(path_));
  for (const std::string& name : pending) EXPECT_FALSE(fs::exists(dir_ / name)) << name;
}

TEST_F(RobustStateTest, AStateFileThatIsAFifoNeverBlocks) {
  ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
  // Should the load block in the FIFO's open or read, a writer comes after a
  // while and lets it go, so the test fails instead of hanging.
  std::atomic<bool> done{false};
  std::atomic<bool> rescued{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 300 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done) return;
    rescued = true;
    int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  });
  TStateSettings s = settings_;
  const TStateLoad result = LoadState(path_, s);
  done = true;
  watchdog.join();
  EXPECT_FALSE(rescued) << "loading a FIFO blocked";
  EXPECT_NE(result, TStateLoad::Loaded);
  EXPECT_EQ(RecentBooks.Count(), 0);

  // Saving puts a real file in the FIFO's place.
  RememberBook("WAR.TXT", "/books/", "", 3, nullptr);
  ASSERT_TRUE(SaveState(path_, settings_));
  EXPECT_TRUE(fs::is_regular_file(path_));
}

TEST_F(RobustStateTest, TenThousandBooksAndTenThousandBookmarksSurviveSaveAndLoad) {
  RecentLimit = 10000;
  settings_.RecentLimit = 10000;
  auto nameOf = [](int i) {
    return std::string("Закладка "_866) + std::to_string(i) + std::string(200, 'x');
  };
  auto marks = std::make_shared<TBookmarkList>();
  for (int i = 0; i < 10000; ++i) marks->Insert(std::make_unique<TBookmark>(i * 3, nameOf(i)));
  for (int i = 0; i < 10000; ++i) RememberBook("B" + std::to_string(i) + ".TXT", "/b/", "", i, nullptr);
  RememberBook("BIG.TXT", "/b/", "", 12345, marks);  // the oldest record goes
  ASSERT_EQ(RecentBooks.Count(), 10000);
  ASSERT_TRUE(SaveState(path_, settings_));

  RecentBooks = TBookList(50, 5);
  TStateSettings back;
  ASSERT_EQ(LoadState(path_, back), TStateLoad::Loaded);
  EXPECT_EQ(back.RecentLimit, 10000);
  ASSERT_EQ(RecentBooks.Count(), 10000);
  const TBookRecord* big = RecentBooks.At(0);
  EXPECT_EQ(big->FileName, "BIG.TXT");
  EXPECT_EQ(big->TopLine, 12345);
  ASSERT_EQ(big->Bookmarks->Count(), 10000);
  for (int i : {0, 1, 5000, 9999}) {
    EXPECT_EQ(big->Bookmarks->At(i)->Line, i * 3);
    EXPECT_EQ(big->Bookmarks->At(i)->Name, nameOf(i));
  }
  EXPECT_EQ(RecentBooks.At(1)->FileName, "B9999.TXT");
  EXPECT_EQ(RecentBooks.At(9999)->FileName, "B1.TXT");
}

TEST_F(RobustStateTest, ADirectoryOf255BytesIsKeptWhole) {
  // A real directory of that length, so the book is found again.
  std::string deep = dir_.string();
  while (deep.size() < 254) deep += "/" + std::string(std::min<std::size_t>(60, 253 - deep.size()), 'd');
  deep.resize(254);
  fs::create_directories(deep);
  deep += "/";
  ASSERT_EQ(deep.size(), 255U);
  std::ofstream(deep + "WAR.TXT") << "text\r\n";
  RememberBook("WAR.TXT", deep, "", 9, nullptr);
  ASSERT_TRUE(SaveState(path_, settings_));
  RecentBooks = TBookList(50, 5);
  TStateSettings back;
  ASSERT_EQ(LoadState(path_, back), TStateLoad::Loaded);
  ASSERT_EQ(RecentBooks.Count(), 1);
  EXPECT_EQ(RecentBooks.At(0)->Directory, deep);
  EXPECT_TRUE(RecentBooks.At(0)->Exists);
}

// Every state file the fuzzer keeps (the seeds and the inputs that once
// failed) loads without harm and leaves a list that saves and loads again.
TEST_F(RobustStateTest, EveryKeptFuzzInputLoadsSafely) {
  const fs::path corpus = fs::path(KP_SOURCE_DIR) / "fuzz" / "corpus" / "state_file";
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no fuzz corpus in " << corpus;
  int files = 0;
  for (const auto& item : fs::directory_iterator(corpus)) {
    SCOPED_TRACE(item.path().filename().string());
    ++files;
    RecentBooks = TBookList(50, 5);
    TStateSettings s = settings_;
    // A copy, so that nothing is made beside the kept inputs.
    const fs::path input = dir_ / "input.DAT";
    fs::copy_file(item.path(), input, fs::copy_options::overwrite_existing);
    LoadState(input.string(), s);
    EXPECT_LE(s.Palette.size(), kPaletteSize);
    EXPECT_LE(s.History.size(), kHistorySize);
    for (int i = 0; i < RecentBooks.Count(); ++i) {
      ASSERT_NE(RecentBooks.At(i), nullptr);
      ASSERT_NE(RecentBooks.At(i)->Bookmarks, nullptr);
    }
    const int count = RecentBooks.Count();
    fs::remove(path_);  // each input is a run of its own, with nothing to merge
    ASSERT_TRUE(SaveState(path_, s));
    RecentBooks = TBookList(50, 5);
    TStateSettings again;
    EXPECT_EQ(LoadState(path_, again), TStateLoad::Loaded);
    EXPECT_EQ(RecentBooks.Count(), count);
  }
  EXPECT_GT(files, 0);
}

TEST_F(RobustStateTest, TheKeptStateSeedIsAWholeFile) {
  const fs::path seed = fs::path(KP_SOURCE_DIR) / "fuzz" / "corpus" / "state_file" / "two_books";
  if (!fs::exists(seed)) GTEST_SKIP() << "no fuzz corpus";
  TStateSettings s = settings_;
  fs::copy_file(seed, path_);
  ASSERT_EQ(LoadState(path_, s), TStateLoad::Loaded);
  ASSERT_EQ(RecentBooks.Count(), 2);
  EXPECT_EQ(RecentBooks.At(0)->Bookmarks->Count(), 2);
  EXPECT_EQ(RecentBooks.At(0)->Bookmarks->At(1)->Name, "Бородино"_866);
}

// A state file of these records (directory, name, line), built by hand as
// a crafted file would be.
std::string CraftedState(const std::vector<std::tuple<std::string, std::string, int>>& records) {
  TMemoryStream s;
  s.PutString(kStateSignature);
  s.PutString(std::string(kPaletteSize, '\x1E'));
  s.PutString("*.КНГ");
  s.PutString("");
  s.WriteInt16(50);
  for (int i = 0; i < 3; ++i) s.WriteUInt8(1);
  s.WriteInt16(0);
  s.WriteUInt16(kBookListType);
  s.WriteInt16(static_cast<std::int16_t>(records.size()));
  s.WriteInt16(static_cast<std::int16_t>(records.size()));
  s.WriteInt16(5);
  for (const auto& [dir, name, line] : records) {
    s.WriteUInt16(kBookRecordType);
    s.PutString(name);
    s.PutString(dir);
    s.PutString("");
    s.WriteInt32(line);
    s.WriteUInt16(0);
  }
  s.WriteUInt16(0);
  return s.Data;
}

TEST_F(RobustStateTest, OfTwoRecordsOfOneBookTheFirstIsKept) {
  std::ofstream(path_, std::ios::binary) << CraftedState({{"/d/", "A.TXT", 1},
                                                          {"/d/", "B.TXT", 2},
                                                          {"/d/", "A.TXT", 3},
                                                          {"/e/", "A.TXT", 4},
                                                          {"/d/", "A.TXT", 5}});
  TStateSettings s = settings_;
  ASSERT_EQ(LoadState(path_, s), TStateLoad::Loaded);
  std::vector<std::pair<std::string, int>> books;
  for (const auto& r : RecentBooks) books.emplace_back(r->Directory + r->FileName, r->TopLine);
  EXPECT_EQ(books,
            (std::vector<std::pair<std::string, int>>{{"/d/A.TXT", 1}, {"/d/B.TXT", 2}, {"/e/A.TXT", 4}}));
}

// More books than the largest limit, or a file no save of this program
// comes near: damaged, so the list made at start-up stays, what came before
// the list is used, and the first save keeps the file as the backup.
TEST_F(RobustStateTest, TooManyBooksOrTooLargeAFileIsDamagedAndKeptAside) {
  std::vector<std::tuple<std::string, std::string, int>> many;
  many.reserve(kMaxRecentBooks + 1);
  for (int i = 0; i <= kMaxRecentBooks; ++i) many.emplace_back("/d/", "B" + std::to_string(i) + ".TXT", i);
  struct TCase {
    const char* Name;
    std::string Bytes;
    std::int64_t Size;  // the file is made this long (sparse) when larger than its bytes
  };
  const TCase cases[] = {
      {"10,001 books", CraftedState(many), 0},
      {"65 MB", CraftedState({{"/d/", "A.TXT", 1}}), kMaxStateFileSize + 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove(dir_ / "KALIPSON.BAK");
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << c.Bytes;
    if (c.Size > 0) fs::resize_file(path_, static_cast<std::uintmax_t>(c.Size));
    const std::uintmax_t size = fs::file_size(path_);
    RecentBooks = TBookList(50, 5);
    TStateSettings s = settings_;
    ASSERT_EQ(LoadState(path_, s), TStateLoad::Damaged);
    EXPECT_EQ(s.BookMasks, "*.КНГ");
    EXPECT_EQ(RecentBooks.Count(), 0);

    RememberBook("WAR.TXT", "/books/", "", 7, nullptr);
    ASSERT_TRUE(SaveState(path_, s));
    EXPECT_EQ(fs::file_size(dir_ / "KALIPSON.BAK"), size);
    RecentBooks = TBookList(50, 5);
    TStateSettings back;
    ASSERT_EQ(LoadState(path_, back), TStateLoad::Loaded);
    ASSERT_EQ(RecentBooks.Count(), 1);
    EXPECT_EQ(RecentBooks.At(0)->FileName, "WAR.TXT");
  }
}

// Bookmarks of one letter cost some eight times their bytes in memory: a
// file of them is damaged, while a file of the same size with ordinary names
// loads whole.
TEST_F(RobustStateTest, AFileThatWouldFillTheMemoryIsDamaged) {
  struct TCase {
    const char* Name;
    int Bookmarks;
    std::size_t NameLength;
    TStateLoad Expected;
  };
  const TCase cases[] = {
      {"one-letter names", 1000, 1, TStateLoad::Damaged},
      {"ordinary names", 220, 30, TStateLoad::Loaded},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    RecentBooks = TBookList(50, 5);
    for (int b = 0; b < 1000; ++b) {
      auto marks = std::make_shared<TBookmarkList>();
      for (int m = 0; m < c.Bookmarks; ++m)
        marks->Insert(std::make_unique<TBookmark>(m, std::string(c.NameLength, 'a')));
      RecentBooks.Insert(
          std::make_unique<TBookRecord>("B" + std::to_string(b) + ".TXT", "/d/", "", b, marks));
    }
    fs::remove(path_);
    ASSERT_TRUE(SaveState(path_, settings_));
    ASSERT_GT(fs::file_size(path_), 7U << 20);
    RecentBooks = TBookList(50, 5);
    TStateSettings s = settings_;
    EXPECT_EQ(LoadState(path_, s), c.Expected);
    EXPECT_EQ(RecentBooks.Count(), c.Expected == TStateLoad::Loaded ? 1000 : 0);
  }
}

// The largest list there may be still loads.
TEST_F(RobustStateTest, TenThousandBooksAreNoDamage) {
  std::vector<std::tuple<std::string, std::string, int>> books;
  books.reserve(kMaxRecentBooks);
  for (int i = 0; i < kMaxRecentBooks; ++i) books.emplace_back("/d/", "B" + std::to_string(i) + ".TXT", i);
  std::ofstream(path_, std::ios::binary) << CraftedState(books);
  TStateSettings s = settings_;
  ASSERT_EQ(LoadState(path_, s), TStateLoad::Loaded);
  EXPECT_EQ(RecentBooks.Count(), kMaxRecentBooks);
}

// Two real processes save at the same moment, again and again, while a
// third keeps loading: every load finds a whole file, no save fails, and the
// last file holds every book of both.
TEST_F(RobustStateTest, TwoInstancesSavingAtOnceKeepEachOthersBooks) {
  constexpr int kRounds = 100;
  RecentLimit = 10000;
  settings_.RecentLimit = 10000;
  ASSERT_TRUE(SaveState(path_, settings_));
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = ::fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] != 0) continue;
    char go = 0;
    if (::read(start[0], &go, 1) != 1) ::_exit(2);
    for (int i = 0; i < kRounds; ++i) {
      RecentBooks = TBookList(50, 5);
      TStateSettings s = settings_;
      if (LoadState(path_, s) != TStateLoad::Loaded) ::_exit(3);
      RememberBook("W" + std::to_string(w) + "_" + std::to_string(i) + ".TXT", "/d/", "", i, nullptr);
      if (!SaveState(path_, s)) ::_exit(4);
    }
    ::_exit(0);
  }
  ASSERT_EQ(::write(start[1], "gg", 2), 2);
  int loads = 0;
  int bad = 0;
  int running = 2;
  while (running > 0) {
    TStateSettings s = settings_;
    if (LoadState(path_, s) != TStateLoad::Loaded) ++bad;
    ++loads;
    // Room between the loads, so that the writers meet each other.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    for (pid_t& pid : writers) {
      int status = 0;
      if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer ended with " << status;
        pid = 0;
        --running;
      }
    }
  }
  ::close(start[0]);
  ::close(start[1]);
  EXPECT_EQ(bad, 0) << "of " << loads << " loads during the saves";

  RecentBooks = TBookList(50, 5);
  TStateSettings back;
  ASSERT_EQ(LoadState(path_, back), TStateLoad::Loaded);
  std::set<std::string> names;
  for (const auto& r : RecentBooks) {
    EXPECT_EQ(std::to_string(r->TopLine), r->FileName.substr(3, r->FileName.size() - 7));
    names.insert(r->FileName);
  }
  EXPECT_EQ(names.size(), 2U * kRounds);
}

}  // namespace
