#include "app/command_line.h"

#include <optional>

#include "app/reader_app.h"
#include "commands/program_commands.h"
#include "library/book_lists.h"
#include "library/file_entry.h"
#include "library/file_search.h"
#include "library/real_names.h"
#include "platform/dialogs/message_box.h"
#include "platform/sys/charset.h"
#include "platform/sys/directory.h"
#include "platform/sys/file.h"
#include "platform/sys/names.h"
#include "platform/text/cp866.h"
#include "platform/views/desktop.h"
#include "util/file_names.h"
#include "util/text.h"

namespace {

// The book named on the command line: its 8.3 name and the directory it
// was named in. Kept by name rather than as a FileList entry, because a
// switch that follows may change the directory and empty the list.
struct TNamedBook {
  std::string FileName;
  std::string Directory;
  std::string LongName;
  std::string RealName;  // as on disk
};

// The short name and long name of an existing file, or nothing.
std::optional<TNamedBook> FindFile(std::string_view path, std::string_view directory) {
  TFileSearch search(path, sys::faReadOnly | sys::faHidden | sys::faSystem | sys::faArchive);
  if (search.FindFirst() != 0 || (search.Attr & sys::faDirectory) != 0) return std::nullopt;
  return TNamedBook{search.ShortName, std::string(directory), search.LongName,
                    sys::DiskNameIn(directory, search.ShortName)};
}

bool IsSwitch(std::string_view s) { return s.size() == 2 && (s[0] == '/' || s[0] == '-'); }

// Why `path`, which FileExists refused, names no book.
TArgumentProblem WhyNoFile(std::string_view path) {
  std::uint16_t attr = 0;
  const sys::DosCode e = sys::GetFileAttr(path, attr);
  if (e == 0) return TArgumentProblem::NotAFile;
  return e == 2 || e == 3 ? TArgumentProblem::Missing : TArgumentProblem::Unreachable;
}

std::string Description(const TReaderApp& app, const TNamedBook& book) {
  TScanSettings settings = app.ScanSettings();
  settings.CurrentDir = book.Directory;
  TFileEntry entry(book.FileName);
  // The scan's precedence: an e-book's author and title, then its long name.
  if (app.UseLongNames) {
    FillFromTitle(settings, entry);
    if (entry.Description.empty() && !book.LongName.empty())
      entry.SetDescription(ReadableLongName(book.LongName, book.RealName));
  }
  FillFromText(settings, entry);
  return entry.Description;
}

void OpenNamed(TReaderApp& app, const TNamedBook& book) {
  if (book.Directory == app.CurrentDir) {
    if (const TFileEntry* entry = FindEntry(book.FileName); entry != nullptr) {
      const TBookRecord* rec = entry->Book;
      app.OpenBook(entry->FileName, app.CurrentDir, entry->Description, rec != nullptr ? rec->TopLine : 0,
                   rec != nullptr ? rec->Bookmarks : nullptr);
      return;
    }
  }
  // A book of another directory: where reading stopped when it is
  // remembered from that very directory, else from its start.
  const TBookRecord* rec = nullptr;
  for (const auto& r : RecentBooks)
    if (r->Directory == book.Directory && IsBookOf(*r, book.RealName, book.FileName)) {
      rec = r.get();
      break;
    }
  app.OpenBook(book.FileName, book.Directory, rec != nullptr ? rec->Description : Description(app, book),
               rec != nullptr ? rec->TopLine : 0, rec != nullptr ? rec->Bookmarks : nullptr);
}

}  // namespace

TInfoRequest FindInfoRequest(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") return TInfoRequest::Help;
    if (a == "--version") return TInfoRequest::Version;
  }
  return TInfoRequest::None;
}

std::string UsageText(std::string_view stateDir) {
  std::string t;
  t += "Использование: kalipson [/F | /L | /D] [книга ...]\n"_866;
  t += "Книги берутся из текущего директория.\n\n"_866;
  t += "  /F, -F     сразу выбрать книгу из директория\n"_866;
  t += "  /L, -L     сразу выбрать одну из открывавшихся книг\n"_866;
  t += "  /D, -D     сразу сменить директорий\n"_866;
  t += "  книга      открыть эту книгу: имя в текущем директории или путь к файлу\n"_866;
  t += "  -h, --help показать эту справку\n"_866;
  t += "  --version  показать версию\n\n"_866;
  t += "Без книги открываются книги, открытые при прошлом выходе.\n"_866;
  t += "Настройки и открывавшиеся книги хранятся в файле KALIPSON.DAT рядом с программой,\n"_866;
  t += "если её директорий принадлежит пользователю, другим закрыт для записи и программа\n"_866;
  t += "не установлена (рядом нет ../share/kalipson) или рядом с ней уже есть KALIPSON.DAT;\n"_866;
  t += "иначе в $XDG_STATE_HOME/kalipson (по умолчанию ~/.local/state/kalipson). Рядом\n"_866;
  t += "с ним файл KALIPSON.EXT хранит о каждой книге то, что не помещается в KALIPSON.DAT:\n"_866;
  t += "выбранные для неё кодировку (Ctrl-E) и перенос строк (Ctrl-W), её настоящее имя,\n"_866;
  t += "места внутри длинных строк и другое.\n"_866;
  t += "Код выхода: 0 - обычное завершение, 1 - терминалом нельзя воспользоваться,\n"_866;
  t += "2 - открытую книгу не удалось прочитать, 3 - состояние не сохранено в KALIPSON.DAT\n"_866;
  t += "(оно ждёт следующего запуска в отдельном файле или не сохранено совсем).\n"_866;
  t += stateDir.empty()
           ? std::string("Сейчас своего директория для состояния нет: оно не сохранится.\n"_866)
           : std::string("Сейчас состояние хранится в директории "_866) + std::string(stateDir) + "\n";
  return t;
}

std::string VersionText() { return "KALIPSON 3.0\n"; }

std::string ArgumentText(std::string_view raw, std::string_view charset) {
  const std::string utf8 = charset == "UTF-8" ? std::string(raw) : sys::ConvertCharset(raw, charset, "UTF-8");
  std::string text = cp866::FromUtf8(utf8);
  if (cp866::ToUtf8(text) == utf8) return text;
  // Names on disk are bytes: the argument as typed first, then its UTF-8.
  for (const std::string& disk : {std::string(raw), utf8}) {
    std::string held = sys::DisplayPath(disk);
    std::uint16_t attr = 0;
    if (sys::GetFileAttr(held, attr) == 0) return held;
  }
  return text;
}

std::string ArgumentNoteText(TArgumentProblem problem, bool russian) {
  switch (problem) {
    case TArgumentProblem::Missing:
      return russian ? std::string("книга не открыта, нет такого файла: "_866)
                     : "book not opened, no such file: ";
    case TArgumentProblem::NotAFile:
      return russian ? std::string("книга не открыта, это не обычный файл: "_866)
                     : "book not opened, not a regular file: ";
    case TArgumentProblem::TooLong:
      return russian ? std::string("книга не открыта, слишком длинный путь: "_866)
                     : "book not opened, the path is too long: ";
    case TArgumentProblem::Unreachable:
      break;
  }
  return russian ? std::string("книга не открыта, файл недоступен: "_866) : "book not opened, cannot reach: ";
}

std::string AbsoluteDirectory(std::string_view dir, std::string_view currentDir) {
  std::string whole =
      !dir.empty() && dir[0] == '/' ? std::string(dir) : std::string(currentDir) + std::string(dir);
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= whole.size()) {
    std::size_t end = whole.find('/', at);
    if (end == std::string::npos) end = whole.size();
    std::string part = whole.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    at = end + 1;
  }
  std::string out = "/";
  for (const std::string& p : parts) out += p + "/";
  return out;
}

void OpenFirstBooks(TReaderApp& app, const std::vector<std::string>& args) {
  bool reopenWanted = true;
  bool fileNamed = false;
  std::optional<TNamedBook> bookToOpen;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h" || arg == "--version") continue;
    const std::string s = UpperText(arg);
    // A switch is tested as a file name too, but is no book when it is none.
    auto note = [&app, i, &s](TArgumentProblem problem) {
      if (!IsSwitch(s)) app.ArgumentNotes.push_back({i, problem});
    };
    if (IsSwitch(s)) {
      const char letter = s[1];
      const std::uint16_t command = letter == 'F'   ? cmSelectBook
                                    : letter == 'L' ? cmRecentBooks
                                    : letter == 'D' ? cmChangeBookDir
                                                    : 0;
      if (command != 0) {
        app.DispatchCommand(command);
        reopenWanted = false;
      }
    }
    if (!DirectoryOf(arg).empty()) {
      // A path names a book of any directory: it opens from its own
      // directory, and is listed only when that is the book directory.
      if (!FileExists(arg)) {
        note(WhyNoFile(arg));
        continue;
      }
      // Held as the current directory is, so that a path typed another way
      // (a long one, a name with "?") still names the book's one record.
      const std::string dir = sys::HeldPath(AbsoluteDirectory(DirectoryOf(arg), app.CurrentDir));
      // Even in its short form too long to be held: a cut path would name
      // another directory, and the book's record another book.
      if (dir.size() > kDirectoryMax) {
        note(TArgumentProblem::TooLong);
        continue;
      }
      std::optional<TNamedBook> found = FindFile(arg, dir);
      if (!found) {
        note(TArgumentProblem::Unreachable);
        continue;
      }
      if (dir == app.CurrentDir) {
        app.AddFiles(found->FileName);
        fileNamed = true;
      }
      bookToOpen = std::move(found);
      continue;
    }
    if (!FileExists(s)) {
      note(WhyNoFile(s));
      continue;
    }
    app.AddFiles(s);
    fileNamed = true;
    // A long name typed on the command line finds the entry of its short
    // name, which is how the listing knows the book.
    std::optional<TNamedBook> found = FindFile(app.CurrentDir + s, app.CurrentDir);
    if (found && FindEntry(found->FileName) != nullptr)
      bookToOpen = std::move(found);
    else
      bookToOpen.reset();
  }
  if (fileNamed) app.ReadDescriptions();

  const int listed = FileList.Count();
  for (const auto& rec : RecentBooks) {
    if (rec->Entry != nullptr) continue;
    // A record that knows its real name lists the book of that name only.
    const std::string name =
        rec->RealName.empty() ? rec->FileName : sys::ShortNameOfDiskName(app.CurrentDir, rec->RealName);
    if (!name.empty() && FileExists(name)) app.AddFiles(name);
  }
  // Unlinked, such an entry would open its book at the start with a new
  // empty list, and closing it would then drop the remembered bookmarks.
  if (FileList.Count() != listed) app.ReadDescriptions();

  bool namedBookOpened = false;
  if (bookToOpen) {
    OpenNamed(app, *bookToOpen);
    namedBookOpened = app.DeskTop != nullptr && app.DeskTop->Current != nullptr;
  } else if (reopenWanted) {
    app.ReopenBooks();
  }

  // A book named by its path from another directory leaves the listing
  // empty, but the user has what was asked for: no warning over it.
  if (FileList.Empty() && !namedBookOpened) {
    // A directory that may not be read is not an empty one: say which.
    if (sys::ListingError(app.CurrentDir) == 5)
      MessageBox("Нет доступа к директории"_866, mfError | mfOKButton);
    else
      MessageBox("В директории нет файлов, удовлетворяющих маскам"_866, mfWarning | mfOKButton);
    app.DispatchCommand(cmChangeBookDir);
  }
}
