// Help files: topics keyed by help context, their binary form, the reader
// that checks everything it reads, and the layout of a topic at a width.
//
// File format (all integers little-endian):
//
//   offset  size  field
//   0       8     signature "KPHELP", 1Ah, version 01h
//   8       4     total file size in bytes (catches a cut file at once)
//   12      2     topic count N, 1..kMaxTopics
//   14      10*N  index, strictly ascending by context:
//                   u16 context, u32 topic offset, u32 topic size
//   ...           topics, each inside the file after the index and
//                 overlapping no other
//
//   topic:  u8 title length, title bytes
//           u16 paragraph count
//           paragraphs
//   paragraph:
//           u8  kind: 0 wrapped (one flowing text, no line feeds),
//                     1 lines (kept as they stand, separated by 0Ah)
//           u16 text length, text bytes (CP866)
//           u16 cross-reference count
//           cross-references, ascending and not overlapping:
//             u16 offset in the text, u16 length (> 0), u16 target context
//
// A topic must fill its size exactly and every target must name a topic of
// the file. Anything else makes the whole file damaged: a damaged file shows
// no help at all rather than part of one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kHelpSignature{"KPHELP\x1A\x01", 8};
inline constexpr std::size_t kMaxTopics = 4096;
// A help file is text for a small window; anything larger is not one.
inline constexpr std::int64_t kMaxHelpFileSize = 4 * 1024 * 1024;

struct THelpCrossRef {
  std::uint16_t Offset = 0;  // in the paragraph's text, from 0
  std::uint16_t Length = 0;
  std::uint16_t Target = 0;  // help context of the topic it leads to
  friend bool operator==(const THelpCrossRef&, const THelpCrossRef&) = default;
};

struct THelpParagraph {
  bool Wrap = true;  // false: lines kept as they stand, separated by '\n'
  std::string Text;
  std::vector<THelpCrossRef> Refs;
  friend bool operator==(const THelpParagraph&, const THelpParagraph&) = default;
};

struct THelpTopic {
  std::uint16_t Context = 0;
  std::string Title;
  std::vector<THelpParagraph> Paragraphs;
  friend bool operator==(const THelpTopic&, const THelpTopic&) = default;
};

// The binary form of topics. The caller gives valid topics (the compiler
// checks them); topics are written in ascending order of context.
std::string EncodeHelpFile(std::vector<THelpTopic> topics);

// Error states of a help file besides the DOS codes of opening it.
inline constexpr int hfOk = 0;
inline constexpr int hfDamaged = -1;  // not a help file, or one that is cut or corrupt

class THelpFile {
 public:
  THelpFile() : status_(hfDamaged) {}
  // Opens and reads a whole help file; on any failure Status() is not 0 and
  // the file has no topics.
  explicit THelpFile(std::string_view path);
  static THelpFile FromBytes(std::string_view bytes);

  // 0, a DOS code of opening or reading the file, or hfDamaged.
  int Status() const { return status_; }
  bool Ok() const { return status_ == hfOk; }

  // The topic of a context, or nullptr when the file has none.
  const THelpTopic* GetTopic(std::uint16_t context) const;
  const std::vector<THelpTopic>& Topics() const { return topics_; }

 private:
  int status_;
  std::vector<THelpTopic> topics_;  // ascending by context
};

// A cross-reference as laid out: one piece per line it covers.
struct THelpLinkSpan {
  int Line = 0;
  int Column = 0;  // from 0
  int Length = 0;
};

struct THelpLink {
  std::uint16_t Target = 0;
  std::vector<THelpLinkSpan> Spans;  // in reading order; never empty
};

struct THelpLayout {
  std::vector<std::string> Lines;
  std::vector<THelpLink> Links;  // in reading order
  int Width = 0;                 // length of the longest line
};

// Lays a topic out for a text area `width` columns wide: the title, an empty
// line, then the paragraphs. Wrapped paragraphs break between words (a word
// longer than the width is cut into pieces); kept lines stay whole, so they
// may be wider than `width` and are scrolled sideways.
THelpLayout LayoutTopic(const THelpTopic& topic, int width);
