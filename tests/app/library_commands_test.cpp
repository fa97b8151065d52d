// The library commands of the menus: the remembered books (F4) open the book
// a record stands for.
#include "app/library_commands.h"

#include "app_fixture.h"

namespace {

using LibraryCommandsTest = AppTest;

// Two long names that give one generated short name: the second to come
// takes it over only when it sorts first.
constexpr const char* k243 = "Book volume 243.txt";
constexpr const char* k687 = "Book volume 687.txt";

// A neighbour arrives in the directory of a remembered book while the
// program runs: F4 still opens the remembered book, at its line.
TEST_F(LibraryCommandsTest, ARememberedBookOpensByItsRealNameAfterANeighbourTookItsShortName) {
  Book("A.TXT", 5);
  dir.MakeDir("far");
  dir.Write(std::string("far/") + k687, Lines("687", 80));
  Start({dir.Of("far") + "/" + k687});
  ASSERT_EQ(Windows().size(), 1u);
  Windows()[0]->View->ScrollToLine(40);
  Close(Windows()[0]);
  app.reset();
  ResetLists();

  Script({{{kbF4}}, {{kbEnter}}});
  Start();
  ASSERT_TRUE(Windows().empty());
  dir.Write(std::string("far/") + k243, Lines("243", 80));
  app->Run();
  ASSERT_EQ(Windows().size(), 1u);
  TBookWindow* w = Windows()[0];
  EXPECT_EQ(sys::ResolvePath(w->Directory + w->FileName), dir.Of("far") + "/" + k687);
  EXPECT_EQ(w->View->TopLine(), 40);
}

}  // namespace
