// The state shared by readers that run at once: no save replaces the files
// without the lock, a save that gives up keeps its state in a pending file
// that the next run holding the lock merges, temporary files of killed saves
// go, and a link swapped in for the state directory sends nothing elsewhere.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "library/book_extras.h"
#include "library/book_lists.h"
#include "library/recent_changes.h"
#include "library/state_file.h"
#include "platform/sys/file_lock.h"
#include "platform/sys/open_directory.h"
#include "support/lock_holder.h"

namespace {

namespace fs = std::filesystem;

class StateLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLibraryTypes();
    NewRun();
    dir_ = fs::path(::testing::TempDir()) / ("kp_state_lock_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ASSERT_EQ(state_.Open(dir_.string()), 0);
    settings_.Palette = std::string(kPaletteSize, '\x1E');
    settings_.BookMasks = "*.TXT";
  }
  void TearDown() override {
    NewRun();
    fs::remove_all(dir_);
  }
  // What a new process starts with.
  static void NewRun() {
    RecentBooks.FreeAll();
    RecentLimit = 50;
    BookExtras.Clear();
    ForgetRecentChanges();
  }
  std::string LockPath() const { return (dir_ / "KALIPSON.LCK").string(); }
  std::vector<std::string> Named(std::string_view suffix) const {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(dir_)) {
      const std::string name = item.path().filename().string();
      if (name.size() >= suffix.size() &&
          name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        names.push_back(name);
    }
    return names;
  }
  // The books a new run finds, with their lines.
  std::vector<std::pair<std::string, std::int32_t>> LoadedBooks() {
    NewRun();
    TStateSettings back = settings_;
    EXPECT_EQ(LoadState(state_, back), TStateLoad::Loaded);
    std::vector<std::pair<std::string, std::int32_t>> books;
    for (const auto& r : RecentBooks) books.emplace_back(r->FileName, r->TopLine);
    return books;
  }

  fs::path dir_;
  sys::TOpenDirectory state_;
  TStateSettings settings_;
};

using TBooks = std::vector<std::pair<std::string, std::int32_t>>;

// The loss as it was found: readers quitting while another held the lock
// lost each other's books. Here one gives up and one waits; both books stay.
TEST_F(StateLockTest, TwoSavesWhileAnotherHoldsTheLockBothKeepTheirBooks) {
  TLockHolder holder(LockPath());
  ASSERT_TRUE(holder.Held());

  // The first gives up after a while: nothing is replaced, its state waits.
  RememberBook("ONE.TXT", "/books/", "", 10, nullptr);
  BookExtras.Set("/books/", "ONE.TXT", "encoding", "KOI8-R");
  std::string pending;
  EXPECT_EQ(SaveState(
                state_, settings_, [](std::int64_t waited) { return waited < 100; }, &pending),
            TStateSave::Pending);
  EXPECT_FALSE(fs::exists(dir_ / "KALIPSON.DAT")) << "replaced without the lock";
  EXPECT_EQ(Named(".pending"), std::vector<std::string>{pending});

  // The second waits as long as the holder lives, and saves once it is done.
  NewRun();
  RememberBook("TWO.TXT", "/books/", "", 20, nullptr);
  std::int64_t longest = 0;
  EXPECT_EQ(SaveState(state_, settings_,
                      [&](std::int64_t waited) {
                        longest = waited;
                        if (waited >= 300) holder.Release();
                        return true;
                      }),
            TStateSave::Saved);
  EXPECT_GE(longest, 300);
  EXPECT_TRUE(Named(".pending").empty()) << "a merged pending file stays";

  EXPECT_EQ(LoadedBooks(), (TBooks{{"TWO.TXT", 20}, {"ONE.TXT", 10}}));
  EXPECT_EQ(BookExtras.Get("/books/", "ONE.TXT", "encoding"), "KOI8-R") << "its choices came too";
}

// The next load that holds the lock merges a pending file too, over what
// the state file holds, and writes the state back before it removes it; a
// load that gives up waiting reads the files as they are and leaves it.
TEST_F(StateLockTest, ALoadMergesPendingFilesOldestFirst) {
  RememberBook("OLD.TXT", "/books/", "", 1, nullptr);
  RememberBook("BOTH.TXT", "/books/", "", 2, nullptr);
  ASSERT_EQ(SaveState(state_, settings_), TStateSave::Saved);
  {
    TLockHolder holder(LockPath());
    auto giveUp = [](std::int64_t) { return false; };
    NewRun();
    ASSERT_EQ(LoadState(state_, settings_, giveUp), TStateLoad::Loaded);
    RememberBook("BOTH.TXT", "/books/", "", 30, nullptr);
    TStateSettings first = settings_;
    first.BookMasks = "*.DOC";
    ASSERT_EQ(SaveState(state_, first, giveUp), TStateSave::Pending);
    NewRun();
    ASSERT_EQ(LoadState(state_, settings_, giveUp), TStateLoad::Loaded);
    EXPECT_EQ(RecentBooks.At(0)->TopLine, 2) << "a load without the lock merged";
    RememberBook("BOTH.TXT", "/books/", "", 40, nullptr);
    RememberBook("NEW.TXT", "/books/", "", 5, nullptr);
    TStateSettings second = settings_;
    second.BookMasks = "*.TXT;*.FB2";
    ASSERT_EQ(SaveState(state_, second, giveUp), TStateSave::Pending);
    EXPECT_EQ(Named(".pending").size(), 2U);
  }
  NewRun();
  TStateSettings back = settings_;
  ASSERT_EQ(LoadState(state_, back), TStateLoad::Loaded);
  TBooks books;
  for (const auto& r : RecentBooks) books.emplace_back(r->FileName, r->TopLine);
  EXPECT_EQ(books, (TBooks{{"NEW.TXT", 5}, {"BOTH.TXT", 40}, {"OLD.TXT", 1}}));
  EXPECT_EQ(back.BookMasks, "*.TXT;*.FB2") << "the settings of the run that ended last";
  EXPECT_TRUE(Named(".pending").empty());
  EXPECT_EQ(LoadedBooks(), books) << "the merge was written back";
}

// A pending file that is damaged (cut, or not one at all) gives nothing and
// is left where it is; the others are merged.
TEST_F(StateLockTest, ADamagedPendingFileIsLeftAlone) {
  {
    TLockHolder holder(LockPath());
    RememberBook("KEPT.TXT", "/books/", "", 9, nullptr);
    ASSERT_EQ(SaveState(state_, settings_, [](std::int64_t) { return false; }), TStateSave::Pending);
  }
  const std::string good = Named(".pending").at(0);
  std::ifstream in(dir_ / good, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<std::string> damaged = {"KALIPSON.DAT.1.pending", "KALIPSON.DAT.2.pending"};
  std::ofstream(dir_ / damaged[0], std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  std::ofstream(dir_ / damaged[1], std::ios::binary) << "not a state at all";
  EXPECT_EQ(LoadedBooks(), (TBooks{{"KEPT.TXT", 9}}));
  std::vector<std::string> left = Named(".pending");
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, damaged);
}

// A save killed half-way leaves its temporary file, named after its process:
// the next save removes it once that process is gone, and only then.
TEST_F(StateLockTest, TemporaryFilesOfKilledSavesAreRemovedByTheNext) {
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  const pid_t alive = ::fork();
  if (alive == 0) {
    ::pause();
    ::_exit(0);
  }
  const std::string gone = "KALIPSON.DAT." + std::to_string(dead) + "-0.tmp";
  const std::string goneExt = "KALIPSON.EXT." + std::to_string(dead) + "-3.tmp";
  const std::string running = "KALIPSON.DAT." + std::to_string(alive) + "-0.tmp";
  for (const std::string& name : {gone, goneExt, running, std::string("notes.1-0.tmp")})
    std::ofstream(dir_ / name) << "half";
  RememberBook("A.TXT", "/books/", "", 3, nullptr);
  EXPECT_EQ(SaveState(state_, settings_), TStateSave::Saved);
  ::kill(alive, SIGKILL);
  ::waitpid(alive, nullptr, 0);
  EXPECT_FALSE(fs::exists(dir_ / gone));
  EXPECT_FALSE(fs::exists(dir_ / goneExt));
  EXPECT_TRUE(fs::exists(dir_ / running)) << "a save still running keeps its file";
  EXPECT_TRUE(fs::exists(dir_ / "notes.1-0.tmp")) << "not a file of the state";
}

// The directory is held by its descriptor: a link put in place of its path
// after it was opened (by someone who may write to a directory above it)
// sends no file of the state to the link's target.
TEST_F(StateLockTest, ALinkSwappedInForTheDirectorySendsNothingElsewhere) {
  const fs::path moved = dir_.string() + ".moved";
  const fs::path other = dir_.string() + ".other";
  fs::remove_all(moved);
  fs::remove_all(other);
  fs::create_directories(other);
  fs::rename(dir_, moved);
  fs::create_directory_symlink(other, dir_);
  RememberBook("A.TXT", "/books/", "", 3, nullptr);
  EXPECT_EQ(SaveState(state_, settings_), TStateSave::Saved);
  EXPECT_TRUE(fs::is_empty(other)) << "the state went through the link";
  EXPECT_TRUE(fs::is_regular_file(moved / "KALIPSON.DAT"));
  fs::remove(dir_);
  fs::rename(moved, dir_);
  fs::remove_all(other);
}

}  // namespace
