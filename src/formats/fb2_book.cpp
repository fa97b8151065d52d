/*
 * Turns a stream of XML events into the text, headings, author and title of a book. Feed hands
 * pieces to an XML reader, which calls Start, Text and End; these keep a stack of open elements
 * and a few flags that decide whether text goes to the author and title fields, to a note's label,
 * to a note reference or to the text builder. Finish comes after the last Feed and uses the
 * reader's state to tell a whole book from a cut or faulty one. An info-only run stops the reader
 * before any body text is made.
 */
#include "formats/fb2_book.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/book_errors.h"
#include "formats/text_builder.h"
#include "formats/xml_reader.h"

namespace formats {

namespace {

// A name that TagOf does not know becomes Other. Such an element still takes its place on the
// stack and its text is kept, so the words inside <strong> pass straight into the line.
enum class TTag : std::uint8_t {
  Other,
  Description,
  TitleInfo,
  Author,
  FirstName,
  MiddleName,
  LastName,
  Nickname,
  BookTitle,
  Body,
  Section,
  Title,
  Subtitle,
  P,
  EmptyLine,
  Epigraph,
  TextAuthor,
  Poem,
  Stanza,
  V,
  Date,
  Cite,
  Annotation,
  Table,
  Tr,
  Cell,
  Image,
  A,
  Binary,
};

// How far the book list reads for a book's author and title.
constexpr std::size_t kInfoBytes = std::size_t{4} << 20;

TTag TagOf(std::string_view name) {
  struct TEntry {
    std::string_view Name;
    TTag Tag;
  };
  static constexpr TEntry kTags[] = {
      {"p", TTag::P},
      {"v", TTag::V},
      {"a", TTag::A},
      {"section", TTag::Section},
      {"title", TTag::Title},
      {"subtitle", TTag::Subtitle},
      {"empty-line", TTag::EmptyLine},
      {"epigraph", TTag::Epigraph},
      {"text-author", TTag::TextAuthor},
      {"poem", TTag::Poem},
      {"stanza", TTag::Stanza},
      {"date", TTag::Date},
      {"cite", TTag::Cite},
      {"annotation", TTag::Annotation},
      {"table", TTag::Table},
      {"tr", TTag::Tr},
      {"td", TTag::Cell},
      {"th", TTag::Cell},
      {"image", TTag::Image},
      {"body", TTag::Body},
      {"binary", TTag::Binary},
      {"description", TTag::Description},
      {"title-info", TTag::TitleInfo},
      {"author", TTag::Author},
      {"first-name", TTag::FirstName},
      {"middle-name", TTag::MiddleName},
      {"last-name", TTag::LastName},
      {"nickname", TTag::Nickname},
      {"book-title", TTag::BookTitle},
  };
  for (const TEntry& e : kTags)
    if (e.Name == name) return e.Tag;
  return TTag::Other;
}

// A note's label as it stands in the text: "[1]" stays, "1" becomes "[1]".
std::string Bracketed(std::string_view label) {
  // The size test keeps front() and back() off an empty string. An empty label would come out as
  // "[]", so the callers make sure beforehand that the label is not blank.
  std::string text = Collapsed(label);
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') return text;
  return "[" + text + "]";
}

std::string ImageText(const char* const* attributes) {
  // An alt that collapses to nothing counts as missing, so the title is tried next.
  std::string alt = Collapsed(AttributeOf(attributes, "alt"));
  if (alt.empty()) alt = Collapsed(AttributeOf(attributes, "title"));
  return alt.empty() ? std::string("[рисунок]") : "[рисунок: " + alt + "]";
}

}  // namespace

struct TFb2Book::TImpl : TXmlHandler {
  explicit TImpl(bool infoOnly) : InfoOnly(infoOnly) {}

  bool InfoOnly;
  std::size_t Fed = 0;
  // Made at the first piece, which decides the encoding.
  std::optional<TXmlReader> Reader;
  TTextBuilder Out;
  std::vector<TTag> Open;  // the elements open, innermost last
  // Everything inside these is not text of the book.
  int Skipped = 0;

  // <title-info>: its first author and its title.
  bool InTitleInfo = false;
  int Authors = 0;
  std::string First, Middle, Last, Nick, Title;
  // Points at one of the strings above while its element is open, and is null otherwise. It points
  // into this object, so the object must stay where it is.
  std::string* Field = nullptr;

  bool InBody = false;
  bool NotesBody = false;
  bool NotesHeadingMade = false;
  int Sections = 0;
  int Tables = 0;
  bool FirstCell = true;
  // A heading open (a title of a body or section).
  bool InHeading = false;
  // A note's title is kept as its label, put before the note's text.
  bool InNoteTitle = false;
  std::string NoteLabel;
  bool LabelPending = false;
  // The text of a note reference, put in brackets at its end.
  int NoteRefs = 0;
  std::string NoteRef;

  // Start pushes an element before acting on it, so the last entry is the element itself and its
  // parent is the one before.
  TTag Parent() const { return Open.size() >= 2 ? Open[Open.size() - 2] : TTag::Other; }

  // Called by whatever first follows a note's title: text, an image or the section's end. Clearing
  // the flag makes the label come out once.
  void PutLabel() {
    if (!LabelPending) return;
    LabelPending = false;
    Out.Append(Bracketed(NoteLabel));
    Out.Append(" ");
  }

  void Start(std::string_view name, const char* const* attributes) override {
    const TTag tag = TagOf(name);
    // Pushed even inside a skipped element, since End takes the tag from this stack and pops one
    // entry for each element.
    Open.push_back(tag);
    if (Skipped > 0) {
      // Counts the depth inside a skipped element: <binary> makes it 1, a child 2, and their two
      // ends bring it back to 0, where text counts again.
      ++Skipped;
      return;
    }
    if (!InBody) {
      StartOutside(tag, attributes);
      return;
    }
    switch (tag) {
      case TTag::Section:
        Out.Break();
        ++Sections;
        // A label still waiting here belongs to the enclosing section; it is dropped so that it
        // cannot stand before the inner section's text.
        LabelPending = false;
        NoteLabel.clear();
        break;
      case TTag::Title:
        StartTitle();
        break;
      case TTag::P:
      case TTag::V:
      case TTag::TextAuthor:
      case TTag::Date:
        // Inside a table a paragraph must not end the line, or the cells of one row would fall on
        // several lines.
        if (Tables == 0) Out.EndLine();
        break;
      case TTag::Subtitle:
      case TTag::Stanza:
        Out.Break();
        break;
      case TTag::Epigraph:
      case TTag::Poem:
      case TTag::Cite:
      case TTag::Annotation:
        Out.Break();
        Out.Indent();
        break;
      case TTag::EmptyLine:
        Out.Break();
        break;
      case TTag::Table:
        Out.Break();
        ++Tables;
        break;
      case TTag::Tr:
        Out.EndLine();
        FirstCell = true;
        break;
      case TTag::Cell:
        if (!FirstCell) Out.Append(" | ");
        FirstCell = false;
        break;
      case TTag::Image:
        StartImage(attributes);
        break;
      case TTag::A:
        // A link of another type leaves the count alone, so its text goes straight to the line.
        if (AttributeOf(attributes, "type") == "note" && NoteRefs++ == 0) NoteRef.clear();
        break;
      case TTag::Binary:
      case TTag::Description:
        ++Skipped;
        break;
      case TTag::Body:
        StartBody(attributes);
        break;
      default:
        break;
    }
  }

  void StartOutside(TTag tag, const char* const* attributes) {
    switch (tag) {
      case TTag::Body:
        StartBody(attributes);
        break;
      case TTag::Binary:
        ++Skipped;
        break;
      case TTag::TitleInfo:
        InTitleInfo = true;
        break;
      case TTag::Author:
        if (InTitleInfo) ++Authors;
        break;
      case TTag::FirstName:
      case TTag::MiddleName:
      case TTag::LastName:
      case TTag::Nickname:
        // At a second <author> the count is 2 and Field stays null, so that author's names are
        // thrown away.
        if (InTitleInfo && Authors == 1 && Parent() == TTag::Author) {
          Field = tag == TTag::FirstName    ? &First
                  : tag == TTag::MiddleName ? &Middle
                  : tag == TTag::LastName   ? &Last
                                            : &Nick;
        }
        break;
      case TTag::BookTitle:
        if (InTitleInfo) Field = &Title;
        break;
      default:
        break;
    }
  }

  void StartBody(const char* const* attributes) {
    if (InfoOnly) {
      Reader->Stop();
      return;
    }
    InBody = true;
    // Nesting is counted afresh in each body, since heading levels are worked out from it.
    Sections = 0;
    // A body with a name (notes, comments) holds notes; the main one has none.
    NotesBody = !AttributeOf(attributes, "name").empty();
    if (NotesBody && !NotesHeadingMade) {
      NotesHeadingMade = true;
      Out.Heading("Примечания", 0);
    }
    Out.Break();
  }

  void StartTitle() {
    const TTag parent = Parent();
    if (parent != TTag::Section && parent != TTag::Body) {
      Out.Break();  // a poem's or a stanza's title
      return;
    }
    if (NotesBody) {
      if (parent == TTag::Body) {
        ++Skipped;  // the notes' own heading stands for it
      } else {
        // From here the title's text goes to NoteLabel and not to Out.
        InNoteTitle = true;
        NoteLabel.clear();
      }
      return;
    }
    InHeading = true;
    // A body's title and the titles of its outermost sections share level 0; a section inside one
    // of those has Sections at 2 and so gets level 1.
    Out.BeginHeading(parent == TTag::Body ? 0 : Sections - 1);
  }

  void StartImage(const char* const* attributes) {
    const TTag parent = Parent();
    const bool inLine = parent == TTag::P || parent == TTag::V || parent == TTag::Cell ||
                        parent == TTag::Subtitle || parent == TTag::TextAuthor || parent == TTag::A;
    if (inLine) {
      // Goes through Text and not Out, so that an image inside a note reference or a note's title
      // joins that label, and a waiting label comes out before the image. The blanks hold it apart
      // from the words beside it.
      Text(" ");
      Text(ImageText(attributes));
      Text(" ");
      return;
    }
    Out.Break();
    // The label goes first, so a note that opens with an image reads "[1] [рисунок]".
    PutLabel();
    Out.Append(ImageText(attributes));
    Out.Break();
  }

  void End(std::string_view /*name*/) override {
    const TTag tag = Open.empty() ? TTag::Other : Open.back();
    if (Skipped > 0) {
      --Skipped;
      if (!Open.empty()) Open.pop_back();
      return;
    }
    if (!InBody) {
      EndOutside(tag);
    } else {
      EndInBody(tag);
    }
    if (!Open.empty()) Open.pop_back();
  }

  void EndOutside(TTag tag) {
    switch (tag) {
      case TTag::FirstName:
      case TTag::MiddleName:
      case TTag::LastName:
      case TTag::Nickname:
      case TTag::BookTitle:
        Field = nullptr;
        break;
      case TTag::TitleInfo:
        InTitleInfo = false;
        // The book list wants nothing that follows <title-info>, so the rest of the file need not
        // be parsed.
        if (InfoOnly) Reader->Stop();
        break;
      default:
        break;
    }
  }

  void EndInBody(TTag tag) {
    switch (tag) {
      case TTag::Body:
        Out.Break();
        InBody = false;
        NotesBody = false;
        break;
      case TTag::Section:
        // The note had a title but no text after it: its label is put on a line of its own and not
        // lost.
        if (LabelPending) {
          PutLabel();
          Out.EndLine();
        }
        Out.Break();
        if (Sections > 0) --Sections;
        break;
      case TTag::Title:
        if (InNoteTitle) {
          InNoteTitle = false;
          LabelPending = !Collapsed(NoteLabel).empty();
        } else if (InHeading) {
          InHeading = false;
          Out.EndHeading();
        } else {
          Out.Break();
        }
        break;
      case TTag::P:
      case TTag::V:
      case TTag::TextAuthor:
      case TTag::Date:
        if (InNoteTitle) {
          // Keeps the title's paragraphs apart: "1" and "2" in two paragraphs gather as "1 2 " and
          // give the label "[1 2]".
          NoteLabel += ' ';
        } else if (Tables == 0) {
          Out.EndLine();
        }
        break;
      case TTag::Subtitle:
      case TTag::Stanza:
        Out.Break();
        break;
      case TTag::Epigraph:
      case TTag::Poem:
      case TTag::Cite:
      case TTag::Annotation:
        // Undoes the Break and Indent made at the element's start; each Indent there needs its one
        // Unindent here, or the text after it would stay indented.
        Out.Break();
        Out.Unindent();
        break;
      case TTag::Table:
        Out.Break();
        if (Tables > 0) --Tables;
        break;
      case TTag::Tr:
        Out.EndLine();
        break;
      case TTag::A:
        // The count reaches 0 before Text is called, so the bracketed label goes to the line or
        // the note's title and not back into NoteRef. A reference with blank text leaves nothing.
        if (NoteRefs > 0 && --NoteRefs == 0) {
          const std::string label = Collapsed(NoteRef);
          if (!label.empty()) Text(Bracketed(label));
        }
        break;
      default:
        break;
    }
  }

  void Text(std::string_view text) override {
    if (Skipped > 0) return;
    if (!InBody) {
      if (Field != nullptr) *Field += text;
      return;
    }
    // Tested before InNoteTitle: a reference within a note's title is gathered on its own first,
    // and its bracketed label then joins NoteLabel.
    if (NoteRefs > 0) {
      NoteRef += text;
    } else if (InNoteTitle) {
      NoteLabel += text;
    } else {
      // Blank text between a note's title and its first paragraph must not bring the label out:
      // the paragraph's start would then end the line and part the label from its note.
      if (LabelPending && !Collapsed(text).empty()) PutLabel();
      Out.Append(text);
    }
  }

  // Empty parts are passed over, so "A", "" and "B" give "A B" with a single blank. The nickname
  // is used only when all three parts are empty.
  TBookInfo Info() const {
    TBookInfo info;
    for (const std::string* part : {&First, &Middle, &Last}) {
      const std::string word = Collapsed(*part);
      if (word.empty()) continue;
      if (!info.Author.empty()) info.Author += ' ';
      info.Author += word;
    }
    if (info.Author.empty()) info.Author = Collapsed(Nick);
    info.Title = Collapsed(Title);
    return info;
  }
};

TFb2Book::TFb2Book(bool infoOnly) : impl_(std::make_unique<TImpl>(infoOnly)) {}
// Defined here because unique_ptr needs the complete TImpl to delete it, and the header only
// declares it.
TFb2Book::~TFb2Book() = default;

void TFb2Book::Reserve(std::size_t bytes) { impl_->Out.Reserve(bytes); }

bool TFb2Book::Feed(std::string_view bytes, bool last) {
  // For the book list only the description is read, and it lies at the
  // start: a shorter look tells its code page, so that a directory of
  // e-books lists fast.
  constexpr std::size_t kInfoHead = std::size_t{16} << 10;
  if (!impl_->Reader)
    impl_->Reader.emplace(*impl_, MisdeclaredEncoding(impl_->InfoOnly ? bytes.substr(0, kInfoHead) : bytes));
  // A description lies at the start; a file that has none there is not
  // read to its end for the book list.
  if (impl_->InfoOnly && impl_->Fed > kInfoBytes) return false;
  // Added after the limit is tested, so the piece that crosses it is still read. With 64 KB
  // pieces, 64 of them make exactly 4 MB, which is not over the limit; the 65th goes in and the
  // 66th is turned down.
  impl_->Fed += bytes.size();
  return impl_->Reader->Feed(bytes, last);
}

TBookInfo TFb2Book::Info() const { return impl_->Info(); }

TMadeBook TFb2Book::Finish() {
  TMadeBook book;
  // When nothing was fed there is no reader yet; one is made so that its state can be asked below.
  if (!impl_->Reader) impl_->Reader.emplace(*impl_);
  const TXmlReader::TState state = impl_->Reader->State();
  // Fed pieces that ended before the document did: the file was cut short.
  const bool damaged = state == TXmlReader::TState::Fault || state == TXmlReader::TState::Reading;
  impl_->Out.Finish(damaged, book);
  book.Info = impl_->Info();
  // Not counted as damage: whatever text was made is dropped, so Readable() is false and only the
  // message remains.
  if (state == TXmlReader::TState::UnknownEncoding) {
    book.Text.clear();
    book.Headings.clear();
    book.Error = kUnknownEncoding;
  } else if (damaged) {
    book.Error = DamagedAt(impl_->Reader->FaultLine());
  } else if (book.Text.empty()) {
    book.Error = kNoText;
  }
  return book;
}

}  // namespace formats
