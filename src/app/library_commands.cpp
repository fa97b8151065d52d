#include "app/library_commands.h"

#include "app/reader_app.h"
#include "commands/program_commands.h"
#include "library/book_extras.h"
#include "library/book_lists.h"
#include "library/real_names.h"
#include "library/select_dialogs.h"
#include "platform/dialogs/chdir_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/sys/directory.h"
#include "platform/text/cp866.h"
#include "util/file_names.h"

namespace {
constexpr std::uint8_t kChangeDirHistory = 100;

void Open(TReaderApp& app, TBookToOpen book) {
  app.OpenBook(std::move(book.FileName), std::move(book.Directory), std::move(book.Description), book.TopLine,
               std::move(book.Bookmarks));
}
}  // namespace

void SelectBookCommand(TReaderApp& app) {
  const int chosen = ChooseFromFileList();
  // The choice is only an index; a null entry from At means there is nothing to open.
  const TFileEntry* entry = FileList.At(chosen);
  if (entry != nullptr) Open(app, BookOfEntry(*entry, app.CurrentDir));
}

void RecentBooksCommand(TReaderApp& app) {
  const int chosen = ChooseFromRecentBooks();
  TBookRecord* record = RecentBooks.At(chosen);
  if (record == nullptr) return;
  // Its directory may have changed since the start: the short name is the
  // one its real name has now.
  FollowRealNames(RecentBooks, BookExtras, &record->Directory);
  Open(app, BookOfRecord(*record));
}

void ChangeBookDirCommand(TReaderApp& app) {
  auto* dialog = new TChDirDialog(cdHelpButton, kChangeDirHistory);
  dialog->HelpCtx = hcChangeDir;
  if (app.ExecuteDialog(dialog, nullptr) != cmOK) return;
  app.CloseAllBooks();
  app.CurrentDir = WithBackslash(sys::GetCurrentDir());
  FileList.FreeAll();
  app.ScanDirectory();
  // An empty listing goes without a word; one that could not be read is told.
  if (FileList.Empty() && sys::ListingError(app.CurrentDir) == 5)
    MessageBox("Нет доступа к директории"_866, mfError | mfOKButton);
  app.ReopenBooks();
}

void ClearRecentCommand(TReaderApp&) {
  if (!ConfirmClearRecent()) return;
  ClearRecentBooks();
}
