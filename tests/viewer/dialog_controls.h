// A dialog's controls as text, for layout tests: one line per control in
// insertion order with its kind, what it carries (texts in UTF-8) and its
// rectangle in dialog coordinates. The frame is left out.
#pragma once

#include <string>
#include <vector>

#include "platform/dialogs/button.h"
#include "platform/dialogs/cluster.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/history.h"
#include "platform/dialogs/input_line.h"
#include "platform/dialogs/label.h"
#include "platform/dialogs/list_viewer.h"
#include "platform/text/cp866.h"
#include "platform/views/frame.h"
#include "platform/views/scroll_bar.h"

// Writes corner A and corner B as they stand, with no blanks: A (3,2) and B (13,4) give
// "(3,2)-(13,4)".
inline std::string BoxText(const TRect& r) {
  return "(" + std::to_string(r.A.X) + "," + std::to_string(r.A.Y) + ")-(" + std::to_string(r.B.X) + "," +
         std::to_string(r.B.Y) + ")";
}

// Tries one kind after another with dynamic_cast, and the first that fits decides the text. The
// strings keep the order of Children, so a test can compare the whole vector at once. The dialog
// is only read.
inline std::vector<std::string> DialogControls(const TDialog& d) {
  std::vector<std::string> out;
  for (const TView* v : d.Children) {
    // Null entries have to go first: a cast of null gives null, so they would reach the last
    // branch and GetBounds() would be called on them.
    if (v == nullptr || dynamic_cast<const TFrame*>(v) != nullptr) continue;
    std::string s;
    if (const auto* b = dynamic_cast<const TButton*>(v)) {
      // A default button with the title OK and command 10 gives "button OK 10 default".
      s = "button " + cp866::ToUtf8(b->Title) + " " + std::to_string(b->Command) +
          ((b->Flags & bfDefault) != 0 ? " default" : "");
    } else if (const auto* l = dynamic_cast<const TLabel*>(v)) {
      s = "label " + cp866::ToUtf8(l->Text) + (l->Link != nullptr ? " linked" : "");
    } else if (const auto* h = dynamic_cast<const THistory*>(v)) {
      s = "history " + std::to_string(h->HistoryId);
    } else if (const auto* c = dynamic_cast<const TCheckBoxes*>(v)) {
      s = "checkboxes";
      for (const std::string& item : c->Strings) s += " " + cp866::ToUtf8(item);
    } else if (const auto* in = dynamic_cast<const TInputLine*>(v)) {
      s = "input " + std::to_string(in->MaxLen);
    } else if (const auto* list = dynamic_cast<const TListBox*>(v)) {
      s = std::string("listbox") + (list->VScrollBar != nullptr ? " with bar" : "");
    } else if (dynamic_cast<const TScrollBar*>(v) != nullptr) {
      s = "scrollbar";
    } else {
      // A kind not known here still gets its line, so its rectangle is compared too.
      s = "other";
    }
    out.push_back(s + " " + BoxText(v->GetBounds()));
  }
  return out;
}
