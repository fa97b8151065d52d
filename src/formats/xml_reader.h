// The XML reader every format parses with: a stream of element and text
// events, safe for books from anywhere. Nothing is ever loaded from outside:
// a DTD the document names is replaced by the XHTML entities, external
// entities expand to nothing, and entity expansion is bounded (a document
// that amplifies past the bound is a fault). Element and attribute names
// come with any prefix removed, as books use namespaces loosely and an
// unbound prefix must not stop one. Encodings: UTF-8, UTF-16, ISO-8859-1 and
// US-ASCII as the parser knows them, windows-1251 and KOI8-R from the code
// page tables; any other is a fault of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace formats {

class TXmlHandler {
 public:
  virtual ~TXmlHandler() = default;
  // attributes: name, value, name, value, ..., nullptr (names unprefixed).
  virtual void Start(std::string_view name, const char* const* attributes) = 0;
  virtual void End(std::string_view name) = 0;
  virtual void Text(std::string_view text) = 0;
};

// For a document that declares no encoding or UTF-8 and has no byte-order
// mark, yet whose head (its first 64 KB) is no UTF-8: the Russian code page
// its letters show ("windows-1251", "koi8-r"), to be read in place of the
// declaration; nullptr for every other document.
const char* MisdeclaredEncoding(std::string_view head);

// The value of the attribute of that (unprefixed) name, or "" when none.
std::string_view AttributeOf(const char* const* attributes, std::string_view name);

class TXmlReader {
 public:
  enum class TState : std::uint8_t { Reading, Done, Stopped, Fault, UnknownEncoding };

  // `encoding`, when given, is read in place of what the document declares.
  explicit TXmlReader(TXmlHandler& handler, const char* encoding = nullptr);
  ~TXmlReader();
  TXmlReader(const TXmlReader&) = delete;
  TXmlReader& operator=(const TXmlReader&) = delete;

  // Parses the next piece of the document; `last` for the final one. False
  // once reading has ended (done, stopped, or a fault).
  bool Feed(std::string_view bytes, bool last);
  // From a handler: no further events.
  void Stop();

  TState State() const { return state_; }
  // The line (from 1) of a fault.
  std::int64_t FaultLine() const { return faultLine_; }
  // The encoding the document declared, when it was not one of ours.
  const std::string& DeclaredEncoding() const { return declaredEncoding_; }

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
  TState state_ = TState::Reading;
  std::int64_t faultLine_ = 0;
  std::string declaredEncoding_;
};

}  // namespace formats
