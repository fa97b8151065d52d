// The help compiler's language, and the program's own help source.
#include "platform/help/help_source.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "platform/text/cp866.h"

namespace {

// A failed compile is only recorded by EXPECT_TRUE and the topics are returned anyway, so a caller
// has to assert their number before it indexes them.
std::vector<THelpTopic> Compile(std::string_view src) {
  std::vector<THelpTopic> topics;
  THelpCompileError error;
  EXPECT_TRUE(CompileHelpSource(src, topics, error)) << error.Line << ": " << error.Message;
  return topics;
}

TEST(HelpSource, ParagraphsKeptLinesAndReferences) {
  const auto topics = Compile(
      "; comment\r\n"
      "\n"
      ".topic 7  recent  Прочитанные книги\n"
      "\n"
      "Первая строка\r\n"
      "и вторая {поиск:find}.  \n"
      "\n"
      "\n"
      "  F7    {Поиск:1}\n"
      "  Esc   выход   \n"
      "Текст \\{не ссылка\\} и \\\\.\n"
      "\n"
      ".topic 1 find Поиск\n"
      "Назад к {книгам:recent}.\n"
      "\n");
  ASSERT_EQ(topics.size(), 2u);
  const THelpTopic& t = topics[0];
  // The first topic refers to the second by name and by number before that topic appears, so
  // targets can be resolved only once the topics after the reference are known.
  EXPECT_EQ(t.Context, 7);
  EXPECT_EQ(t.Title, "Прочитанные книги"_866);
  ASSERT_EQ(t.Paragraphs.size(), 4u);
  // Offsets count CP866 bytes of the finished text, one per letter, after the braces and target
  // are gone. The first line and the joining space take 14 bytes and "и вторая " takes 9 more, so
  // the reference starts at 23, is 5 long and leads to context 1.
  EXPECT_EQ(t.Paragraphs[0],
            (THelpParagraph{true, std::string("Первая строка и вторая поиск."_866), {{23, 5, 1}}}));
  EXPECT_EQ(t.Paragraphs[1], (THelpParagraph{false, "", {}}));  // the blank run
  EXPECT_EQ(t.Paragraphs[2],
            (THelpParagraph{false, std::string("  F7    Поиск\n  Esc   выход"_866), {{8, 5, 1}}}));
  // The unindented line ends the kept block without a blank line between them, and the escaped
  // braces and backslash come out as plain characters.
  EXPECT_EQ(t.Paragraphs[3], (THelpParagraph{true, std::string("Текст {не ссылка} и \\."_866), {}}));
  ASSERT_EQ(topics[1].Paragraphs.size(), 1u);  // no blank at the end
  EXPECT_EQ(topics[1].Paragraphs[0].Refs, (std::vector<THelpCrossRef>{{8, 6, 7}}));
}

// A line of 0 stands for an error of the source as a whole; otherwise lines count from 1.
struct TBadSource {
  const char* source;
  int line;
  const char* message;  // a part of it
};

const TBadSource kBadSources[] = {
    {"", 0, "no topic"},
    {"; only a comment\n", 0, "no topic"},
    {"Текст\n.topic 1 a Б\n", 1, "outside"},
    {".topic x a Б\n", 1, "number"},
    {".topic 70000 a Б\n", 1, "number"},
    {".topic 1 a\n", 1, "title"},
    {".topic 1 12 Б\n", 1, "name"},
    {".topic 1 a Б\n.topic 1 b В\n", 2, "second topic for context"},
    {".topic 1 a Б\n.topic 2 a В\n", 2, "second topic named"},
    {".topic 1 a Б\nодин\n\tдва\n", 3, "tab"},
    {".topic 1 a Б\nтире — нет\n", 2, "U+2014"},
    {".topic 1 a Б\n«кавычки»\n", 2, "code page 866"},
    {".topic 1 a Б\nстрелка ◙ нет\n", 2, "code page 866"},
    {".topic 1 a Б\nбитый \xff байт\n", 2, "code page 866"},
    {".topic 1 a Б\n{ссылка:a\n", 2, "not closed"},
    {".topic 1 a Б\n{ссылка}\n", 2, "target"},
    {".topic 1 a Б\n{:a}\n", 2, "without text"},
    {".topic 1 a Б\nлишняя }\n", 2, "without its {"},
    {".topic 1 a Б\n\\x\n", 2, "backslash"},
    {".topic 1 a Б\n\n\nсм. {там:nowhere}\n", 4, "unknown topic nowhere"},
    {".topic 1 a Б\nсм. {там:5}\n", 2, "context 5"},
};

TEST(HelpSource, ErrorsNameTheirLine) {
  for (const TBadSource& b : kBadSources) {
    std::vector<THelpTopic> topics;
    THelpCompileError error;
    EXPECT_FALSE(CompileHelpSource(b.source, topics, error)) << b.source;
    EXPECT_EQ(error.Line, b.line) << b.source;
    EXPECT_NE(error.Message.find(b.message), std::string::npos) << b.source << " gave " << error.Message;
    // A failure must leave no topics behind, even when a complete topic came before the bad line.
    EXPECT_TRUE(topics.empty());
  }
}

// A file that cannot be opened gives an empty string, so callers must check the result. Binary
// mode keeps the bytes exact for the comparison with the encoded help.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class ProgramHelp : public testing::Test {
 protected:
  void SetUp() override {
    source_ = ReadFile(std::string(KP_SOURCE_DIR) + "/help/kalipson.help.txt");
    // A fatal failure here keeps the test body from running on an empty topic list.
    ASSERT_FALSE(source_.empty());
    THelpCompileError error;
    ASSERT_TRUE(CompileHelpSource(source_, topics_, error)) << "line " << error.Line << ": " << error.Message;
  }
  std::string source_;
  std::vector<THelpTopic> topics_;
};

TEST_F(ProgramHelp, CommittedHelpFileIsTheCompiledSource) {
  const std::string committed = ReadFile(std::string(KP_SOURCE_DIR) + "/books/KALIPSON.HLP");
  // After an edit of the help source: cmake --build <dir> --target update_help
  EXPECT_TRUE(committed == EncodeHelpFile(topics_)) << "books/KALIPSON.HLP is out of date";
  EXPECT_TRUE(THelpFile::FromBytes(committed).Ok());
}

TEST_F(ProgramHelp, EveryContextOfTheProgramHasAUsefulTopic) {
  // Encoding and reading back makes the checks see what a reader of the help file gets, not what
  // the compiler returned.
  const THelpFile file = THelpFile::FromBytes(EncodeHelpFile(topics_));
  ASSERT_TRUE(file.Ok());
  // This list is kept by hand: a context not named here goes unchecked.
  for (std::uint16_t context : {0, 1, 2, 3, 5, 6, 7, 8, 9, 100}) {
    const THelpTopic* t = file.GetTopic(context);
    ASSERT_NE(t, nullptr) << "context " << context;
    std::size_t text = 0, refs = 0;
    for (const THelpParagraph& p : t->Paragraphs) {
      text += p.Text.size();
      refs += p.Refs.size();
    }
    EXPECT_GT(text, 300u) << "context " << context << " says too little";
    EXPECT_GT(refs, 0u) << "context " << context << " leads nowhere";
    // The help window's text area is 46 columns wide: kept lines fit.
    for (const std::string& line : LayoutTopic(*t, 46).Lines)
      EXPECT_LE(line.size(), 46u) << "context " << context << ": " << cp866::ToUtf8(line);
  }
  // Context 4 belongs to nothing in the program.
  EXPECT_EQ(file.GetTopic(4), nullptr);
}

TEST_F(ProgramHelp, EveryTopicCanBeReachedFromTheDesktopTopic) {
  std::set<std::uint16_t> seen{0};
  std::vector<std::uint16_t> todo{0};
  const THelpFile file = THelpFile::FromBytes(EncodeHelpFile(topics_));
  // A context enters seen when it is queued, not when it is visited, so topics that refer to each
  // other are queued once and the loop ends.
  while (!todo.empty()) {
    const THelpTopic* t = file.GetTopic(todo.back());
    todo.pop_back();
    ASSERT_NE(t, nullptr);
    for (const THelpParagraph& p : t->Paragraphs)
      for (const THelpCrossRef& r : p.Refs)
        if (seen.insert(r.Target).second) todo.push_back(r.Target);
  }
  for (const THelpTopic& t : topics_) EXPECT_TRUE(seen.contains(t.Context)) << cp866::ToUtf8(t.Title);
}

}  // namespace
