// The lists of the contents and of every match: a list box of rows of text
// with the book line at the right, and a piece of each row marked (the
// match) in the colour of the focused row, or on the focused row in the
// normal one. View-local coordinates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialogs/list_viewer.h"

struct TListRow {
  std::string Text;       // CP866, shown from the list's first column
  std::int32_t Line = 0;  // the book line, shown right-aligned
  int MarkFrom = 0;       // cells of Text that are marked
  int MarkLen = 0;
};

class TMatchList : public TListViewer {
 public:
  // Columns the line number takes at the right, with a blank before it.
  static constexpr int kNumberCells = 9;

  using TListViewer::TListViewer;

  void Draw() override;
  // The row's text and its line number as the list shows them.
  std::string GetText(int item, int maxLen) const override;
  void NewList(std::vector<TListRow> rows);

  std::vector<TListRow> Rows;
};
