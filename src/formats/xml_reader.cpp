#include "formats/xml_reader.h"

// The parser is built with DTD support (Debian's is); the header declares
// the entity-expansion bounds only when told so.
#define XML_DTD
#include <expat.h>

#include <algorithm>
#include <array>
#include <cstddef>

#include "formats/xhtml_entities.h"
#include "platform/text/code_pages.h"
#include "platform/text/encoding.h"
#include "platform/text/utf8_step.h"

namespace formats {

namespace {

std::string_view Unprefixed(std::string_view name) {
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool SameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// The code page tables for the single-byte encodings the parser lacks.
const std::array<char32_t, 128>* HighHalfOf(std::string_view name) {
  for (std::string_view alias : {"windows-1251", "cp1251", "x-cp1251", "win-1251"})
    if (SameNoCase(name, alias)) return &enc::kCp1251High;
  for (std::string_view alias : {"koi8-r", "koi8r", "koi8"})
    if (SameNoCase(name, alias)) return &enc::kKoi8RHigh;
  return nullptr;
}

// Pieces fed to the parser at once: its length argument is an int, and a
// handler's Stop takes effect between pieces.
constexpr std::size_t kPiece = std::size_t{1} << 20;

// Entity expansion past this much output is watched against the parser's
// amplification bound.
constexpr unsigned long long kExpansionWatched = 1ULL << 20;

}  // namespace

const char* MisdeclaredEncoding(std::string_view head) {
  head = head.substr(0, std::size_t{64} << 10);
  if (head.starts_with("\xEF\xBB\xBF") || head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF") ||
      !head.starts_with("<"))
    return nullptr;
  if (head.starts_with("<?xml")) {
    const std::string_view declaration = head.substr(0, head.find("?>"));
    const std::size_t at = declaration.find("encoding");
    if (at != std::string_view::npos) {
      std::size_t quote = declaration.find_first_of("\"'", at);
      if (quote == std::string_view::npos) return nullptr;
      const std::size_t end = declaration.find(declaration[quote], quote + 1);
      if (end == std::string_view::npos) return nullptr;
      const std::string_view name = declaration.substr(quote + 1, end - quote - 1);
      if (!SameNoCase(name, "utf-8") && !SameNoCase(name, "utf8")) return nullptr;
    }
  }
  // A stray byte in a book of UTF-8 letters is a fault of that book, not
  // another code page: the code page must account for most of the letters.
  const auto* bytes = reinterpret_cast<const unsigned char*>(head.data());
  std::size_t letters = 0;
  std::size_t broken = 0;
  for (std::size_t i = 0; i < head.size();) {
    const enc::TUtf8Step step = enc::NextUtf8(bytes + i, head.size() - i);
    if (step.Cut) break;
    if (!step.Valid) {
      ++broken;
    } else if (step.Length > 1) {
      ++letters;
    }
    i += step.Length;
  }
  if (broken == 0 || broken <= letters) return nullptr;
  switch (enc::DetectEncoding(head)) {
    case enc::TEncoding::Cp1251:
      return "windows-1251";
    case enc::TEncoding::Koi8R:
      return "koi8-r";
    default:
      return nullptr;
  }
}

std::string_view AttributeOf(const char* const* attributes, std::string_view name) {
  if (attributes == nullptr) return {};
  for (const char* const* a = attributes; a[0] != nullptr && a[1] != nullptr; a += 2)
    if (Unprefixed(a[0]) == name) return a[1];
  return {};
}

struct TXmlReader::TImpl {
  TXmlReader* Owner = nullptr;
  TXmlHandler* Handler = nullptr;
  XML_Parser Parser = nullptr;
  bool DtdGiven = false;

  static void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    static_cast<TImpl*>(data)->Handler->Start(Unprefixed(name), attributes);
  }
  static void OnEnd(void* data, const XML_Char* name) {
    static_cast<TImpl*>(data)->Handler->End(Unprefixed(name));
  }
  static void OnText(void* data, const XML_Char* text, int length) {
    static_cast<TImpl*>(data)->Handler->Text(std::string_view(text, static_cast<std::size_t>(length)));
  }

  // The document's DTD, whatever it names, is an empty one of our own,
  // given once; any other external entity is left empty. Nothing is read
  // from outside. With a DTD read, an entity the document does not declare
  // is no fault but a skipped entity, which the XHTML table gives (parsing
  // the table as a DTD for every document of a book would cost more than
  // the document).
  static int OnExternalEntity(XML_Parser parser, const XML_Char* context, const XML_Char* /*base*/,
                              const XML_Char* /*systemId*/, const XML_Char* /*publicId*/) {
    auto* self = static_cast<TImpl*>(XML_GetUserData(parser));
    if (context != nullptr || self->DtdGiven) return XML_STATUS_OK;
    self->DtdGiven = true;
    XML_Parser dtd = XML_ExternalEntityParserCreate(parser, nullptr, nullptr);
    if (dtd == nullptr) return XML_STATUS_ERROR;
    const XML_Status status = XML_Parse(dtd, "", 0, XML_TRUE);
    XML_ParserFree(dtd);
    return status == XML_STATUS_OK ? XML_STATUS_OK : XML_STATUS_ERROR;
  }

  // Entities in attribute values that no one declared are left out.
  static void OnSkippedEntity(void* data, const XML_Char* name, int parameter) {
    if (parameter != 0) return;
    const std::string_view text = XhtmlEntityText(name);
    if (!text.empty()) static_cast<TImpl*>(data)->Handler->Text(text);
  }

  static int OnUnknownEncoding(void* data, const XML_Char* name, XML_Encoding* info) {
    auto* self = static_cast<TImpl*>(data);
    const std::array<char32_t, 128>* high = HighHalfOf(name);
    if (high == nullptr) {
      self->Owner->declaredEncoding_ = name;
      return XML_STATUS_ERROR;
    }
    for (int b = 0; b < 128; ++b) info->map[b] = b;
    for (int b = 0; b < 128; ++b) {
      const char32_t c = (*high)[static_cast<std::size_t>(b)];
      // A byte the code page leaves empty reads as the replacement mark.
      info->map[128 + b] = c == 0 ? 0xFFFD : static_cast<int>(c);
    }
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
  }
};

TXmlReader::TXmlReader(TXmlHandler& handler, const char* encoding) : impl_(std::make_unique<TImpl>()) {
  impl_->Owner = this;
  impl_->Handler = &handler;
  XML_Parser p = XML_ParserCreate(encoding);
  impl_->Parser = p;
  if (p == nullptr) {
    state_ = TState::Fault;
    return;
  }
  XML_SetUserData(p, impl_.get());
  XML_SetElementHandler(p, &TImpl::OnStart, &TImpl::OnEnd);
  XML_SetCharacterDataHandler(p, &TImpl::OnText);
  XML_SetUnknownEncodingHandler(p, &TImpl::OnUnknownEncoding, impl_.get());
  XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_ALWAYS);
  XML_UseForeignDTD(p, XML_TRUE);
  XML_SetExternalEntityRefHandler(p, &TImpl::OnExternalEntity);
  XML_SetSkippedEntityHandler(p, &TImpl::OnSkippedEntity);
  XML_SetBillionLaughsAttackProtectionActivationThreshold(p, kExpansionWatched);
}

TXmlReader::~TXmlReader() {
  if (impl_->Parser != nullptr) XML_ParserFree(impl_->Parser);
}

bool TXmlReader::Feed(std::string_view bytes, bool last) {
  if (state_ != TState::Reading) return false;
  do {
    const std::size_t n = std::min(bytes.size(), kPiece);
    const bool final = last && n == bytes.size();
    if (XML_Parse(impl_->Parser, bytes.data(), static_cast<int>(n), final ? XML_TRUE : XML_FALSE) !=
        XML_STATUS_OK) {
      const XML_Error error = XML_GetErrorCode(impl_->Parser);
      if (error == XML_ERROR_ABORTED) {
        state_ = TState::Stopped;
      } else {
        state_ = error == XML_ERROR_UNKNOWN_ENCODING ? TState::UnknownEncoding : TState::Fault;
        faultLine_ = static_cast<std::int64_t>(XML_GetCurrentLineNumber(impl_->Parser));
      }
      return false;
    }
    bytes.remove_prefix(n);
    if (final) {
      state_ = TState::Done;
      return false;
    }
  } while (!bytes.empty());
  return true;
}

void TXmlReader::Stop() {
  if (state_ == TState::Reading && impl_->Parser != nullptr) XML_StopParser(impl_->Parser, XML_FALSE);
}

}  // namespace formats
