// The command line and the first book: the switches that open a book
// dialog at once, the books named as arguments, the remembered books that
// lie in the book directory, then the named book or the books that were
// open at the last exit, and the warning about an empty directory.
//
//   kalipson [/F | /L | /D] [book ...]      (also -F, -L, -D; either case)
//
// A bare name is looked up in the book directory, a name with a directory
// part opens that file from its own directory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TReaderApp;

enum class TInfoRequest { None, Help, Version };

// --help or --version anywhere among the arguments (the first one wins):
// the program prints the text and ends without opening the terminal.
TInfoRequest FindInfoRequest(const std::vector<std::string>& args);
// `stateDir` is the directory this run keeps its state in (empty: none).
std::string UsageText(std::string_view stateDir);  // CP866
std::string VersionText();                         // CP866

// An argument as the system passes it (bytes in the terminal's character
// set `charset`) in CP866. One that CP866 cannot hold whole but that names
// something on disk (café.txt, a name that is no UTF-8) becomes the path the
// program holds for it, with short names, so that the book opens; any other
// is converted as text.
std::string ArgumentText(std::string_view raw, std::string_view charset);

// Why an argument opened nothing. The start goes on as if it were not
// there; the program says so on the standard error after the exit, when
// the screen is the shell's again.
enum class TArgumentProblem {
  Missing,      // no such file
  NotAFile,     // a directory, a FIFO, a device
  TooLong,      // a path longer than a text holds even in its short form
  Unreachable,  // any other failure to look it up (no access to its directory)
};
struct TArgumentNote {
  std::size_t Index;  // among the arguments after the program name
  TArgumentProblem Problem;
  bool operator==(const TArgumentNote&) const = default;
};
// The text before the argument on the standard error (CP866).
std::string ArgumentNoteText(TArgumentProblem problem, bool russian);

// The last stage of the start-up; args are the arguments after the
// program name, in CP866. Arguments that name a book but open nothing are
// added to app.ArgumentNotes.
void OpenFirstBooks(TReaderApp& app, const std::vector<std::string>& args);

// A directory text made absolute against currentDir (ending in '/'), with
// "." and ".." taken out, ending in '/'.
std::string AbsoluteDirectory(std::string_view dir, std::string_view currentDir);
