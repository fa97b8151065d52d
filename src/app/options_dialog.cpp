/*
 * Copies the current settings into the shared OptionsData, lets the dialog's controls edit that
 * record, and after cmOK writes the values back through references into the application. The
 * dialog class only lays out controls and does not touch the settings. A changed long-name switch
 * also makes the descriptions be read again.
 */
#include "app/options_dialog.h"

#include "app/reader_app.h"
#include "commands/program_commands.h"
#include "library/book_lists.h"
#include "library/directory_scan.h"
#include "platform/dialogs/button.h"
#include "platform/dialogs/cluster.h"
#include "platform/dialogs/input_line.h"
#include "platform/dialogs/label.h"
#include "platform/dialogs/validator.h"
#include "platform/text/cp866.h"
#include "util/text.h"

namespace {
constexpr int kMasksMax = 255;
// Five characters are just enough for the largest allowed value, 10000.
constexpr int kRecentLimitMax = 5;
}  // namespace

// Each input line is made before its label, which needs the pointer, but is inserted after it. The
// four data controls go in in the order of the record built by RunOptionsDialog, so moving one
// means moving its field there too.
TOptionsDialog::TOptionsDialog() : TDialog(TRect(12, 5, 68, 20), "Настройки"_866) {
  HelpCtx = hcOptions;

  BookMasksLine = new TInputLine(TRect(2, 3, 54, 4), kMasksMax);
  Insert(new TLabel(TRect(1, 2, 13, 3), "Файлы ~к~ниг:"_866, BookMasksLine));
  Insert(BookMasksLine);

  DescMasksLine = new TInputLine(TRect(2, 6, 54, 7), kMasksMax);
  Insert(new TLabel(TRect(1, 5, 17, 6), "Файлы ~о~писаний:"_866, DescMasksLine));
  Insert(DescMasksLine);

  RecentLimitLine = new TInputLine(TRect(29, 8, 37, 9), kRecentLimitMax,
                                   new TRangeValidator(kMinRecentLimit, kMaxRecentLimit));
  Insert(new TLabel(TRect(1, 8, 28, 9), "Число ~з~апоминаемых файлов:"_866, RecentLimitLine));
  Insert(RecentLimitLine);

  OptionBoxes = new TCheckBoxes(TRect(2, 10, 41, 13), {std::string("Использовать ~д~линные имена"_866),
                                                       std::string("Показывать ~и~мена файлов в списках"_866),
                                                       std::string("Только ~о~дно окно"_866)});
  Insert(OptionBoxes);

  Insert(new TButton(TRect(43, 8, 53, 10), "O~k~", cmOK, bfDefault));
  Insert(new TButton(TRect(43, 11, 53, 13), "Отмена"_866, cmCancel, bfNormal));
  Insert(new TButton(TRect(38, 8, 43, 10), "~?~", cmHelp, bfNormal));
}

std::uint16_t RunOptionsDialog(TApplication& app, const TOptionSettings& s) {
  OptionsData.BookMasks = CutText(s.BookMasks, kMasksMax);
  OptionsData.DescriptionMasks = CutText(s.DescriptionMasks, kMasksMax);
  OptionsData.RecentLimitText = CutText(LongToText(RecentLimit), kRecentLimitMax);
  // Long names and one window on, with file names off, give 1 | 4 = 5.
  OptionsData.OptionBits = static_cast<std::uint16_t>((s.UseLongNames ? obUseLongNames : 0) |
                                                      (ShowFileNames ? obShowFileNames : 0) |
                                                      (s.SingleWindow ? obSingleWindow : 0));
  TDataRecord record{&OptionsData.BookMasks, &OptionsData.DescriptionMasks, &OptionsData.RecentLimitText,
                     &OptionsData.OptionBits};
  std::uint16_t result = app.ExecuteDialog(new TOptionsDialog, &record);
  // Any other ending leaves the application's settings as they were.
  if (result != cmOK) return result;

  // Although s is const, its members are references, so these assignments reach the application's
  // own fields.
  s.SingleWindow = (OptionsData.OptionBits & obSingleWindow) != 0;
  // Held in a local because the old value is still needed for the comparison below.
  bool longNames = (OptionsData.OptionBits & obUseLongNames) != 0;
  bool fileNames = (OptionsData.OptionBits & obShowFileNames) != 0;
  s.DescriptionMasks = OptionsData.DescriptionMasks;
  s.BookMasks = OptionsData.BookMasks;
  std::int16_t limit = 0;
  // The validator has made sure of a number from 10 to 10000.
  if (TextToInt(OptionsData.RecentLimitText, limit)) RecentLimit = limit;
  // The masks are already stored and the switch is set first, because the reading takes them from
  // s. An unchanged switch skips the work.
  if (longNames != s.UseLongNames) {
    s.UseLongNames = longNames;
    for (int i = 0; i < FileList.Count(); ++i) ClearDescription(*FileList.At(i));
    ReadDescriptions(TScanSettings{s.CurrentDir, s.BookMasks, s.DescriptionMasks, s.UseLongNames});
  }
  ShowFileNames = fileNames;
  return result;
}

// The initialiser goes by position: both masks are strings, so swapping them would still compile.
void RunOptionsDialog(TReaderApp& app) {
  RunOptionsDialog(app, TOptionSettings{app.BookMasks, app.DescriptionMasks, app.CurrentDir, app.UseLongNames,
                                        app.SingleWindow});
}
