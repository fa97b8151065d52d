// The direction of dependencies between the program's modules, checked on
// the include lines of the sources. Paths are relative to the source root
// (the directory that holds src/).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The modules, highest first, as directories under src/. A file may include
// its own module and the modules listed after it.
const std::vector<std::string>& ModuleOrder();

// Only these modules may include system or curses headers.
const std::vector<std::string>& SystemModules();
// Headers of the XML and zip libraries, which only formats includes.
const std::vector<std::string>& FormatLibraryHeaders();

struct TLayerFault {
  std::string File;  // e.g. "src/library/x.cpp"
  int Line = 0;      // 1-based; 0 for a fault of the whole file
  std::string Message;
};

// Reads every .h and .cpp file under root/src and returns each include that
// runs upwards or sideways into an unknown directory, each system header
// outside the system modules, and each file outside every module. The
// faults come sorted by file and line.
std::vector<TLayerFault> CheckLayers(const std::filesystem::path& root);
