/*
 * Lets the user pick a book from the current directory or from the remembered ones, and turns the
 * pick into what is needed to open it. Both choosers refuse an empty list, then run the same
 * dialog code with their own viewer, which draws its lines straight from the global FileList or
 * RecentBooks. The result is an index into that list, or -1 for no choice, so it holds only while
 * the list stays unchanged.
 */
#include "library/select_dialogs.h"

#include <algorithm>
#include <utility>

#include "commands/program_commands.h"
#include "library/recent_changes.h"
#include "platform/dialogs/button.h"
#include "platform/dialogs/message_box.h"
#include "platform/text/cp866.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "platform/views/scroll_bar.h"
#include "util/text.h"

namespace {

// The text screen draws byte 26 as a right arrow: a book of another directory.
constexpr char kElsewhereMark = 26;
constexpr std::size_t kNameColumns = 12;
constexpr std::size_t kTitleMax = 80;

// Takes 17 columns for a name of up to 12 characters: "A.TXT" gets seven spaces before the closing
// bracket, so the text after it lines up.
std::string Bracketed(std::string_view fileName) {
  std::string s("[ ");
  s += PadRight(fileName, kNameColumns);
  s += " ] ";
  return s;
}

std::string Cut(std::string text, int maxLen) {
  // A negative width would turn into a huge size_t in the comparison and leave the text uncut.
  if (maxLen < 0) maxLen = 0;
  if (text.size() > static_cast<std::size_t>(maxLen)) text.resize(static_cast<std::size_t>(maxLen));
  return text;
}

// The layout both selection dialogs share; the list viewer is made by the caller.
template <class TViewer>
TViewer* BuildSelectDialog(TDialog& d) {
  // In a dialog of 74 by 19 the list covers columns 1 to 71 and rows 1 to 14, the bar stands in
  // column 72, and the buttons start at row 16.
  const int w = d.Size.X;
  const int h = d.Size.Y;
  auto* bar = new TScrollBar(TRect(w - 2, 1, w - 1, h - 4));
  d.Insert(bar);
  auto* list = new TViewer(TRect(1, 1, w - 2, h - 4), bar);
  d.Insert(list);
  d.Insert(new TButton(TRect(2, h - 3, 13, h - 1), "~В~ыбор"_866, cmOK, bfDefault));
  d.Insert(new TButton(TRect(15, h - 3, 27, h - 1), "Отмена"_866, cmCancel, bfNormal));
  d.Insert(new TButton(TRect(29, h - 3, 36, h - 1), "~?~"_866, cmHelp, bfNormal));
  return list;
}

template <class TSelect>
int RunSelect() {
  TApplication* app = TApplication::Running;
  if (app == nullptr) return -1;
  const TPoint desk = app->DeskTop != nullptr ? app->DeskTop->Size : app->Size;
  auto* dialog = new TSelect(SelectDialogBounds(app->Size, desk));
  int focused = -1;
  // Only cmOK lets the focused index out; any other ending gives -1, wherever the focus stood.
  return ExecuteListDialog(dialog, *dialog->List, focused) == cmOK ? focused : -1;
}

}  // namespace

TRect SelectDialogBounds(TPoint appSize, TPoint desktopSize) {
  TRect r(0, 0, appSize.X, appSize.Y);
  // On a screen of 80 by 25 this leaves (3, 4)-(77, 21); raising the top by two makes it (3,
  // 2)-(77, 21), which is 74 by 19 before the fit to the desktop.
  r.Grow(-3, -4);
  r.A.Y -= 2;
  return KeepDialogOnDesktop(r, kSelectDialogMin, desktopSize);
}

std::string FileItemText(const TFileEntry& entry) {
  std::string s = ShowFileNames ? Bracketed(entry.FileName) : std::string();
  s += entry.Description;
  return s;
}

std::string RecentItemText(const TBookRecord& record) {
  std::string s;
  // Each of the three marks is two columns wide, so the names stay aligned. A listed book gets the
  // tick whatever its Exists says.
  if (record.Entry != nullptr) {
    s = "√ "_866;
  } else if (record.Exists) {
    s += kElsewhereMark;
    s += ' ';
  } else {
    s = "  ";
  }
  // A book outside the current list shows its name even with ShowFileNames off, as only its
  // directory follows and that would not tell which book it is.
  if (ShowFileNames || record.Entry == nullptr) s += Bracketed(record.FileName);
  s += record.Entry != nullptr ? record.Entry->Description : record.Directory;
  return s;
}

TFileListViewer::TFileListViewer(const TRect& bounds, TScrollBar* vScrollBar)
    : TListViewer(bounds, vScrollBar) {
  SetRange(FileList.Count());
}

std::string TFileListViewer::GetText(int item, int maxLen) const {
  const TFileEntry* entry = FileList.At(item);
  // An index without an entry draws as an empty line.
  return entry != nullptr ? Cut(FileItemText(*entry), maxLen) : std::string();
}

TRecentListViewer::TRecentListViewer(const TRect& bounds, TScrollBar* vScrollBar)
    : TListViewer(bounds, vScrollBar) {
  SetRange(RecentBooks.Count());
}

std::string TRecentListViewer::GetText(int item, int maxLen) const {
  const TBookRecord* record = RecentBooks.At(item);
  return record != nullptr ? Cut(RecentItemText(*record), maxLen) : std::string();
}

TFileSelectDialog::TFileSelectDialog(const TRect& bounds)
    : TDialog(bounds, CutText("Выбор файла"_866, kTitleMax)) {
  List = BuildSelectDialog<TFileListViewer>(*this);
  HelpCtx = hcSelectBook;
}

TRecentSelectDialog::TRecentSelectDialog(const TRect& bounds)
    : TDialog(bounds, CutText("Выбор ранее открывавшегося файла"_866, kTitleMax)) {
  List = BuildSelectDialog<TRecentListViewer>(*this);
  HelpCtx = hcRecentBooks;
}

int ChooseFromFileList() {
  if (FileList.Empty()) return -1;
  return RunSelect<TFileSelectDialog>();
}

int ChooseFromRecentBooks() {
  if (RecentBooks.Empty()) return -1;
  int chosen = RunSelect<TRecentSelectDialog>();
  // A cancelled dialog brings -1 here, so At has to answer an index outside the list with null.
  const TBookRecord* record = RecentBooks.At(chosen);
  if (record == nullptr) return -1;
  // Neither listed here nor present elsewhere: nothing to open, no message.
  if (record->Entry == nullptr && !record->Exists) return -1;
  return chosen;
}

TBookToOpen BookOfEntry(const TFileEntry& entry, std::string_view currentDir) {
  TBookToOpen b{entry.FileName, std::string(currentDir), entry.Description, 0, nullptr};
  if (entry.Book != nullptr) {
    b.TopLine = entry.Book->TopLine;
    b.Bookmarks = entry.Book->Bookmarks;
  }
  return b;
}

TBookToOpen BookOfRecord(const TBookRecord& record) {
  // A listed record's book is the listed one, also when its library moved.
  return {record.FileName, record.Entry != nullptr ? FileListDirectory : record.Directory, record.Description,
          record.TopLine, record.Bookmarks};
}

bool ConfirmClearRecent() {
  return MessageBox("В натуре очистить список открывавшихся книг?"_866, mfConfirmation | mfOKCancel) == cmOK;
}

void ClearRecentBooks() {
  // Destroying the records is safe: a window that reads one of these books
  // holds its bookmark list by a shared pointer of its own.
  for (const auto& record : RecentBooks)
    if (record) NoteForgotten(*record);
  // Comes after the loop, because NoteForgotten builds its key from the live record. Without those
  // notes MergeRecentBooks would bring the cleared books back from the state file at the next
  // save.
  RecentBooks.FreeAll();
  LinkEntries();
}
