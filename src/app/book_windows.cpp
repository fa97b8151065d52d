// The book-window policy of the application: window numbers, the
// single-window option, closing all book windows together and opening again
// the books that were open.
#include <typeinfo>
#include <vector>

#include "app/reader_app.h"
#include "library/book_lists.h"
#include "platform/dialogs/message_box.h"
#include "platform/text/cp866.h"
#include "platform/views/desktop.h"
#include "util/file_names.h"
#include "util/text.h"
#include "viewer/book_window.h"

namespace {
// A book window is one of exactly this type, not of a derived one.
TBookWindow* AsBookWindow(TView* v) {
  return v != nullptr && typeid(*v) == typeid(TBookWindow) ? static_cast<TBookWindow*>(v) : nullptr;
}
}  // namespace

// The texts come by value: they may belong to a record that the closing of
// windows in single-window mode destroys.
void TReaderApp::OpenBook(std::string FileName,     // NOLINT(performance-unnecessary-value-param)
                          std::string Directory,    // NOLINT(performance-unnecessary-value-param)
                          std::string Description,  // NOLINT(performance-unnecessary-value-param)
                          std::int32_t TopLine, TBookmarkListPtr Bookmarks) {
  if (DeskTop == nullptr) return;
  if (SingleWindow) CloseAllBooks();
  FreeNumbers.fill(true);
  for (TView* v : DeskTop->Children)
    if (TBookWindow* w = AsBookWindow(v); w != nullptr && w->Number >= 1 && w->Number <= kMaxWindowNumber)
      FreeNumbers[static_cast<std::size_t>(w->Number)] = false;
  int n = 1;
  while (n <= kMaxWindowNumber && !FreeNumbers[static_cast<std::size_t>(n)]) ++n;
  if (n > kMaxWindowNumber) {
    // Every number is taken; a window numbered outside 1..50 would break
    // Alt+digit and the frames, so the book is not opened.
    MessageBox(FormatText("Нельзя открыть больше %d окон"_866, {static_cast<long long>(kMaxWindowNumber)}),
               mfError | mfOKButton);
    return;
  }
  auto* window = new TBookWindow(DeskTop->GetExtent(), CutText(FileName), CutText(Directory),
                                 CutText(Description), TopLine, std::move(Bookmarks), n);
  // An invalid window has shown why and is deleted; so is one for which
  // memory is short, after the out-of-memory message.
  InsertWindow(window);
}

void TReaderApp::CloseAllBooks() {
  OpenBookCount = 0;
  if (DeskTop == nullptr || DeskTop->Current == nullptr) return;
  // Closing destroys the window, so the list is taken first, topmost first.
  std::vector<TView*> books;
  for (auto it = DeskTop->Children.rbegin(); it != DeskTop->Children.rend(); ++it)
    if (AsBookWindow(*it) != nullptr) books.push_back(*it);
  for (TView* w : books) {
    if (!DeskTop->Contains(w)) continue;
    ++OpenBookCount;
    Message(w, evCommand, cmClose, nullptr);
  }
}

void TReaderApp::ReopenBooks() {
  if (RecentBooks.Empty() || OpenBookCount <= 0) return;
  int opened = 1;
  int j = 0;
  if (SingleWindow) OpenBookCount = 1;
  do {
    const TBookRecord* rec = RecentBooks.At(j);
    if (rec != nullptr && (rec->Entry != nullptr || BookIsThere(*rec))) {
      // Copies: opening may close windows, which changes RecentBooks. A
      // listed record's book is the one here (a moved library's too).
      OpenBook(rec->FileName, rec->Entry != nullptr ? CurrentDir : rec->Directory, rec->Description,
               rec->TopLine, rec->Bookmarks);
      ++opened;
    }
    ++j;
  } while (j < RecentBooks.Count() && opened <= OpenBookCount);
}
