// Any package document, content documents and navigation as an EPUB: the
// made text keeps its shape (made_text_check.h), whatever the package says
// of paths, spine, manifest, contents and encryption.
//
// Input: parts separated by two NUL bytes: the package document
// (OEBPS/content.opf), then the entries a.xhtml, b.xhtml, toc.ncx,
// nav.xhtml and META-INF/encryption.xml (each in OEBPS/ but the last),
// missing parts absent from the archive. The archive is written with libzip
// in memory, its entries stored.
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/read_book.h"
#include "made_text_check.h"

namespace {

std::string ZipOf(const std::vector<std::pair<std::string, std::string>>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (buffer == nullptr) return {};
  zip_source_keep(buffer);
  zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (zip == nullptr) {
    zip_source_free(buffer);
    return {};
  }
  for (const auto& [name, data] : entries) {
    zip_source_t* source = zip_source_buffer(zip, data.data(), data.size(), 0);
    const zip_int64_t index = zip_file_add(zip, name.c_str(), source, 0);
    if (index < 0) {
      zip_source_free(source);
      continue;
    }
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  std::string bytes;
  if (zip_close(zip) != 0) {
    zip_discard(zip);
  } else if (zip_source_open(buffer) == 0) {
    char piece[4096];
    zip_int64_t n = 0;
    while ((n = zip_source_read(buffer, piece, sizeof piece)) > 0)
      bytes.append(piece, static_cast<std::size_t>(n));
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  static const char* const kNames[] = {"OEBPS/content.opf", "OEBPS/a.xhtml",   "OEBPS/b.xhtml",
                                       "OEBPS/toc.ncx",     "OEBPS/nav.xhtml", "META-INF/encryption.xml"};
  std::vector<std::pair<std::string, std::string>> entries = {
      {"mimetype", "application/epub+zip"},
      {"META-INF/container.xml",
       "<container><rootfiles><rootfile full-path=\"OEBPS/content.opf\" "
       "media-type=\"application/oebps-package+xml\"/></rootfiles></container>"}};
  for (const char* name : kNames) {
    if (input.empty()) break;
    const std::size_t end = input.find(std::string_view("\0\0", 2));
    const std::string_view part = input.substr(0, end);
    if (!part.empty()) entries.emplace_back(name, std::string(part));
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 2);
  }
  const std::string zip = ZipOf(entries);
  fuzz_check::CheckMadeBook(formats::MakeBook(formats::TFormat::Epub, zip));
  formats::BookInfoOf(formats::TFormat::Epub, zip);
  return 0;
}
