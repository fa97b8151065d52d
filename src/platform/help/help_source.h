// The help compiler's language: a UTF-8 source turned into help topics.
//
//   ; a comment (a line that starts with a semicolon)
//   .topic 100 book-window Окно книги
//   Lines of text that start in the first column flow together into one
//   paragraph, wrapped to the window's width. A blank line ends it.
//     A line that starts with a space is kept as it stands,
//     with its spaces: tables, key lists.
//   A cross-reference is {shown text:target}; the target is a topic's name
//   or its context number. \{ \} and \\ give the characters themselves.
//
// Every topic has a distinct context (0..65535) and a distinct name. Runs of
// blank lines become one empty line; those at the start or end of a topic are
// dropped. Characters that code page 866 lacks, tabs, control characters,
// unknown targets and unclosed references are errors with their line number.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/help/help_file.h"

struct THelpCompileError {
  int Line = 0;  // from 1; 0 for the source as a whole
  std::string Message;
};

// Gives true and the topics, or false and the first error.
bool CompileHelpSource(std::string_view utf8, std::vector<THelpTopic>& topics, THelpCompileError& error);
