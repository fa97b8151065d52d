// The status line: the bottom row, with key bindings chosen by the help
// context of the focused view. Each definition covers a range of help
// contexts; the first whose range holds the current context is shown, and a
// context no definition holds shows an empty line. An item without text is an
// invisible binding: its key works, nothing is drawn. Keys reach the status
// line before anything else (the application's event fetch hands them over),
// so its keys work inside dialogs too; a disabled command's item is drawn in
// the disabled colour and neither its key nor a click on it does anything.
//
//   new TStatusLine(r, {
//       {1, 99, {{"", kbF10, cmMenu}, {"~F1~ Справка"_866, kbF1, cmHelp}}},
//       {0, 0, {{"", kbF10, cmMenu}, {"~Alt-X~ Выход"_866, kbAltX, cmQuit}}},
//   });
//
// Colours (palette mapped to application entries 2..7) as in the menus.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/views/view.h"

struct TStatusItem {
  TStatusItem(std::string_view text, std::uint16_t keyCode, std::uint16_t command)
      : Text(text), KeyCode(keyCode), Command(command) {}

  std::string Text;  // with a tilde pair around the key's name; empty: not shown
  std::uint16_t KeyCode;
  std::uint16_t Command;
};

struct TStatusDef {
  std::uint16_t Min;
  std::uint16_t Max;
  std::vector<TStatusItem> Items;
};

class TStatusLine : public TView {
 public:
  explicit TStatusLine(const TRect& bounds, std::vector<TStatusDef> defs = {});

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  const TPalette* GetPalette() const override;
  // Follows the help context of the running application; redraws only when
  // it changed.
  virtual void Update();

  // The definition for a help context, or nullptr.
  const TStatusDef* FindDef(std::uint16_t helpCtx) const;
  // The shown item at a view-local column, or nullptr.
  const TStatusItem* ItemAt(int x) const;

  // The definition shown (nullptr: the empty line). Looked up each time, so
  // that Defs may change.
  const TStatusDef* Shown() const { return FindDef(ShownCtx); }

  std::vector<TStatusDef> Defs;
  // The help context shown.
  std::uint16_t ShownCtx = hcNoContext;

 private:
  // Column of each item of the shown definition, -1 for invisible ones and
  // those the row has no room for.
  int ItemColumn(std::size_t index) const;
  void TrackMouse(TEvent& event);
  const TStatusItem* pressed_ = nullptr;
};
