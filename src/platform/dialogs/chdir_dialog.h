// The change-directory dialog: a path line with a history list, the tree
// from the root down to the directory shown and that directory's
// subdirectories, and the buttons OK, "Сменить" (show the directory
// focused in the tree), "Назад" (back to the current directory) and
// optionally help. OK makes the path in the line the process's current
// directory; a path that is no directory is refused with "Invalid
// directory." and the dialog stays open. Nothing changes on Cancel.
#pragma once

#include <string>
#include <vector>

#include "platform/dialogs/dialog.h"
#include "platform/dialogs/list_viewer.h"

class TButton;
class TInputLine;

enum : std::uint16_t {
  cdNormal = 0x0000,
  cdNoLoadDir = 0x0001,  // the caller fills the tree itself
  cdHelpButton = 0x0002,
};

// Commands of the dialog's own buttons; above 255, so never disabled.
enum : std::uint16_t {
  cmChangeDir = 1005,
  cmRevert = 1006,
};

// One row of the tree: what it shows and the directory it stands for.
struct TDirEntry {
  std::string Text;
  std::string Directory;
};

class TDirListBox : public TListBox {
 public:
  using TListBox::TListBox;

  // Shows the tree for dir (a path ending in '/'); the focus goes to dir.
  void NewDirectory(const std::string& dir);
  void SetState(std::uint16_t state, bool enable) override;
  // A double click shows the chosen directory.
  void SelectItem(int item) override;

  std::vector<TDirEntry> Dirs;
  // The button that is the default while the tree has the focus.
  TButton* ChangeButton = nullptr;
};

class TChDirDialog : public TDialog {
 public:
  TChDirDialog(std::uint16_t options, std::uint8_t historyId);

  void HandleEvent(TEvent& event) override;
  bool Valid(std::uint16_t command) override;
  // Fills the line and the tree from the process's current directory.
  void SetUpDialog();
  // Shows dir (ending in '/') in the line and the tree.
  void ShowDirectory(const std::string& dir);

  TInputLine* DirInput = nullptr;
  TDirListBox* DirList = nullptr;
  TButton* OkButton = nullptr;
  TButton* ChDirButton = nullptr;
};
