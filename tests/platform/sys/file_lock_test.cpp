// The advisory lock between processes that share a state directory.
#include "platform/sys/file_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sys/scratch_dir.h"
#include "support/lock_holder.h"

namespace {

namespace fs = std::filesystem;

TEST(FileLock, KeepsASecondProcessOutUntilReleased) {
  TScratchDir dir;
  const std::string path = dir.Of("KALIPSON.LCK");
  TLockHolder child(path);
  ASSERT_TRUE(child.Held());
  {
    sys::TFileLock lock(path, 50);
    EXPECT_FALSE(lock.Held()) << "two processes held the lock at once";
  }
  child.Release();
  sys::TFileLock lock(path, 50);
  EXPECT_TRUE(lock.Held());
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600U);
}

// A save may call helpers that take the same lock; within one process that
// must not wait for itself, and the lock lasts as long as the outer hold.
TEST(FileLock, IsReentrantWithinOneProcess) {
  TScratchDir dir;
  const std::string path = dir.Of("KALIPSON.LCK");
  {
    sys::TFileLock outer(path, 50);
    ASSERT_TRUE(outer.Held());
    {
      sys::TFileLock inner(path, 50);
      EXPECT_TRUE(inner.Held());
    }
    TLockHolder child(path);
    EXPECT_FALSE(child.Held()) << "the inner hold released the outer one";
  }
  TLockHolder child(path);
  EXPECT_TRUE(child.Held());
}

// What sits at the lock file's name is never opened through a link nor
// waited on: the caller is told it has no lock, and nothing is created.
TEST(FileLock, NoLockThroughALinkADirectoryOrAFifo) {
  TScratchDir dir, other;
  fs::create_symlink(other.Of("made-through-link"), dir.Of("dangling.LCK"));
  other.Write("victim", "words");
  fs::create_symlink(other.Of("victim"), dir.Of("link.LCK"));
  dir.MakeDir("dir.LCK");
  ASSERT_TRUE(dir.MakeFifo("fifo.LCK"));
  for (const char* name : {"dangling.LCK", "link.LCK", "dir.LCK", "fifo.LCK"}) {
    SCOPED_TRACE(name);
    sys::TFileLock lock(dir.Of(name), 50);
    EXPECT_FALSE(lock.Held());
  }
  EXPECT_FALSE(fs::exists(other.Of("made-through-link")));
  EXPECT_EQ(fs::file_size(other.Of("victim")), 5U);
}

}  // namespace
