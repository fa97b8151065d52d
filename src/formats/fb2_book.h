// FictionBook 2 made into text. The document is fed in pieces as it is read
// (from a file, or from an entry of an archive). Every <body> in order: the
// main one, then the notes bodies under one heading "Примечания", each note
// as its label in brackets before its text. Section titles are headings,
// nested as their sections; poems, epigraphs and quotations are indented;
// a note reference is its label in brackets; an image is "[рисунок]" or
// "[рисунок: its alt text or title]"; a table row is a line of cells
// separated by " | ". Everything in <description> but the author and title
// of <title-info>, and every <binary>, is skipped.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "formats/made_book.h"

namespace formats {

class TFb2Book {
 public:
  // With infoOnly, reading stops at the end of <title-info> (or the first
  // <body>), and no text is made.
  explicit TFb2Book(bool infoOnly = false);
  ~TFb2Book();
  TFb2Book(const TFb2Book&) = delete;
  TFb2Book& operator=(const TFb2Book&) = delete;

  // Room for a made text of about this many bytes, so that a large book
  // grows its text once.
  void Reserve(std::size_t bytes);
  // The next piece of the file; `last` for the final one. False once no
  // more is wanted (the end, a fault, or the description read). The first
  // piece (64 KB, or the whole file when smaller) shows whether a book that
  // says UTF-8 is in fact in a Russian code page; it is read in that one.
  bool Feed(std::string_view bytes, bool last);
  // The made book: text up to a fault, the fault line, Error when nothing
  // could be read.
  TMadeBook Finish();
  TBookInfo Info() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

}  // namespace formats
