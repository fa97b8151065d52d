// A temporary directory for tests that touch the disk, removed at the end.
// Names given here are UTF-8 names on disk.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

class TScratchDir {
 public:
  TScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kalipson-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
  }
  ~TScratchDir() {
    std::error_code ec;
    // Give back permissions taken away by a test so that removal works.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TScratchDir(const TScratchDir&) = delete;
  TScratchDir& operator=(const TScratchDir&) = delete;

  const std::string& Path() const { return path_; }
  // The directory as a path ending in '/'.
  std::string Dir() const { return path_ + "/"; }
  std::string Of(std::string_view name) const { return path_ + "/" + std::string(name); }

  void Write(std::string_view name, std::string_view data) const {
    std::ofstream out(Of(name), std::ios::binary);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
  }
  void MakeDir(std::string_view name) const { std::filesystem::create_directories(Of(name)); }
  bool MakeFifo(std::string_view name) const { return ::mkfifo(Of(name).c_str(), 0644) == 0; }

 private:
  std::string path_;
};
