// Help files: writing, checked reading and layout (format in help_file.h).
#include "platform/help/help_file.h"

#include <algorithm>
#include <utility>

#include "platform/sys/file.h"

namespace {

void PutU8(std::string& out, std::uint8_t v) { out.push_back(static_cast<char>(v)); }
// Low byte first: 0x1234 is written as 34 12, the order in which TReader::U16 reads it back.
void PutU16(std::string& out, std::uint16_t v) {
  PutU8(out, static_cast<std::uint8_t>(v & 0xFF));
  PutU8(out, static_cast<std::uint8_t>(v >> 8));
}
void PutU32(std::string& out, std::uint32_t v) {
  PutU16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  PutU16(out, static_cast<std::uint16_t>(v >> 16));
}
// Overwrites four bytes that must already be in out; it does not make the string longer.
void PutU32At(std::string& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string EncodeTopic(const THelpTopic& t) {
  std::string out;
  // The length is stored in one byte, so a longer title is cut to 255 bytes.
  const std::size_t title_len = std::min<std::size_t>(t.Title.size(), 255);
  PutU8(out, static_cast<std::uint8_t>(title_len));
  out.append(t.Title, 0, title_len);
  PutU16(out, static_cast<std::uint16_t>(t.Paragraphs.size()));
  for (const THelpParagraph& p : t.Paragraphs) {
    // The stored flag is the reverse of Wrap: 0 means wrapped, 1 means lines kept as written.
    PutU8(out, p.Wrap ? 0 : 1);
    PutU16(out, static_cast<std::uint16_t>(p.Text.size()));
    out += p.Text;
    PutU16(out, static_cast<std::uint16_t>(p.Refs.size()));
    for (const THelpCrossRef& r : p.Refs) {
      PutU16(out, r.Offset);
      PutU16(out, r.Length);
      PutU16(out, r.Target);
    }
  }
  return out;
}

// Reads from a byte range; any read past its end sets `bad` and gives zeros,
// so a parser can read a whole record and check once.
class TReader {
 public:
  explicit TReader(std::string_view data) : data_(data) {}
  bool bad = false;
  std::size_t Left() const { return data_.size() - pos_; }
  std::uint8_t U8() {
    if (Left() < 1) {
      bad = true;
      return 0;
    }
    return static_cast<std::uint8_t>(data_[pos_++]);
  }
  std::uint16_t U16() {
    // The low half is read in a statement of its own, because C++ does not fix the order in which
    // the operands of | are evaluated.
    const std::uint16_t lo = U8();
    return static_cast<std::uint16_t>(lo | (U8() << 8));
  }
  std::uint32_t U32() {
    const std::uint32_t lo = U16();
    return lo | (static_cast<std::uint32_t>(U16()) << 16);
  }
  std::string Bytes(std::size_t n) {
    if (Left() < n) {
      bad = true;
      // Moves to the end, so later reads of a byte or more fail too and do not pick up data from
      // the middle of a record.
      pos_ = data_.size();
      return {};
    }
    std::string s(data_.substr(pos_, n));
    pos_ += n;
    return s;
  }

 private:
  std::string_view data_;
  std::size_t pos_ = 0;
};

// Parses one topic's bytes, which must be used up exactly. On false the topic may be partly
// filled, so the caller has to discard it.
bool ParseTopic(std::string_view data, THelpTopic& topic) {
  TReader r(data);
  topic.Title = r.Bytes(r.U8());
  const std::uint16_t paragraphs = r.U16();
  // Every paragraph takes at least 5 bytes: a count beyond what is left is a
  // lie, and believing it would reserve memory for nothing.
  if (r.bad || paragraphs > r.Left() / 5) return false;
  topic.Paragraphs.reserve(paragraphs);
  for (std::uint16_t i = 0; i < paragraphs; ++i) {
    THelpParagraph p;
    const std::uint8_t kind = r.U8();
    if (kind > 1) return false;
    p.Wrap = kind == 0;
    p.Text = r.Bytes(r.U16());
    const std::uint16_t refs = r.U16();
    // Each reference takes 6 bytes: with 20 bytes left, a count above 3 is refused before the loop
    // starts.
    if (r.bad || refs > r.Left() / 6) return false;
    // LayoutParagraph breaks wrapped text only at blanks and at the width, so a line feed would
    // end up inside a displayed line.
    if (p.Wrap && p.Text.find('\n') != std::string::npos) return false;
    std::size_t end = 0;  // end of the previous reference
    for (std::uint16_t k = 0; k < refs; ++k) {
      THelpCrossRef ref;
      ref.Offset = r.U16();
      ref.Length = r.U16();
      ref.Target = r.U16();
      // References must be in order, must not overlap and must lie inside the text, since
      // LayoutTopic indexes places with them unchecked. After one at offset 4 with length 3, the
      // next may start at 7 but not at 6. A read past the end gives Length 0 and fails here as
      // well.
      if (ref.Length == 0 || ref.Offset < end || std::size_t{ref.Offset} + ref.Length > p.Text.size())
        return false;
      end = std::size_t{ref.Offset} + ref.Length;
      p.Refs.push_back(ref);
    }
    if (r.bad) return false;
    topic.Paragraphs.push_back(std::move(p));
  }
  return !r.bad && r.Left() == 0;
}

}  // namespace

std::string EncodeHelpFile(std::vector<THelpTopic> topics) {
  // FromBytes demands ascending contexts, and GetTopic finds topics by binary search.
  std::stable_sort(topics.begin(), topics.end(),
                   [](const THelpTopic& a, const THelpTopic& b) { return a.Context < b.Context; });
  std::string out(kHelpSignature);
  const std::size_t size_at = out.size();
  // Holds the place of the total size, which is known only once the bodies are appended.
  PutU32(out, 0);
  PutU16(out, static_cast<std::uint16_t>(topics.size()));
  std::vector<std::string> bodies;
  bodies.reserve(topics.size());
  for (const THelpTopic& t : topics) bodies.push_back(EncodeTopic(t));
  // An index entry takes 10 bytes: context 2, offset 4, size 4. After the 14-byte header, two
  // topics put the first body at offset 34.
  std::size_t offset = out.size() + 10 * topics.size();
  for (std::size_t i = 0; i < topics.size(); ++i) {
    PutU16(out, topics[i].Context);
    PutU32(out, static_cast<std::uint32_t>(offset));
    PutU32(out, static_cast<std::uint32_t>(bodies[i].size()));
    offset += bodies[i].size();
  }
  for (const std::string& b : bodies) out += b;
  PutU32At(out, size_at, static_cast<std::uint32_t>(out.size()));
  return out;
}

// The status starts as damaged, so a plain return reports that; failures of the file itself
// replace it with the system's code where there is one.
THelpFile::THelpFile(std::string_view path) : status_(hfDamaged) {
  sys::TFile file;
  if (const sys::DosCode code = file.OpenRead(path); code != 0) {
    status_ = code;
    return;
  }
  const std::int64_t size = file.Size();
  if (size < 0) {
    status_ = file.LastError() != 0 ? file.LastError() : hfDamaged;
    return;
  }
  // Checked before the buffer is allocated, so a huge file costs no memory.
  if (size > kMaxHelpFileSize) return;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::size_t got = 0;
  // One read may return fewer bytes than asked for, so reading goes on until the buffer is full or
  // the file ends.
  while (got < bytes.size()) {
    const std::int64_t n = file.Read(bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      status_ = file.LastError() != 0 ? file.LastError() : hfDamaged;
      return;
    }
    if (n == 0) break;  // shorter than it said: the size check below fails
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  *this = FromBytes(bytes);
}

// Accepts the bytes as a whole or not at all: hfOk is set only after the header, index, topics and
// links have passed, and a failure leaves no topics in the result.
THelpFile THelpFile::FromBytes(std::string_view bytes) {
  THelpFile f;
  if (bytes.size() < 14 || bytes.substr(0, kHelpSignature.size()) != kHelpSignature) return f;
  TReader r(bytes.substr(kHelpSignature.size()));
  const std::uint32_t total = r.U32();
  const std::uint16_t count = r.U16();
  if (total != bytes.size() || count == 0 || count > kMaxTopics) return f;
  // Bodies may not begin before the end of the index; testing this against the size also comes
  // before anything is allocated for count entries.
  const std::size_t topics_start = 14 + std::size_t{10} * count;
  if (topics_start > bytes.size()) return f;

  struct TEntry {
    std::uint16_t context;
    std::uint32_t offset, size;
  };
  std::vector<TEntry> index(count);
  for (TEntry& e : index) {
    e.context = r.U16();
    e.offset = r.U32();
    e.size = r.U32();
  }
  if (r.bad) return f;
  for (std::size_t i = 0; i < index.size(); ++i) {
    // Strictly ascending, so a repeated context is refused too.
    if (i > 0 && index[i].context <= index[i - 1].context) return f;
    // The size is compared with what remains after the offset, which avoids a 32-bit sum that
    // could wrap round. The offset test must come first to keep the subtraction from going below
    // zero.
    if (index[i].offset < topics_start || index[i].offset > bytes.size() ||
        index[i].size > bytes.size() - index[i].offset)
      return f;
  }
  // Topics may lie in any order in the file, but never over one another.
  std::vector<TEntry> by_offset = index;
  // Once sorted by offset, comparing neighbours is enough. A topic at 34 with size 10 lets the
  // next start at 44, but not at 43.
  std::sort(by_offset.begin(), by_offset.end(),
            [](const TEntry& a, const TEntry& b) { return a.offset < b.offset; });
  for (std::size_t i = 1; i < by_offset.size(); ++i)
    if (std::size_t{by_offset[i - 1].offset} + by_offset[i - 1].size > by_offset[i].offset) return f;

  std::vector<THelpTopic> topics(count);
  for (std::size_t i = 0; i < index.size(); ++i) {
    topics[i].Context = index[i].context;
    if (!ParseTopic(bytes.substr(index[i].offset, index[i].size), topics[i])) return f;
  }
  // Stored before the links are checked because GetTopic searches topics_; a link without a target
  // empties it again.
  f.topics_ = std::move(topics);
  for (const THelpTopic& t : f.topics_)
    for (const THelpParagraph& p : t.Paragraphs)
      for (const THelpCrossRef& ref : p.Refs)
        if (f.GetTopic(ref.Target) == nullptr) {
          f.topics_.clear();
          return f;
        }
  f.status_ = hfOk;
  return f;
}

// Gives nullptr for an unknown context. The pointer leads into topics_, so it must not be used
// after this object is destroyed or assigned to.
const THelpTopic* THelpFile::GetTopic(std::uint16_t context) const {
  auto it = std::lower_bound(topics_.begin(), topics_.end(), context,
                             [](const THelpTopic& t, std::uint16_t c) { return t.Context < c; });
  return it != topics_.end() && it->Context == context ? &*it : nullptr;
}

namespace {

// Where one byte of text is shown, with lines counted from the start of its paragraph. Line -1
// marks a byte that is not shown.
struct TPlace {
  int line = -1;
  int column = 0;
};

// Lays one paragraph out from line `first`; `places` gets the position of
// every byte of the text that shows (spaces at line breaks do not).
void LayoutParagraph(const THelpParagraph& p, int width, std::vector<std::string>& lines,
                     std::vector<TPlace>& places) {
  // The caller reuses this vector for each paragraph, so the old places are wiped first.
  places.assign(p.Text.size(), TPlace{});
  const std::string& s = p.Text;
  // Text kept as written ignores the width and breaks only at line feeds, whose places stay at -1.
  if (!p.Wrap) {
    lines.emplace_back();
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '\n') {
        lines.emplace_back();
        continue;
      }
      places[i] = {static_cast<int>(lines.size()) - 1, static_cast<int>(lines.back().size())};
      lines.back() += s[i];
    }
    return;
  }
  // Starting with one empty line makes lines.back() valid and gives an empty paragraph a blank
  // line.
  lines.emplace_back();
  std::size_t i = 0;
  const auto w = static_cast<std::size_t>(width);
  while (i < s.size()) {
    // A gap between words stays as written unless the line breaks there;
    // at a break it vanishes.
    const std::size_t gap_start = i;
    while (i < s.size() && s[i] == ' ') ++i;
    if (i == s.size()) break;
    const std::size_t gap = i - gap_start;
    std::size_t word_end = s.find(' ', i);
    if (word_end == std::string::npos) word_end = s.size();
    const std::size_t word_len = word_end - i;
    std::string& cur = lines.back();
    // At width 10, "hello" and "world" with one blank need 11 columns, so the second word moves
    // down. After emplace_back the reference cur may dangle and must not be used.
    if (!cur.empty() && cur.size() + gap + word_len > w) {
      lines.emplace_back();
    } else if (!cur.empty()) {
      for (std::size_t k = gap_start; k < i; ++k) {
        places[k] = {static_cast<int>(lines.size()) - 1, static_cast<int>(cur.size())};
        cur += ' ';
      }
    }
    for (; i < word_end; ++i) {
      // Cuts a word longer than the width: "abcdefghij" at width 4 becomes "abcd", "efgh" and
      // "ij".
      if (lines.back().size() >= w) lines.emplace_back();
      places[i] = {static_cast<int>(lines.size()) - 1, static_cast<int>(lines.back().size())};
      lines.back() += s[i];
    }
  }
}

}  // namespace

THelpLayout LayoutTopic(const THelpTopic& topic, int width) {
  // A negative width would turn into a huge one when LayoutParagraph converts it to size_t.
  width = std::max(width, 1);
  THelpLayout out;
  if (!topic.Title.empty()) {
    out.Lines.push_back(topic.Title);
    out.Lines.emplace_back();
  }
  std::vector<TPlace> places;
  for (const THelpParagraph& p : topic.Paragraphs) {
    // Added to the paragraph's own line numbers to make them lines of the whole topic.
    const int first = static_cast<int>(out.Lines.size());
    std::vector<std::string> lines;
    LayoutParagraph(p, width, lines, places);
    for (std::string& l : lines) out.Lines.push_back(std::move(l));
    for (const THelpCrossRef& ref : p.Refs) {
      THelpLink link{ref.Target, {}};
      for (std::size_t i = ref.Offset; i < std::size_t{ref.Offset} + ref.Length; ++i) {
        const TPlace& at = places[i];
        // Blanks lost at a line break have no place and are skipped. A link on "red fox" broken
        // after "red" gets two spans of 3; on a single line it is one span of 7.
        if (at.line < 0) continue;
        if (!link.Spans.empty() && link.Spans.back().Line == first + at.line &&
            link.Spans.back().Column + link.Spans.back().Length == at.column) {
          ++link.Spans.back().Length;
        } else {
          link.Spans.push_back({first + at.line, at.column, 1});
        }
      }
      // A link whose bytes all vanished at a break has nothing to show and is left out.
      if (!link.Spans.empty()) out.Links.push_back(std::move(link));
    }
  }
  // Measured from the finished lines, since titles and unwrapped paragraphs can be wider than the
  // width asked for.
  for (const std::string& l : out.Lines) out.Width = std::max(out.Width, static_cast<int>(l.size()));
  return out;
}
