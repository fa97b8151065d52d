/*
 * Tests the heap account, the clock, the program's own path and the choice of directory for state
 * files. All of them rest on state shared by the whole process: the heap limit, the clock source
 * and the environment variables. Whatever a test changes there has to be put back, by the
 * fixture's TearDown or by the test itself, or later tests in the same program would see it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/sys/clock.h"
#include "platform/sys/heap.h"
#include "platform/sys/program_path.h"
#include "platform/sys/scratch_dir.h"
#include "support/unprivileged.h"

namespace {

class Heap : public ::testing::Test {
 protected:
  // Tests here set limits as low as 0; this runs even after a failed assertion, so such a limit
  // does not stay for the next test.
  void TearDown() override { sys::SetHeapLimit(-1); }
};

TEST_F(Heap, CountsEveryFormOfNewAndDelete) {
  // Direct calls, since the compiler may drop a new-expression it can see through.
  struct TForm {
    const char* name;
    // The make and drop of one row must be matching forms: freeing over-aligned memory with a
    // plain delete is undefined behaviour. The lambdas capture nothing, so they convert to these
    // plain pointers.
    void* (*make)(std::size_t);
    void (*drop)(void*, std::size_t);
  };
  const TForm forms[] = {
      {"plain", [](std::size_t n) { return ::operator new(n); },
       [](void* p, std::size_t) { ::operator delete(p); }},
      {"array", [](std::size_t n) { return ::operator new[](n); },
       [](void* p, std::size_t) { ::operator delete[](p); }},
      {"sized", [](std::size_t n) { return ::operator new(n); },
       [](void* p, std::size_t n) { ::operator delete(p, n); }},
      {"aligned", [](std::size_t n) { return ::operator new (n, std::align_val_t{256}); },
       [](void* p, std::size_t n) { ::operator delete (p, n, std::align_val_t{256}); }},
      {"aligned array", [](std::size_t n) { return ::operator new[](n, std::align_val_t{4096}); },
       [](void* p, std::size_t) { ::operator delete[](p, std::align_val_t{4096}); }},
      {"nothrow", [](std::size_t n) { return ::operator new(n, std::nothrow); },
       [](void* p, std::size_t) { ::operator delete(p, std::nothrow); }},
  };
  for (const auto& f : forms) {
    // All three readings are taken before the first EXPECT, since the checks may allocate memory
    // of their own and shift the count.
    const std::int64_t before = sys::HeapInUse();
    void* p = f.make(100000);
    const std::int64_t during = sys::HeapInUse();
    f.drop(p, 100000);
    const std::int64_t after = sys::HeapInUse();
    // A block may be counted at more than the size asked for, hence "at least" here, but freeing
    // it must bring the count back exactly.
    EXPECT_GE(during - before, 100000) << f.name;
    EXPECT_EQ(after, before) << f.name;
  }
}

TEST_F(Heap, FreeIsLimitMinusUseNeverNegative) {
  EXPECT_GT(sys::HeapLimit(), 0);
  EXPECT_LE(sys::HeapLimit(), sys::kHeapLimitMax);
  // With the limit one million above the current use, free space starts near 1000000; the lower
  // bound of 900000 leaves room for small allocations made in between.
  sys::SetHeapLimit(sys::HeapInUse() + 1000000);
  std::int64_t free = sys::HeapFree();
  EXPECT_LE(free, 1000000);
  EXPECT_GT(free, 900000);
  EXPECT_EQ(sys::HeapLargestBlock(), sys::HeapFree());
  EXPECT_FALSE(sys::LowMemory());

  void* block = ::operator new(200000);
  EXPECT_LE(sys::HeapFree(), free - 200000);
  ::operator delete(block);

  sys::SetHeapLimit(sys::HeapInUse() + sys::kSafetyPool / 2);
  EXPECT_TRUE(sys::LowMemory());
  // Use is now above the limit, so the plain difference would be negative; it is reported as 0.
  sys::SetHeapLimit(0);
  EXPECT_EQ(sys::HeapFree(), 0);
  EXPECT_EQ(sys::HeapLargestBlock(), 0);
  // The account only reports: allocating past the limit still works.
  void* more = ::operator new(100000);
  EXPECT_NE(more, nullptr);
  ::operator delete(more);
  // A limit of 2 to the power 40 is cut down to kHeapLimitMax.
  sys::SetHeapLimit(std::int64_t{1} << 40);
  EXPECT_EQ(sys::HeapLimit(), sys::kHeapLimitMax);
}

// SetClockSource is given a plain function, which cannot capture anything, so the time to return
// is passed through this variable.
sys::TTimeOfDay fixedTime;
sys::TTimeOfDay Fixed() { return fixedTime; }

TEST(Clock, ReplaceableSource) {
  for (sys::TTimeOfDay t : {sys::TTimeOfDay{0, 0, 0, 0}, sys::TTimeOfDay{23, 59, 59, 99}}) {
    fixedTime = t;
    sys::SetClockSource(Fixed);
    sys::TTimeOfDay got = sys::GetTimeOfDay();
    EXPECT_EQ(got.Hour, t.Hour);
    EXPECT_EQ(got.Minute, t.Minute);
    EXPECT_EQ(got.Second, t.Second);
    EXPECT_EQ(got.Hundredths, t.Hundredths);
  }
  sys::SetClockSource(nullptr);
  sys::TTimeOfDay now = sys::GetTimeOfDay();
  EXPECT_LT(now.Hour, 24);
  EXPECT_LT(now.Minute, 60);
  EXPECT_LT(now.Second, 60);
  EXPECT_LT(now.Hundredths, 100);
}

TEST(ProgramPath, IsTheRealPathOfTheTestProgram) {
  std::string path = sys::ProgramPath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_EQ(path.substr(path.rfind('/') + 1), "sys_tests");
}

class StateDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied before setenv, which may invalidate the pointer from getenv. hadXdg
    // keeps an unset variable apart from one set to an empty string.
    if (const char* x = std::getenv("XDG_STATE_HOME")) saved = x, hadXdg = true;
    ::setenv("XDG_STATE_HOME", state.Path().c_str(), 1);
  }
  void TearDown() override {
    if (hadXdg) {
      ::setenv("XDG_STATE_HOME", saved.c_str(), 1);
    } else {
      ::unsetenv("XDG_STATE_HOME");
    }
  }
  TScratchDir program, state;
  std::string saved;
  bool hadXdg = false;
};

TEST_F(StateDir, ProgramDirectoryWhenWritable) {
  EXPECT_EQ(sys::StateFileDirectory(program.Path()), program.Path());
}

TEST_F(StateDir, UserStateDirectoryOtherwise) {
  // A directory that does not exist stands for one the program may not write.
  EXPECT_EQ(sys::StateFileDirectory(program.Of("gone")), state.Of("kalipson"));
  EXPECT_TRUE(std::filesystem::is_directory(state.Of("kalipson")));
  // Mode bits do not stop a privileged user from writing, so the call below is made through
  // unprivileged::Run and its answer comes back as strings.
  std::filesystem::permissions(program.Path(),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const unprivileged::TRun run = unprivileged::Run({program.Path(), state.Path()}, [&] {
    return std::vector<std::string>{sys::StateFileDirectory(program.Path())};
  });
  KP_SKIP_WHEN_NO_OTHER_USER(run);
  ASSERT_EQ(run.Error, "");
  EXPECT_EQ(run.Values, std::vector<std::string>{state.Of("kalipson")});
}

TEST_F(StateDir, HomeWhenNoStateHome) {
  ::unsetenv("XDG_STATE_HOME");
  const char* oldHome = std::getenv("HOME");
  const std::string home = oldHome != nullptr ? oldHome : "";
  ::setenv("HOME", state.Path().c_str(), 1);
  // With no program directory and no XDG_STATE_HOME, the choice falls to .local/state under HOME.
  EXPECT_EQ(sys::StateFileDirectory(""), state.Of(".local/state/kalipson"));
  if (home.empty()) {
    ::unsetenv("HOME");
  } else {
    ::setenv("HOME", home.c_str(), 1);
  }
}

}  // namespace
