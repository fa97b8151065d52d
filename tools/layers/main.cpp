// kp_layers ROOT: checks that no file under ROOT/src includes a module above
// its own; prints each fault as "FILE:LINE: message" and exits 1 on any.
#include <iostream>

#include "layers/layer_check.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kp_layers ROOT\n";
    return 2;
  }
  std::error_code error;
  if (!std::filesystem::is_directory(std::filesystem::path(argv[1]) / "src", error)) {
    std::cerr << argv[1] << ": no src directory\n";
    return 2;
  }
  std::vector<TLayerFault> faults;
  try {
    faults = CheckLayers(argv[1]);
  } catch (const std::filesystem::filesystem_error& failure) {
    std::cerr << failure.what() << '\n';
    return 2;
  }
  for (const auto& fault : faults) {
    std::cerr << fault.File << ':' << fault.Line << ": " << fault.Message << '\n';
  }
  if (!faults.empty()) return 1;
  std::cout << "layers: every include runs downwards\n";
  return 0;
}
