/*
 * Checks include lines against a fixed ranking of directories. CheckLayers gathers the sources
 * under src/ in sorted order and hands them one by one to CheckFile, which appends what it finds
 * to a shared fault list. ModuleOf turns a path into an index in ModuleOrder, and a smaller index
 * means a higher module, so an include breaks the order when its target's index is below the
 * includer's. Text is matched line by line with regular expressions; nothing is preprocessed.
 */
#include "layer_check.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <regex>

namespace fs = std::filesystem;

// The position is the rank, so moving an entry changes which includes are allowed. A new directory
// under src/ has to be entered here, or its files are reported as outside every module.
const std::vector<std::string>& ModuleOrder() {
  static const std::vector<std::string> order = {
      "app",
      "viewer",
      "bookmarks",
      "library",
      "formats",
      "commands",
      "util",
      "platform/help",
      "platform/dialogs",
      "platform/views",
      "platform/stream",
      "platform/screen",
      "platform/sys",
      "platform/text",
  };
  return order;
}

// Spelled exactly as in ModuleOrder, since IsSystemModule compares the strings.
const std::vector<std::string>& SystemModules() {
  static const std::vector<std::string> modules = {"platform/screen", "platform/sys"};
  return modules;
}

const std::vector<std::string>& FormatLibraryHeaders() {
  static const std::vector<std::string> headers = {"expat.h", "expat_external.h", "zip.h", "zipconf.h"};
  return headers;
}

namespace {

bool IsFormatLibraryHeader(const std::string& header) {
  const auto& headers = FormatLibraryHeaders();
  return std::find(headers.begin(), headers.end(), header) != headers.end();
}

// The position in ModuleOrder of the module that holds a path relative to
// src/ ("platform/sys/file.h"); the longest matching directory wins.
std::optional<std::size_t> ModuleOf(const std::string& path) {
  std::optional<std::size_t> found;
  std::size_t foundLength = 0;
  const auto& order = ModuleOrder();
  for (std::size_t i = 0; i < order.size(); ++i) {
    // The slash keeps "app" from claiming a path such as "apple/x.h".
    const std::string prefix = order[i] + "/";
    if (path.compare(0, prefix.size(), prefix) == 0 && prefix.size() > foundLength) {
      found = i;
      foundLength = prefix.size();
    }
  }
  return found;
}

bool IsSystemModule(std::size_t module) {
  const auto& system = SystemModules();
  return std::find(system.begin(), system.end(), ModuleOrder()[module]) != system.end();
}

void CheckFile(const fs::path& src, const fs::path& file, std::vector<TLayerFault>& faults) {
  const std::string relative = fs::relative(file, src).generic_string();
  const std::string shown = "src/" + relative;
  const std::optional<std::size_t> own = ModuleOf(relative);
  // Without a rank there is nothing to compare, and the checks below dereference own.
  if (!own) {
    faults.push_back({shown, 0, "lies outside every module"});
    return;
  }
  // The backslash before the last quote keeps the raw string from ending there, as a bare )" would
  // close it.
  static const std::regex quoted(R"(^\s*#\s*include\s*"([^"]+)\")");
  static const std::regex angled(R"(^\s*#\s*include\s*<([^>]+)>)");
  std::ifstream in(file);
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    std::smatch match;
    if (std::regex_search(text, match, quoted)) {
      const std::string included = match[1];
      // A name beside the including file is found there first, as the
      // compiler does; anything else is looked up from src/.
      const fs::path beside = (file.parent_path() / included).lexically_normal();
      // For src/viewer/a.cpp, "b.h" found beside it becomes "viewer/b.h", which ModuleOf can
      // place.
      const std::string resolved =
          fs::exists(beside) ? beside.lexically_relative(src).generic_string() : included;
      const std::optional<std::size_t> target = ModuleOf(resolved);
      if (!target) {
        faults.push_back({shown, line, "includes " + included + ", which is in no module"});
      } else if (*target < *own) {
        faults.push_back({shown, line,
                          "includes " + included + " from " + ModuleOrder()[*target] + ", a module above " +
                              ModuleOrder()[*own]});
      }
    } else if (std::regex_search(text, match, angled)) {
      const std::string included = match[1];
      // C++ standard headers have no extension; C, POSIX and curses ones do.
      // The XML and zip libraries belong to formats alone.
      if (IsFormatLibraryHeader(included)) {
        if (ModuleOrder()[*own] != "formats") {
          faults.push_back({shown, line, "includes <" + included + ">, which only formats may"});
        }
      } else if (included.find('.') != std::string::npos && !IsSystemModule(*own)) {
        faults.push_back({shown, line,
                          "includes the system header <" + included + ">, which only " +
                              "platform/sys and platform/screen may"});
      }
    }
  }
}

}  // namespace

std::vector<TLayerFault> CheckLayers(const fs::path& root) {
  std::vector<TLayerFault> faults;
  // Normal forms, so that "./src/x" and "src/x" compare as one path.
  const fs::path src = (root / "src").lexically_normal();
  std::vector<fs::path> files;
  // Throws filesystem_error when src cannot be opened; the caller has to catch it.
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string extension = entry.path().extension().string();
    if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp")) {
      files.push_back(entry.path().lexically_normal());
    }
  }
  // Directory iteration has no specified order; sorting makes the report the same on each run.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) CheckFile(src, file, faults);
  return faults;
}
