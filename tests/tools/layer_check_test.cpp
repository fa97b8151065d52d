// The include checker on small source trees written for each case.
#include "layers/layer_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sys/scratch_dir.h"

namespace {

// One source file of a case's tree: its path from the tree's root, with forward slashes, and its
// whole text. Both point at string literals, so copies are cheap and nothing is owned.
struct TFile {
  const char* Path;
  const char* Text;
};

struct TLayerCase {
  // Becomes part of the test's name, so it must be unique among the cases and use only characters
  // GoogleTest accepts there, such as letters and digits.
  const char* Name;
  std::vector<TFile> Files;
  // Compared as a sequence, so the order matters as well as the places. An empty list means the
  // tree must pass without a fault.
  std::vector<std::string> Faults;  // "FILE:LINE" of each expected fault
  // GoogleTest finds this by argument lookup and prints the case by its name instead of as raw
  // bytes.
  friend void PrintTo(const TLayerCase& c, std::ostream* os) { *os << c.Name; }
};

// Reduces faults to file and line, keeping their order, so the wording of a message can change
// without breaking the cases.
std::vector<std::string> FaultPlaces(const std::vector<TLayerFault>& faults) {
  std::vector<std::string> places;
  places.reserve(faults.size());
  for (const auto& fault : faults) places.push_back(fault.File + ":" + std::to_string(fault.Line));
  return places;
}

class LayerCheck : public testing::TestWithParam<TLayerCase> {};

// Writes the case's files into a scratch directory of its own, runs the checker over them and
// compares the places. The check is then repeated with another spelling of the root.
TEST_P(LayerCheck, FindsEveryIncludeThatRunsUpwards) {
  TScratchDir root;
  for (const auto& file : GetParam().Files) {
    const std::filesystem::path path = std::filesystem::path(root.Path()) / file.Path;
    // The parent directories are made first, as the files lie several levels deep in a directory
    // that starts without them.
    std::filesystem::create_directories(path.parent_path());
    root.Write(file.Path, file.Text);
  }
  const auto faults = CheckLayers(root.Path());
  EXPECT_EQ(FaultPlaces(faults), GetParam().Faults);
  // The text is left open, but each fault must say something.
  for (const auto& fault : faults) EXPECT_FALSE(fault.Message.empty());
  // The same tree named by a relative path, as "kp_layers ." does.
  const std::filesystem::path relative = std::filesystem::relative(root.Path()) / ".";
  // The expected places are the same strings as before, so the reported paths must start at the
  // tree's root however the root itself is spelt.
  EXPECT_EQ(FaultPlaces(CheckLayers(relative)), GetParam().Faults);
}

const TFile kUtilHeader{"src/util/text.h", "#pragma once\n"};
// Includes a system header from inside platform/sys, where that is allowed, so the cases that
// share this file expect no fault from it.
const TFile kSysHeader{"src/platform/sys/file.h", "#pragma once\n#include <unistd.h>\n"};

INSTANTIATE_TEST_SUITE_P(
    Trees, LayerCheck,
    testing::Values(
        TLayerCase{
            "DownwardsAndBesideAreFine",
            {kUtilHeader,
             kSysHeader,
             {"src/library/list.h", "#pragma once\n"},
             {"src/library/list.cpp",
              "#include \"list.h\"\n#include <vector>\n#include \"util/text.h\"\n"
              "#include \"platform/sys/file.h\"\n#include \"commands/ids.h\"\n"},
             {"src/commands/ids.h", "#include \"platform/views/commands.h\"\n"},
             {"src/app/main/main.cpp", "#include \"app/reader.h\"\n  #  include \"viewer/pager.h\"\n"}},
            {}},
        TLayerCase{"LibraryIncludesApp",
                   {{"src/library/list.cpp", "#include <string>\n\n#include \"app/commands.h\"\n"}},
                   {"src/library/list.cpp:3"}},
        TLayerCase{"RelativePathUpwards",
                   {{"src/app/reader.h", "#pragma once\n"},
                    {"src/viewer/pager.cpp", "#include \"../app/reader.h\"\n"}},
                   {"src/viewer/pager.cpp:1"}},
        TLayerCase{"InsideThePlatform",
                   {{"src/platform/views/view.cpp",
                     "#include \"platform/screen/cells.h\"\n#include \"platform/dialogs/button.h\"\n"},
                    {"src/platform/sys/file.cpp", "#include \"platform/stream/stream.h\"\n"}},
                   {"src/platform/sys/file.cpp:1", "src/platform/views/view.cpp:2"}},
        TLayerCase{"CommandsSitBelowLibrary",
                   {{"src/commands/ids.h", "#include \"library/list.h\"\n"},
                    {"src/util/text.cpp", "#include \"commands/ids.h\"\n"}},
                   {"src/commands/ids.h:1", "src/util/text.cpp:1"}},
        TLayerCase{"SystemHeadersOnlyInSysAndScreen",
                   {kSysHeader,
                    {"src/platform/screen/curses/terminal.cpp", "#include <curses.h>\n"},
                    {"src/util/text.cpp", "#include <cstdio>\n#include <sys/stat.h>\n"},
                    {"src/platform/views/view.cpp", "#include <unistd.h>\n"}},
                   {"src/platform/views/view.cpp:1", "src/util/text.cpp:2"}},
        TLayerCase{
            "TextIsPureAndLowest",
            {kSysHeader,
             {"src/platform/sys/names.cpp", "#include \"platform/text/cp866.h\"\n"},
             {"src/platform/text/cp866.h", "#pragma once\n#include <array>\n"},
             {"src/platform/text/encoding.cpp",
              "#include \"platform/text/cp866.h\"\n#include <iconv.h>\n#include \"platform/sys/file.h\"\n"}},
            {"src/platform/text/encoding.cpp:2", "src/platform/text/encoding.cpp:3"}},
        TLayerCase{"FormatsSitBetweenLibraryAndCommands",
                   {{"src/library/list.cpp", "#include \"formats/book.h\"\n"},
                    {"src/formats/book.h", "#include \"commands/ids.h\"\n#include \"library/list.h\"\n"},
                    {"src/commands/ids.h", "#include \"formats/book.h\"\n"}},
                   {"src/commands/ids.h:1", "src/formats/book.h:2"}},
        TLayerCase{
            "XmlAndZipLibrariesOnlyInFormats",
            {{"src/formats/xml_reader.cpp", "#include <expat.h>\n#include <string>\n"},
             {"src/formats/zip_archive.cpp", "#include <zip.h>\n#include <unistd.h>\n"},
             {"src/library/scan.cpp", "#include \"formats/read_book.h\"\n#include <zip.h>\n"},
             {"src/platform/sys/file.cpp", "#include <expat.h>\n"}},
            {"src/formats/zip_archive.cpp:2", "src/library/scan.cpp:2", "src/platform/sys/file.cpp:1"}},
        TLayerCase{"UnknownDirectoryAndStrayFile",
                   {{"src/library/list.cpp", "#include \"nowhere/x.h\"\n"}, {"src/stray.cpp", ""}},
                   {"src/library/list.cpp:1", "src/stray.cpp:0"}}),
    [](const testing::TestParamInfo<TLayerCase>& param) { return std::string(param.param.Name); });

}  // namespace
