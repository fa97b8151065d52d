// The help compiler: kp_helpc SOURCE OUTPUT. Reads the UTF-8 help source and
// writes the help file; on an error prints "SOURCE:LINE: message" and leaves
// OUTPUT as it was.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/help/help_file.h"
#include "platform/help/help_source.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: kp_helpc SOURCE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<THelpTopic> topics;
  THelpCompileError error;
  if (!CompileHelpSource(text.str(), topics, error)) {
    std::cerr << argv[1] << ':' << error.Line << ": " << error.Message << '\n';
    return 1;
  }
  const std::string bytes = EncodeHelpFile(std::move(topics));
  // Written beside the target and renamed, so a failed write never leaves a
  // half file that a later build would take for a finished one.
  const std::string temp = std::string(argv[2]) + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::cerr << temp << ": cannot be written\n";
      std::remove(temp.c_str());
      return 1;
    }
  }
  if (std::rename(temp.c_str(), argv[2]) != 0) {
    std::cerr << argv[2] << ": cannot be written\n";
    std::remove(temp.c_str());
    return 1;
  }
  return 0;
}
