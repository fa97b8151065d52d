/*
 * Builds a framed window around one book view and tells the user why a book failed to open. The
 * constructor makes the view first and inserts it only if the book opened; the indicators are
 * linked and the mode mark is added in between. After a failure the window stays half built, and
 * the caller learns of it from Valid(cmValid), which shows the error box. viewInserted_ records
 * the outcome and decides who deletes the view.
 */
#include "viewer/book_window.h"

#include <algorithm>

#include "commands/program_commands.h"
#include "platform/dialogs/message_box.h"
#include "platform/text/cp866.h"
#include "util/text.h"
#include "viewer/book_view.h"
#include "viewer/history_indicator.h"
#include "viewer/line_indicator.h"
#include "viewer/mode_indicator.h"

namespace {
// Limits only the frame title: a description of 70 bytes gives a title of its first 65.
constexpr std::size_t kTitleMax = 65;
}  // namespace

TBookWindow::TBookWindow(const TRect& bounds, std::string_view fileName, std::string_view directory,
                         std::string_view description, std::int32_t topLine, TBookmarkListPtr bookmarks,
                         int number, std::unique_ptr<TBookSource> source, int windowSize)
    : TWindow(bounds, description.substr(0, std::min(description.size(), kTitleMax)), number),
      FileName(CutText(fileName)),
      Directory(CutText(directory)),
      Description(CutText(description)) {
  Flags = wfClose;
  HelpCtx = hcBookWindow;
  const int w = Size.X;
  const int h = Size.Y;
  TScrollBar* bar = StandardScrollBar(sbVertical);
  LineIndicator = new TLineIndicator(TRect(w - 17, h - 1, w - 2, h));
  Insert(LineIndicator);
  HistoryIndicator = new THistoryIndicator(TRect(2, h - 1, 14, h));
  Insert(HistoryIndicator);
  TRect interior = GetExtent();
  interior.Grow(-1, -1);
  View =
      new TBookView(interior, bar, FileName, Directory, std::move(bookmarks), std::move(source), windowSize);
  // After this return ModeIndicator is null, both indicators have no View and viewInserted_ is
  // false; the methods below rely on that.
  if (!View->Valid(cmValid)) return;
  LineIndicator->View = View;
  HistoryIndicator->View = View;
  View->SetIndicators(LineIndicator, HistoryIndicator);
  // Books of a million lines or more need wider figures than six digits.
  const int width = TLineIndicator::WidthFor(View->TotalLines());
  // The right edge stays at w - 2 and only the left one moves: with w = 80 the indicator spans 63
  // to 78, and a width of 17 makes it start at 61.
  if (width > LineIndicator->Size.X) LineIndicator->SetBounds(TRect(w - 2 - width, h - 1, w - 2, h));
  // Starts with no width at the line indicator's left edge, so it must come after the widening
  // above.
  ModeIndicator = new TModeIndicator(TRect(LineIndicator->Origin.X, h - 1, LineIndicator->Origin.X, h));
  ModeIndicator->View = View;
  Insert(ModeIndicator);
  ModeIndicator->Fit(LineIndicator->Origin.X);
  // The listener holds a bare pointer to this window, so it must not be called once the window is
  // gone.
  View->SetModeListener([this] { UpdateModeIndicator(); });
  Insert(View);
  viewInserted_ = true;
  View->RememberOnClose(Description);
  // A negative line comes only from a damaged record: the start then.
  if (topLine >= 0) View->OpenAt(std::min(topLine, View->MaxTop()));
}

void TBookWindow::UpdateModeIndicator() {
  if (ModeIndicator == nullptr) return;
  ModeIndicator->Fit(LineIndicator->Origin.X);
  // A shorter mark uncovers frame cells.
  DrawView();
}

TBookWindow::~TBookWindow() {
  // An inserted view is deleted with the window's other subviews; deleting it here as well would
  // free it twice.
  if (!viewInserted_) delete View;
}

bool TBookWindow::Valid(std::uint16_t command) {
  const bool framework = TWindow::Valid(command);
  if (View == nullptr) return false;
  if (command != cmValid) return framework;
  if (framework && View->Valid(cmValid)) return true;
  if (View->MemError() != 0) MessageBox("Не хватает памяти"_866, mfError | mfOKButton);
  const sys::DosCode error = View->OpenError();
  // A stopped opening still refuses the window, but without a box.
  if (error != 0 && error != kOpenStopped) {
    std::string text;
    switch (error) {
      case 2:
        text = FormatText("Не могу найти файл %s"_866, {std::string_view(FileName)});
        break;
      case 4:
        text = "Слишком много открытых файлов"_866;
        break;
      case 5:
        text = FormatText("Нет доступа к файлу %s"_866, {std::string_view(FileName)});
        break;
      case kTooManyLinesError:
        text = FormatText(kTooManyLinesText, {std::string_view(FileName)});
        break;
      case kUnreadableBookError:
        text = !View->OpenMessage().empty()
                   ? View->OpenMessage()
                   : FormatText("Ошибка %d при открытии файла"_866, {static_cast<long long>(error)});
        break;
      default:
        text = FormatText("Ошибка %d при открытии файла"_866, {static_cast<long long>(error)});
        break;
    }
    MessageBox(text, mfError | mfOKButton);
  }
  return false;
}
