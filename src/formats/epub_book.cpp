/*
 * Turns an EPUB archive into one plain text with headings, or reads just its author and title.
 * MakeEpub goes from the container to the package, then the encryption list, the contents and the
 * spine's documents in order, each parsed by ParseEntry with a handler of its own. All documents
 * write into the same two builders, one for the book and one for its notes, and the notes are
 * appended last. Lines of documents and ids are recorded while the text grows, because the
 * contents are placed on lines only afterwards. A fault in the spine ends the book there but keeps
 * the text already made.
 */
#include "formats/epub_book.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "formats/book_errors.h"
#include "formats/text_builder.h"
#include "formats/xml_reader.h"

namespace formats {

namespace {

// Whether a list of words (an epub:type, a role) holds one of these.
bool HasWord(std::string_view list, std::initializer_list<std::string_view> words) {
  // Words are cut at spaces alone and compared whole, case included: "footnotes" does not answer
  // to "footnote", so a caller must list both forms.
  std::size_t i = 0;
  while (i < list.size()) {
    while (i < list.size() && list[i] == ' ') ++i;
    std::size_t end = i;
    while (end < list.size() && list[end] != ' ') ++end;
    const std::string_view word = list.substr(i, end - i);
    for (std::string_view w : words)
      if (word == w) return true;
    i = end;
  }
  return false;
}

// The value of a prefixed attribute (epub:type), told apart from the plain
// one of the same name (type).
std::string_view PrefixedAttributeOf(const char* const* attributes, std::string_view name) {
  if (attributes == nullptr) return {};
  for (const char* const* a = attributes; a[0] != nullptr && a[1] != nullptr; a += 2) {
    const std::string_view full = a[0];
    const std::size_t colon = full.rfind(':');
    // Any prefix will do, but there must be one: a plain "type" has no colon and is passed over.
    if (colon != std::string_view::npos && full.substr(colon + 1) == name) return a[1];
  }
  return {};
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A reference inside the archive (an href, a full-path) as the name of an
// entry: %-escapes decoded, "." and ".." settled against the directory of
// the referring entry, never above the archive's root. "" for a reference
// that leaves the archive (a scheme, an absolute path) or is empty.
std::string EntryName(std::string_view baseDir, std::string_view reference) {
  const std::size_t colon = reference.find(':');
  if (colon != std::string_view::npos && reference.find('/') > colon) return {};
  std::string decoded;
  for (std::size_t i = 0; i < reference.size(); ++i) {
    // Both digits must be there and be hexadecimal, or the '%' stays as an ordinary character:
    // "a%20b" becomes "a b", but "50%" is kept. Decoding comes before the split below, so an
    // escaped slash separates directories too.
    if (reference[i] == '%' && i + 2 < reference.size()) {
      const int high = HexDigit(reference[i + 1]);
      const int low = HexDigit(reference[i + 2]);
      if (high >= 0 && low >= 0) {
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    decoded += reference[i];
  }
  if (decoded.empty()) return {};
  // A leading slash counts from the archive's root, so baseDir is left out; otherwise baseDir must
  // be empty or end in '/', as DirectoryOf returns it.
  std::string joined = decoded.front() == '/' ? decoded.substr(1) : std::string(baseDir) + decoded;
  std::vector<std::string> parts;
  std::size_t start = 0;
  // With "OEBPS/" and "../img/a.png" the parts are OEBPS, which ".." removes, then img and a.png,
  // giving "img/a.png". A ".." with nothing left to remove is dropped, and empty parts from
  // doubled slashes vanish.
  while (start <= joined.size()) {
    std::size_t end = joined.find('/', start);
    if (end == std::string::npos) end = joined.size();
    const std::string part = joined.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string name;
  for (const std::string& part : parts) {
    if (!name.empty()) name += '/';
    name += part;
  }
  return name;
}

// Keeps the closing slash so that a reference can be appended directly: "OEBPS/content.opf" gives
// "OEBPS/", and a name at the root gives "".
std::string DirectoryOf(const std::string& entry) {
  const std::size_t slash = entry.rfind('/');
  return slash == std::string::npos ? std::string() : entry.substr(0, slash + 1);
}

std::pair<std::string, std::string> SplitFragment(std::string_view href) {
  const std::size_t hash = href.find('#');
  // Only the file part goes on to EntryName and is decoded there; the fragment stays as written
  // and is later compared with id attributes in that form.
  if (hash == std::string_view::npos) return {std::string(href), std::string()};
  return {std::string(href.substr(0, hash)), std::string(href.substr(hash + 1))};
}

// Parses a whole entry with a handler. False when the entry could not be
// read (error set) or its XML broke (faultLine set).
struct TParsed {
  bool Read = false;
  bool Fault = false;
  std::int64_t FaultLine = 0;
  std::string Error;
};

// Feeds the entry to the reader piece by piece, so the handler has already acted on everything
// before a fault when this returns. Callers rely on that: they use what the handler gathered even
// if the result reports damage.
TParsed ParseEntry(TZipArchive& zip, std::int64_t entry, TXmlHandler& handler) {
  TParsed parsed;
  TXmlReader reader(handler);
  const bool read =
      zip.ReadPieces(entry, [&reader](std::string_view piece) { return reader.Feed(piece, false); });
  if (read) reader.Feed({}, true);
  // ReadPieces can also come back false because Feed refused a piece; with no archive error set,
  // that is not a failure to read.
  parsed.Read = read || zip.Error().empty();
  if (!read && !zip.Error().empty()) parsed.Error = zip.Error();
  const TXmlReader::TState state = reader.State();
  // A reader still in Reading has not come to the document's end, as when the archive failed
  // midway and the closing Feed was left out, so it counts as a fault too.
  if (state == TXmlReader::TState::Fault || state == TXmlReader::TState::Reading) {
    parsed.Fault = true;
    parsed.FaultLine = reader.FaultLine();
  } else if (state == TXmlReader::TState::UnknownEncoding) {
    parsed.Fault = true;
    // An error from the archive takes precedence over the encoding message.
    if (parsed.Error.empty()) parsed.Error = kUnknownEncoding;
  }
  return parsed;
}

// META-INF/container.xml: the package document's name.
struct TContainer : TXmlHandler {
  std::string Package;
  void Start(std::string_view name, const char* const* attributes) override {
    // The first rootfile that yields a name wins. One with another media type is passed over, one
    // with no type is accepted, and one whose path comes out empty leaves the search open for the
    // next.
    if (name != "rootfile" || !Package.empty()) return;
    const std::string_view type = AttributeOf(attributes, "media-type");
    if (!type.empty() && type != "application/oebps-package+xml") return;
    Package = EntryName("", AttributeOf(attributes, "full-path"));
  }
  void End(std::string_view /*name*/) override {}
  void Text(std::string_view /*text*/) override {}
};

struct TItem {
  std::string Entry;  // its name in the archive
  std::string MediaType;
  std::string Properties;
};

// The package document: metadata, manifest, spine.
struct TPackage : TXmlHandler {
  explicit TPackage(std::string dir, bool infoOnly = false) : Dir(std::move(dir)), InfoOnly(infoOnly) {}
  std::string Dir;
  bool InfoOnly;
  // Set by EpubInfo alone, which needs to stop the parse early; when null, the package is read to
  // its end.
  TXmlReader* Reader = nullptr;
  std::string Title, Creator;
  bool TitleDone = false, CreatorDone = false;
  // Where character data goes at the moment: Title or Creator while such an element is open, null
  // otherwise, so that all other text is dropped.
  std::string* Field = nullptr;
  std::map<std::string, TItem> Manifest;
  std::vector<std::string> Spine;  // idrefs
  std::string TocId;

  void Start(std::string_view name, const char* const* attributes) override {
    if (name == "title" && !TitleDone) {
      Field = &Title;
    } else if (name == "creator" && !CreatorDone) {
      Field = &Creator;
    } else if (name == "item") {
      const std::string id(AttributeOf(attributes, "id"));
      const std::string entry = EntryName(Dir, SplitFragment(AttributeOf(attributes, "href")).first);
      // The first item with an id is kept and later duplicates are ignored. Empty ids and names
      // are never stored, so an empty idref or toc attribute cannot match an item.
      if (!id.empty() && !entry.empty() && Manifest.count(id) == 0)
        Manifest[id] = {entry, std::string(AttributeOf(attributes, "media-type")),
                        std::string(AttributeOf(attributes, "properties"))};
    } else if (name == "spine") {
      TocId = AttributeOf(attributes, "toc");
    } else if (name == "itemref") {
      // An itemref without an idref is kept as an empty string, so that MakeEpub meets it as a
      // missing item instead of skipping a piece of the book unnoticed.
      Spine.emplace_back(AttributeOf(attributes, "idref"));
    }
  }
  void End(std::string_view name) override {
    if (name == "title" && Field == &Title) {
      // A title of nothing but blanks does not count as done, so a later title element may still
      // supply the text. Once one is done, further titles are ignored.
      TitleDone = !Collapsed(Title).empty();
      Field = nullptr;
    } else if (name == "creator" && Field == &Creator) {
      CreatorDone = !Collapsed(Creator).empty();
      Field = nullptr;
    } else if (name == "metadata" && InfoOnly && Reader != nullptr) {
      // Author and title have been seen by now, so the manifest and spine need not be parsed for
      // EpubInfo.
      Reader->Stop();
    }
  }
  void Text(std::string_view text) override {
    if (Field != nullptr) *Field += text;
  }
};

// A heading of the book's own navigation, before it is placed on a line.
struct TTocEntry {
  std::string Entry;
  std::string Fragment;
  int Level = 0;
  std::string Text;
};

// The EPUB 3 navigation document: the links of its nav of type toc, nested
// as its lists.
struct TNav : TXmlHandler {
  explicit TNav(std::string dir) : Dir(std::move(dir)) {}
  std::string Dir;
  int NavDepth = 0;  // inside the toc nav: the depth of its elements
  bool InToc = false;
  bool Done = false;
  // Open lists inside the toc nav. An entry's level is one less: a link in the outer list has
  // level 0, one in a list nested in it level 1.
  int Lists = 0;
  bool InLink = false;
  std::string Href, Label;
  std::vector<TTocEntry> Entries;

  void Start(std::string_view name, const char* const* attributes) override {
    if (Done) return;
    if (!InToc) {
      if (name == "nav" && HasWord(PrefixedAttributeOf(attributes, "type"), {"toc"})) {
        InToc = true;
        // The nav element itself counts as 1, so the depth comes back to 0 exactly at its own end
        // tag, even with other elements nested inside.
        NavDepth = 1;
      }
      return;
    }
    ++NavDepth;
    if (name == "ol" || name == "ul") ++Lists;
    if (name == "a" || name == "span") {
      InLink = true;
      Href = AttributeOf(attributes, "href");
      Label.clear();
    }
  }
  void End(std::string_view name) override {
    if (!InToc || Done) return;
    if (--NavDepth == 0) {
      // Later nav elements, such as a list of pages, are ignored from here on.
      Done = true;
      return;
    }
    if (name == "ol" || name == "ul") --Lists;
    if ((name == "a" || name == "span") && InLink) {
      InLink = false;
      const auto [file, fragment] = SplitFragment(Href);
      const std::string text = Collapsed(Label);
      const std::string entry = EntryName(Dir, file);
      // A label without a usable href, such as a bare span over a group of chapters, has no entry
      // name and is left out. The links below it keep their deeper level, since the level counts
      // lists and not links.
      if (!text.empty() && !entry.empty()) Entries.push_back({entry, fragment, std::max(Lists - 1, 0), text});
    }
  }
  void Text(std::string_view text) override {
    if (InLink) Label += text;
  }
};

// The EPUB 2 NCX: navPoints nested in the navMap.
struct TNcx : TXmlHandler {
  explicit TNcx(std::string dir) : Dir(std::move(dir)) {}
  std::string Dir;
  bool InMap = false;
  // Open navPoints, raised and lowered together with Labels, so that Labels.back() is the label of
  // the innermost one whenever Points is above 0.
  int Points = 0;
  bool InText = false;
  // The label of each open navPoint, given once its content is seen.
  std::vector<std::string> Labels;
  std::vector<TTocEntry> Entries;

  void Start(std::string_view name, const char* const* attributes) override {
    if (name == "navMap") {
      InMap = true;
    } else if (InMap && name == "navPoint") {
      ++Points;
      Labels.emplace_back();
    } else if (InMap && Points > 0 && name == "text") {
      // Text outside a navPoint, such as the document's title or a label of the map itself, never
      // gets here and so cannot leak into an entry.
      InText = true;
    } else if (InMap && Points > 0 && name == "content") {
      const auto [file, fragment] = SplitFragment(AttributeOf(attributes, "src"));
      // The entry is made as soon as content is met, from the label read so far. A navPoint's
      // nested points come after its content, so a parent stands before its children in Entries.
      const std::string text = Collapsed(Labels.back());
      const std::string entry = EntryName(Dir, file);
      if (!text.empty() && !entry.empty()) Entries.push_back({entry, fragment, Points - 1, text});
    }
  }
  void End(std::string_view name) override {
    if (name == "navMap") {
      InMap = false;
    } else if (InMap && name == "navPoint" && Points > 0) {
      --Points;
      Labels.pop_back();
    } else if (name == "text") {
      InText = false;
    }
  }
  void Text(std::string_view text) override {
    if (InText && !Labels.empty()) Labels.back() += text;
  }
};

// META-INF/encryption.xml: the entries it encrypts, but for fonts
// obfuscated by the two known methods, which hide no text.
struct TEncryption : TXmlHandler {
  bool FontOnly = false;
  std::vector<std::string> Entries;

  void Start(std::string_view name, const char* const* attributes) override {
    if (name == "EncryptedData") {
      // Each EncryptedData starts as real encryption. Its method comes before its CipherReference
      // and may clear it as a font; without a known method the entry is listed.
      FontOnly = false;
    } else if (name == "EncryptionMethod") {
      const std::string_view algorithm = AttributeOf(attributes, "Algorithm");
      FontOnly =
          algorithm == "http://www.idpf.org/2008/embedding" || algorithm == "http://ns.adobe.com/pdf/enc#RC";
    } else if (name == "CipherReference" && !FontOnly) {
      // The URI is counted from the archive's root, not from META-INF, and goes through EntryName
      // so that it compares equal to the names in the manifest.
      Entries.push_back(EntryName("", AttributeOf(attributes, "URI")));
    }
  }
  void End(std::string_view /*name*/) override {}
  void Text(std::string_view /*text*/) override {}
};

// One content document made into text. Notes (asides and sections marked
// as footnotes or endnotes) go to a text of their own, put after the book.
struct TXhtml : TXmlHandler {
  TXhtml(TTextBuilder& main, TTextBuilder& notes, const std::set<std::string>& targets,
         std::map<std::string, std::int32_t>& targetLines)
      : Main(main), Notes(notes), Targets(targets), TargetLines(targetLines) {}

  TTextBuilder& Main;
  TTextBuilder& Notes;
  // Main or Notes, whichever takes the text now. Main must stay declared before this member,
  // because the initializer uses it.
  TTextBuilder* Out = &Main;
  const std::set<std::string>& Targets;
  std::map<std::string, std::int32_t>& TargetLines;

  // Elements open inside a skipped one, itself included. While it is above 0, Start and End touch
  // nothing else but Depth, so the other counters stay balanced.
  int Skipped = 0;
  int NotesDepth = 0;  // elements open inside a note moved to the end
  int Depth = 0;
  int Pre = 0;
  int Tables = 0;
  bool FirstCell = true;
  int Headings = 0;
  // While a note reference is open, its text is held back in NoteRef, because the brackets can be
  // settled only when the whole label is known.
  int NoteRefs = 0;
  std::string NoteRef;
  // A paragraph broken into lines (a stanza, an address) is a block of
  // its own, as a poem is.
  int Paragraphs = 0;
  bool LinesInParagraph = false;
  // Each open list: -1 for an unordered one, else the next item's number.
  std::vector<int> Lists;

  static bool IsHeading(std::string_view name) {
    return name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6';
  }
  static bool IsParagraph(std::string_view name) {
    return name == "p" || name == "div" || name == "dt" || name == "dd" || name == "figcaption" ||
           name == "caption" || name == "address" || name == "center" || name == "legend";
  }
  static bool IsBlock(std::string_view name) {
    return name == "section" || name == "article" || name == "header" || name == "footer" || name == "nav" ||
           name == "aside" || name == "figure" || name == "ul" || name == "ol" || name == "dl" ||
           name == "body" || name == "main" || name == "hgroup" || name == "details";
  }
  static bool IsSkipped(std::string_view name) {
    return name == "head" || name == "style" || name == "script" || name == "rt" || name == "rp" ||
           name == "template" || name == "noscript";
  }

  void Start(std::string_view name, const char* const* attributes) override {
    ++Depth;
    // Inside notes, the heading "Примечания" stands for their own.
    if (Skipped > 0 || IsSkipped(name) || (NotesDepth > 0 && IsHeading(name))) {
      ++Skipped;
      return;
    }
    if (NotesDepth > 0) {
      // Every element inside a note is counted, of whatever kind, so that End can tell the note's
      // own end tag from those within it. A note nested in a note therefore does not switch the
      // output again.
      ++NotesDepth;
    } else {
      const std::string_view type = PrefixedAttributeOf(attributes, "type");
      const std::string_view role = AttributeOf(attributes, "role");
      if (HasWord(type, {"footnote", "endnote", "rearnote", "note", "footnotes", "endnotes", "rearnotes"}) ||
          HasWord(role, {"doc-footnote", "doc-endnote", "doc-endnotes"})) {
        // The line begun in the main text is closed before the output moves, or the text after the
        // note would carry on in it.
        Out->EndLine();
        NotesDepth = 1;
        Out = &Notes;
        Out->Break();
      }
    }
    if (Tables > 0 && (name == "tr" || name == "td" || name == "th")) {
      if (name == "tr") {
        Out->EndLine();
        FirstCell = true;
      } else {
        // The separator goes before each cell but the first, so a row of three reads "a | b | c"
        // with nothing trailing.
        if (!FirstCell) Out->Append(" | ");
        FirstCell = false;
      }
    } else if (Tables > 0 && (IsParagraph(name) || name == "br" || IsHeading(name))) {
      Out->Append(" ");  // a cell's paragraphs stay on the row
    } else if (IsParagraph(name)) {
      Out->EndLine();
      // Only the outermost p clears the flag; a nested one must not forget that its parent was
      // already broken into lines.
      if (name == "p" && Paragraphs++ == 0) LinesInParagraph = false;
    } else if (name == "li") {
      Out->EndLine();
      if (!Lists.empty()) {
        if (Lists.back() < 0) {
          Out->Append("- ");
        } else {
          // Takes the number and steps it for the next item: the list opens at 1, so its items get
          // "1. ", "2. ", "3. ". An li outside a list gets no marker.
          Out->Append(std::to_string(Lists.back()++) + ". ");
        }
      }
    } else if (IsHeading(name)) {
      // Levels count from 0: h1 gives 0 and h6 gives 5. A heading nested in a heading does not
      // begin a second one.
      if (Headings++ == 0) Out->BeginHeading(name[1] - '1');
    } else if (name == "br") {
      if (Pre > 0) {
        Out->AppendPreformatted("\n");
      } else {
        // The first br shows that the paragraph is a set of lines, by which time its first line is
        // already written; hence the break is put before that open line. A br at the very start
        // has no line open and does not trigger this.
        if (Paragraphs > 0 && !LinesInParagraph && Out->LineOpen()) {
          LinesInParagraph = true;
          Out->BreakBeforeLine();
        }
        Out->EndLine();
      }
    } else if (name == "hr") {
      Out->Break();
    } else if (name == "blockquote") {
      // The break comes before the indent, and in End before the unindent, so that the margin
      // changes between blocks.
      Out->Break();
      Out->Indent();
    } else if (name == "pre") {
      Out->Break();
      ++Pre;
    } else if (name == "table") {
      Out->Break();
      ++Tables;
    } else if (name == "img" || name == "image") {
      std::string alt = Collapsed(AttributeOf(attributes, "alt"));
      if (alt.empty()) alt = Collapsed(AttributeOf(attributes, "title"));
      // Goes through this class's own Text, so the picture's label ends up wherever text belongs
      // now: in a note reference, in preformatted text or in the running line. The blanks keep it
      // apart from the words around it.
      Text(" ");
      Text(alt.empty() ? std::string("[рисунок]") : "[рисунок: " + alt + "]");
      Text(" ");
    } else if (name == "a" && (HasWord(PrefixedAttributeOf(attributes, "type"), {"noteref"}) ||
                               HasWord(AttributeOf(attributes, "role"), {"doc-noteref"}))) {
      if (NoteRefs++ == 0) NoteRef.clear();
    } else if (IsBlock(name)) {
      if (name == "ul") Lists.push_back(-1);
      if (name == "ol") Lists.push_back(1);
      Out->Break();
    }
    const std::string_view id = AttributeOf(attributes, "id");
    // Read after the branches above, so that NextLine takes account of the breaks this element
    // made. An id inside a note is not recorded, as its line in the final text is not known yet; a
    // contents entry for it falls back to the document's first line. The first of equal ids wins.
    if (!id.empty() && Out == &Main && !Targets.empty()) {
      const std::string key(id);
      if (Targets.count(key) != 0 && TargetLines.count(key) == 0) TargetLines[key] = Main.NextLine();
    }
  }

  void End(std::string_view name) override {
    --Depth;
    if (Skipped > 0) {
      --Skipped;
      return;
    }
    if (Tables > 0 && name == "tr") {
      Out->EndLine();
    } else if (Tables > 0 && (name == "td" || name == "th" || IsParagraph(name) || IsHeading(name))) {
      if (IsHeading(name) && Headings > 0) --Headings;
    } else if (IsParagraph(name) || name == "li") {
      Out->EndLine();
      // Closes the block opened by the br case in Start: the break before the first line gets its
      // match after the last one.
      if (name == "p" && Paragraphs > 0 && --Paragraphs == 0 && LinesInParagraph) {
        LinesInParagraph = false;
        Out->Break();
      }
    } else if (IsHeading(name)) {
      if (Headings > 0 && --Headings == 0) Out->EndHeading();
    } else if (name == "blockquote") {
      Out->Break();
      Out->Unindent();
    } else if (name == "pre") {
      Out->Break();
      if (Pre > 0) --Pre;
    } else if (name == "table") {
      Out->Break();
      if (Tables > 0) --Tables;
    } else if (name == "a" && NoteRefs > 0) {
      // The count must drop to 0 before Text is called below, or the label would be added to
      // NoteRef again and never reach the output.
      if (--NoteRefs == 0) {
        std::string label = Collapsed(NoteRef);
        if (!label.empty()) {
          // A label of "1" is shown as "[1]", while one that already reads "[1]" is left as it is.
          if (!(label.size() >= 2 && label.front() == '[' && label.back() == ']')) label = "[" + label + "]";
          Text(label);
        }
      }
    } else if (IsBlock(name)) {
      if ((name == "ul" || name == "ol") && !Lists.empty()) Lists.pop_back();
      Out->Break();
    }
    // Comes last, so that the breaks of the note's closing tag still go to Notes and only what
    // follows goes to Main.
    if (NotesDepth > 0 && --NotesDepth == 0) {
      Out->Break();
      Out = &Main;
    }
  }

  void Text(std::string_view text) override {
    if (Skipped > 0) return;
    if (NoteRefs > 0) {
      NoteRef += text;
    } else if (Pre > 0) {
      Out->AppendPreformatted(text);
    } else {
      Out->Append(text);
    }
  }

  // A document that broke off leaves no element open for the next one.
  void Close() {
    // Out may still be the notes here, so the heading and the block are closed in it before it
    // returns to Main. Both builders live on into the next document, unlike this object's
    // counters.
    if (Headings > 0) Out->EndHeading();
    Headings = 0;
    Pre = 0;
    Out->Break();
    Out = &Main;
    NotesDepth = 0;
    Skipped = 0;
    Tables = 0;
    NoteRefs = 0;
    Paragraphs = 0;
    LinesInParagraph = false;
    Lists.clear();
    Depth = 0;
    Main.EndLine();
  }
};

// The package document's name, from the container; "" when it has none.
bool ReadContainer(TZipArchive& zip, std::string& package, std::string& error) {
  const std::int64_t entry = zip.Find("META-INF/container.xml");
  if (entry < 0) {
    error = kNoContainer;
    return false;
  }
  TContainer container;
  const TParsed parsed = ParseEntry(zip, entry, container);
  // A container that broke after naming its package is good enough; the fault matters only when no
  // name was found.
  if (!parsed.Error.empty() && container.Package.empty()) {
    error = parsed.Error;
    return false;
  }
  if (container.Package.empty()) {
    error = kNoPackage;
    return false;
  }
  package = container.Package;
  return true;
}

TBookInfo InfoOf(const TPackage& package) { return {Collapsed(package.Creator), Collapsed(package.Title)}; }

std::vector<TTocEntry> ReadToc(TZipArchive& zip, const TPackage& package) {
  // The manifest is walked in the order of its ids, and only the first item marked as nav is
  // tried. If it is absent from the archive or yields no entries, the NCX is used instead. Faults
  // in either are not reported, since a book can be read without its contents.
  for (const auto& [id, item] : package.Manifest) {
    if (!HasWord(item.Properties, {"nav"})) continue;
    const std::int64_t entry = zip.Find(item.Entry);
    if (entry < 0) break;
    TNav nav(DirectoryOf(item.Entry));
    ParseEntry(zip, entry, nav);
    if (!nav.Entries.empty()) return nav.Entries;
    break;
  }
  std::string ncxId = package.TocId;
  if (package.Manifest.count(ncxId) == 0) {
    // The spine named no NCX that the manifest has, so it is looked for by media type; of several,
    // the last in id order is taken.
    ncxId.clear();
    for (const auto& [id, item] : package.Manifest)
      if (item.MediaType == "application/x-dtbncx+xml") ncxId = id;
  }
  if (ncxId.empty()) return {};
  // The id is known to be in the manifest by now, either from the count above or from the loop, so
  // at() finds it.
  const TItem& item = package.Manifest.at(ncxId);
  const std::int64_t entry = zip.Find(item.Entry);
  if (entry < 0) return {};
  TNcx ncx(DirectoryOf(item.Entry));
  ParseEntry(zip, entry, ncx);
  return ncx.Entries;
}

}  // namespace

TMadeBook MakeEpub(TZipArchive& zip) {
  TMadeBook book;
  std::string packageName;
  if (!ReadContainer(zip, packageName, book.Error)) return book;
  const std::int64_t packageEntry = zip.Find(packageName);
  if (packageEntry < 0) {
    book.Error = kNoPackage;
    return book;
  }
  TPackage package(DirectoryOf(packageName));
  const TParsed parsedPackage = ParseEntry(zip, packageEntry, package);
  book.Info = InfoOf(package);
  // A package that broke after listing part of its spine is still used. With nothing in the spine
  // there is no book, and an error from parsing says more than the general message.
  if (package.Spine.empty()) {
    book.Error = parsedPackage.Error.empty() ? std::string(kNoPackage) : parsedPackage.Error;
    return book;
  }

  // Spine documents, in reading order; an idref the manifest lacks is a
  // missing item.
  std::vector<const TItem*> spine;
  spine.reserve(package.Spine.size());
  for (const std::string& idref : package.Spine) {
    const auto found = package.Manifest.find(idref);
    // These pointers lead into package.Manifest, which must stay alive and unchanged while spine
    // is in use.
    spine.push_back(found == package.Manifest.end() ? nullptr : &found->second);
  }

  const std::int64_t encryptionEntry = zip.Find("META-INF/encryption.xml");
  if (encryptionEntry >= 0) {
    TEncryption encryption;
    ParseEntry(zip, encryptionEntry, encryption);
    // Only documents of the reading order matter here: an encrypted picture or font elsewhere in
    // the manifest does not bar the book. This is settled before any text is made, so that
    // ciphertext is never parsed.
    for (const TItem* item : spine) {
      if (item != nullptr && std::find(encryption.Entries.begin(), encryption.Entries.end(), item->Entry) !=
                                 encryption.Entries.end()) {
        book.Error = kDrm;
        return book;
      }
    }
  }

  const std::vector<TTocEntry> toc = ReadToc(zip, package);
  // The ids the contents name, by document.
  std::map<std::string, std::set<std::string>> tocTargets;
  // TXhtml can record the line of an id only while it writes the text, so the wanted ids must be
  // gathered before the documents are parsed.
  for (const TTocEntry& t : toc)
    if (!t.Fragment.empty()) tocTargets[t.Entry].insert(t.Fragment);
  const std::set<std::string> noTargets;

  TTextBuilder main;
  TTextBuilder notes;
  bool damaged = false;
  std::string fault;
  // Where each document begins, and the lines of the ids the contents name.
  std::map<std::string, std::int32_t> documentLines;
  std::map<std::string, std::map<std::string, std::int32_t>> idLines;
  for (const TItem* item : spine) {
    const std::int64_t entry = item == nullptr ? -1 : zip.Find(item->Entry);
    // An idref unknown to the manifest and a file absent from the archive end the same way: the
    // book stops here, marked as damaged, and keeps what came before.
    if (entry < 0) {
      damaged = true;
      fault = kMissingItem;
      break;
    }
    // Pictures as pages of their own are named; other kinds are no text.
    if (item->MediaType.starts_with("image/") && item->MediaType != "image/svg+xml") {
      main.Break();
      main.Append("[рисунок]");
      main.Break();
      continue;
    }
    // An item with no media type is tried as a document. One that is neither XML nor HTML is
    // passed over without a fault and gets no line, so contents entries that name it are dropped
    // later.
    if (!item->MediaType.empty() && item->MediaType.find("xml") == std::string::npos &&
        item->MediaType != "text/html")
      continue;
    const auto found = tocTargets.find(item->Entry);
    const std::set<std::string>& targets = found == tocTargets.end() ? noTargets : found->second;
    main.Break();
    // emplace keeps the first line if the spine names a document twice, so the contents lead to
    // its first appearance.
    documentLines.emplace(item->Entry, main.NextLine());
    std::map<std::string, std::int32_t>& lines = idLines[item->Entry];
    TXhtml xhtml(main, notes, targets, lines);
    const TParsed parsed = ParseEntry(zip, entry, xhtml);
    xhtml.Close();
    // The text before the fault is already in main. Going on to the next document would hide the
    // gap, so the loop ends.
    if (!parsed.Error.empty() || parsed.Fault) {
      damaged = true;
      fault = !parsed.Error.empty() ? parsed.Error : DamagedAt(parsed.FaultLine);
      break;
    }
  }

  TMadeBook notesText;
  // The notes are finished first because their text becomes part of main, also when the book broke
  // off, so that references already printed still have their notes.
  notes.Finish(false, notesText);
  std::int32_t notesLine = -1;
  if (!notesText.Text.empty()) {
    main.Break();
    notesLine = main.NextLine();
    main.Heading("Примечания", 0);
    main.AppendLines(notesText.Text);
  }
  // Finishing main has to wait until the notes are in. Text and damage go into the book now; the
  // headings are held back, as they serve only a book without contents.
  const std::vector<THeading> ownHeadings = [&] {
    TMadeBook made;
    main.Finish(damaged, made);
    book.Text = std::move(made.Text);
    book.Damaged = made.Damaged;
    return std::move(made.Headings);
  }();

  if (toc.empty()) {
    // No contents of its own: the documents' headings, the highest level 0.
    book.Headings = ownHeadings;
    // Starts at the deepest level, h6. Levels 1, 2, 1 have a top of 1 and become 0, 1, 0.
    int top = 5;
    for (const THeading& h : book.Headings) top = std::min(top, h.Level);
    for (THeading& h : book.Headings) h.Level -= top;
  } else {
    for (const TTocEntry& t : toc) {
      const auto document = documentLines.find(t.Entry);
      // The document is outside the reading order, was passed over, or lies beyond the point where
      // the book broke off, so there is no line to lead to.
      if (document == documentLines.end()) continue;
      std::int32_t line = document->second;
      if (!t.Fragment.empty()) {
        const auto& ids = idLines[t.Entry];
        const auto id = ids.find(t.Fragment);
        // An id that was not met leaves the entry at the first line of its document.
        if (id != ids.end()) line = id->second;
      }
      book.Headings.push_back({line, t.Level, t.Text});
    }
    const bool named = std::any_of(book.Headings.begin(), book.Headings.end(),
                                   [&](const THeading& h) { return h.Line == notesLine; });
    // The contents know nothing of the section added above, so it gets an entry unless one already
    // leads to that line.
    if (notesLine >= 0 && !named) book.Headings.push_back({notesLine, 0, "Примечания"});
    // The sort must be stable: a part and its first chapter often share a line and have to keep
    // the order of the contents, parent first.
    std::stable_sort(book.Headings.begin(), book.Headings.end(),
                     [](const THeading& a, const THeading& b) { return a.Line < b.Line; });
  }
  // A heading past the text (a document that ended empty) names its end.
  const auto lineCount = static_cast<std::int32_t>(std::count(book.Text.begin(), book.Text.end(), '\n'));
  for (THeading& h : book.Headings) h.Line = std::max(0, std::min(h.Line, lineCount - 1));

  if (damaged) {
    // The error is set even when text was kept, so a caller must not take a message to mean that
    // there is no book.
    book.Error = fault;
  } else if (book.Text.empty()) {
    book.Error = kNoText;
  }
  if (!book.Readable()) book.Headings.clear();
  return book;
}

TBookInfo EpubInfo(TZipArchive& zip) {
  std::string packageName;
  std::string error;
  if (!ReadContainer(zip, packageName, error)) return {};
  const std::int64_t entry = zip.Find(packageName);
  if (entry < 0) return {};
  TPackage package(DirectoryOf(packageName), true);
  // Reader and handler need each other: the reader is built over the package, and only then can
  // the package be given its address. That must be done before the first piece is fed.
  TXmlReader reader(package);
  package.Reader = &reader;
  // The closing Feed is for an entry read to its end. After a stop or a failure it is left out,
  // and whatever author and title were gathered are still returned.
  if (zip.ReadPieces(entry, [&reader](std::string_view piece) { return reader.Feed(piece, false); }))
    reader.Feed({}, true);
  return InfoOf(package);
}

}  // namespace formats
