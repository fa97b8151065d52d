#include "platform/dialogs/chdir_dialog.h"

#include <utility>

#include "platform/dialogs/button.h"
#include "platform/dialogs/history.h"
#include "platform/dialogs/input_line.h"
#include "platform/dialogs/label.h"
#include "platform/dialogs/message_box.h"
#include "platform/sys/directory.h"
#include "platform/sys/names.h"
#include "platform/text/cp866.h"
#include "platform/views/scroll_bar.h"

namespace {
constexpr int kIndent = 2;
const std::string kPathDir{"└─┬"_866};
const std::string kFirstDir{"└┬─"_866};
const std::string kMiddleDir{" ├─"_866};
const char kCorner = "└"_866[0];
const char kTee = "├"_866[0];
const char kTop = "┬"_866[0];
const char kLine = "─"_866[0];

// The path as the line shows it: without the closing '/', except for the root.
std::string WithoutSlash(const std::string& dir) {
  if (dir.size() > 1 && dir.back() == '/') return dir.substr(0, dir.size() - 1);
  return dir;
}

// The path a row stands for, in the form the program holds: a path longer
// than a text takes its short form, which the line can hold whole; a cut
// one would name another directory.
std::string Held(const std::string& path) { return sys::ShortFormPath(path, sys::kMaxPathText); }
}  // namespace

void TDirListBox::NewDirectory(const std::string& rawDir) {
  std::string held = rawDir.empty() ? std::string("/") : rawDir;
  if (held.back() != '/') held += '/';
  // The tree names each level by its long name, also where the path given
  // is in its short form; each row holds the path in its held form.
  const std::string dir = sys::DisplayPath(sys::ResolvePath(held));
  Dirs.clear();
  // The root, then each directory on the way down, each one level deeper.
  Dirs.push_back({kPathDir + "/", "/"});
  int indent = kIndent;
  std::size_t lastPrefix = kPathDir.size();
  std::size_t start = 1;
  std::size_t slash;
  while ((slash = dir.find('/', start)) != std::string::npos) {
    std::string name = dir.substr(start, slash - start);
    if (!name.empty()) {
      std::string line(static_cast<std::size_t>(indent), ' ');
      line += kPathDir;
      line += name;
      Dirs.push_back({std::move(line), Held(dir.substr(0, slash + 1))});
      lastPrefix = static_cast<std::size_t>(indent) + kPathDir.size();
      indent += kIndent;
    }
    start = slash + 1;
  }
  int current = static_cast<int>(Dirs.size()) - 1;
  // The subdirectories hang from the fork of the directory shown.
  std::string pad(static_cast<std::size_t>(indent), ' ');
  bool first = true;
  for (const std::string& sub : sys::ListSubdirectories(dir)) {
    std::string line = pad;
    line += first ? kFirstDir : kMiddleDir;
    line += sub;
    std::string path = dir;
    path += sub;
    path += '/';
    Dirs.push_back({std::move(line), Held(path)});
    lastPrefix = pad.size() + kFirstDir.size();
    first = false;
  }
  // The last row closes its branch: a tee becomes a corner, and a lone
  // branch (the shown directory without subdirectories, or its only one)
  // loses its fork. Only the drawing before the name is looked at.
  std::string& last = Dirs.back().Text;
  std::string_view prefix = std::string_view(last).substr(0, lastPrefix);
  std::size_t corner = prefix.find(kCorner);
  if (corner == std::string_view::npos) {
    std::size_t tee = prefix.find(kTee);
    if (tee != std::string_view::npos) last[tee] = kCorner;
  } else if (corner + 2 < prefix.size()) {
    if (last[corner + 1] == kTop || last[corner + 2] == kTop) {
      last[corner + 1] = kLine;
      last[corner + 2] = kLine;
    }
  }
  std::vector<std::string> texts;
  texts.reserve(Dirs.size());
  for (const TDirEntry& e : Dirs) texts.push_back(e.Text);
  NewList(std::move(texts));
  FocusItemNum(current);
}

void TDirListBox::SetState(std::uint16_t state, bool enable) {
  TListBox::SetState(state, enable);
  // While the tree has the focus, Enter shows the focused directory.
  if ((state & sfFocused) && ChangeButton != nullptr) ChangeButton->MakeDefault(enable);
}

void TDirListBox::SelectItem(int) { Message(Owner, evCommand, cmChangeDir, this); }

TChDirDialog::TChDirDialog(std::uint16_t options, std::uint8_t historyId)
    : TDialog(TRect(16, 2, 64, 20), "Change Directory") {
  Options |= ofCentered;
  DirInput = new TInputLine(TRect(3, 3, 30, 4), 255);
  Insert(DirInput);
  Insert(new TLabel(TRect(2, 2, 17, 3), "~П~уть"_866, DirInput));
  Insert(new THistory(TRect(30, 3, 33, 4), DirInput, historyId));
  auto* bar = new TScrollBar(TRect(32, 6, 33, 16));
  Insert(bar);
  DirList = new TDirListBox(TRect(3, 6, 32, 16), bar);
  Insert(DirList);
  Insert(new TLabel(TRect(2, 5, 22, 6), "~Д~ерево директориев"_866, DirList));
  OkButton = new TButton(TRect(35, 6, 45, 8), "O~k~", cmOK, bfDefault);
  Insert(OkButton);
  ChDirButton = new TButton(TRect(35, 9, 45, 11), "~С~менить"_866, cmChangeDir, bfNormal);
  Insert(ChDirButton);
  DirList->ChangeButton = ChDirButton;
  Insert(new TButton(TRect(35, 12, 45, 14), "~Н~азад"_866, cmRevert, bfNormal));
  if (options & cdHelpButton) Insert(new TButton(TRect(35, 15, 45, 17), "~?~", cmHelp, bfNormal));
  if ((options & cdNoLoadDir) == 0) SetUpDialog();
}

void TChDirDialog::ShowDirectory(const std::string& dir) {
  DirList->NewDirectory(dir);
  // The focused row holds dir in the form that fits the line.
  DirInput->SetText(WithoutSlash(DirList->Dirs[static_cast<std::size_t>(DirList->Focused)].Directory));
}

void TChDirDialog::SetUpDialog() { ShowDirectory(sys::GetCurrentDir()); }

void TChDirDialog::HandleEvent(TEvent& event) {
  TDialog::HandleEvent(event);
  if (event.What != evCommand) return;
  switch (event.Message.Command) {
    case cmRevert:
      ShowDirectory(sys::GetCurrentDir());
      break;
    case cmChangeDir: {
      int item = DirList->Focused;
      if (item < 0 || item >= static_cast<int>(DirList->Dirs.size())) return;
      std::string dir = DirList->Dirs[static_cast<std::size_t>(item)].Directory;
      ShowDirectory(dir);
      DirList->Select();
      break;
    }
    default:
      return;
  }
  ClearEvent(event);
}

bool TChDirDialog::Valid(std::uint16_t command) {
  if (command != cmOK) return TDialog::Valid(command);
  if (!TDialog::Valid(command)) return false;
  if (sys::SetCurrentDir(DirInput->Data) != 0) {
    MessageBox("Invalid directory.", mfError | mfOKButton);
    DirInput->Select();
    DirInput->SelectAll(true);
    return false;
  }
  return true;
}
