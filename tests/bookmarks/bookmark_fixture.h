// A book view stand-in for the bookmark commands: its position, size, list
// and search text as plain fields, every scroll and redraw recorded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bookmarks/bookmark_target.h"
#include "library/scripted_dialog.h"

class TFakeBookView : public TBookmarkTarget {
 public:
  TBookmarkList& Bookmarks() override { return *List; }
  const TBookmarkList& Bookmarks() const override { return *List; }
  std::int32_t TopLine() const override { return Top; }
  int PageRows() const override { return Rows; }
  std::int32_t MaxTop() const override { return Max; }
  TPoint ViewSize() const override { return Size; }
  void ScrollToLine(std::int32_t line) override {
    Top = line;
    Scrolls.push_back(line);
  }
  void Redraw() override { ++Redraws; }
  std::string& SearchText() override { return Search; }

  // The name in UTF-8.
  void Add(std::int32_t line, std::string_view name) {
    List->Insert(std::make_unique<TBookmark>(line, Cp(name)));
  }

  TBookmarkListPtr List = std::make_shared<TBookmarkList>(10, 10);
  std::int32_t Top = 0;
  int Rows = 21;
  std::int32_t Max = 1000;
  TPoint Size{78, 21};  // a book window over the whole 80 by 23 desktop
  std::string Search;
  std::vector<std::int32_t> Scrolls;
  int Redraws = 0;
};
