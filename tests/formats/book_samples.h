// Small books made by the tests: zip archives written with libzip (stored
// or deflated entries), EPUB packages around given documents, and the
// lines of a made text.
#pragma once

#include <zip.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/sys/scratch_dir.h"

namespace samples {

// Builds the bytes of small books for tests without keeping sample books on disk. Epub turns a
// list of documents into archive entries, with the package text from Package and the container
// text from Container, and Zip packs the entries through a scratch file and gives back its bytes.
// The default path in Container, the package entry in Epub and the OEBPS/ prefix of the documents
// must agree, since the package names its documents relative to itself. Lines goes the other way
// and splits a made text, so that an index in its result is a line number.
struct TEntry {
  std::string Name;
  std::string Data;
  bool Stored = false;
};

// Gives an empty string when the archive can't be opened or written, so a failure here reaches a
// test as empty book bytes.
inline std::string Zip(const std::vector<TEntry>& entries) {
  TScratchDir dir;
  const std::string path = dir.Of("book.zip");
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (zip == nullptr) return {};
  for (const TEntry& e : entries) {
    // The 0 leaves the buffer with the caller: libzip reads it only in zip_close, so the entries
    // must stay alive and unchanged until then.
    zip_source_t* source = zip_source_buffer(zip, e.Data.data(), e.Data.size(), 0);
    const zip_int64_t index = zip_file_add(zip, e.Name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // libzip owns the source only after a successful add, so a refused one is freed here. A name
      // already in the archive is refused, and the first entry of that name stays.
      zip_source_free(source);
      continue;
    }
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), e.Stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                             0);
  }
  if (zip_close(zip) != 0) {
    // A failed zip_close leaves the handle open, and zip_discard releases it without writing.
    zip_discard(zip);
    return {};
  }
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string Container(const std::string& package = "OEBPS/content.opf") {
  return "<?xml version=\"1.0\"?>\n<container version=\"1.0\" "
         "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
         "<rootfile full-path=\"" +
         package + "\" media-type=\"application/oebps-package+xml\"/></rootfiles></container>\n";
}

inline std::string Xhtml(const std::string& body, const std::string& head = "<title>т</title>") {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html>\n"
         "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\">"
         "<head>" +
         head + "</head><body>" + body + "</body></html>\n";
}

// A package of the given documents (name in OEBPS/, XHTML), read in that
// order, with `extra` manifest items and `tocAttribute` on the spine.
struct TDocument {
  std::string Name;
  std::string Text;
};

// Documents get the ids d0, d1 and so on, so ids in extraItems must differ from these. The spine
// attributes follow the tag name directly and need their own leading space, as in " toc=\"ncx\"".
inline std::string Package(const std::vector<TDocument>& documents, const std::string& extraItems = "",
                           const std::string& spineAttributes = "", const std::string& version = "3.0") {
  std::string manifest;
  std::string spine;
  for (std::size_t i = 0; i < documents.size(); ++i) {
    const std::string id = "d" + std::to_string(i);
    manifest +=
        "<item id=\"" + id + "\" href=\"" + documents[i].Name + "\" media-type=\"application/xhtml+xml\"/>";
    spine += "<itemref idref=\"" + id + "\"/>";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" "
         "version=\"" +
         version +
         "\" unique-identifier=\"id\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
         "<dc:identifier id=\"id\">x</dc:identifier><dc:title>Повести</dc:title>"
         "<dc:creator>Антон Чехов</dc:creator><dc:creator>Второй</dc:creator><dc:language>ru</dc:language>"
         "</metadata><manifest>" +
         manifest + extraItems + "</manifest><spine" + spineAttributes + ">" + spine + "</spine></package>\n";
}

inline std::vector<TEntry> Epub(const std::vector<TDocument>& documents, const std::string& extraItems = "",
                                const std::string& spineAttributes = "") {
  // EPUB wants the mimetype entry first and uncompressed.
  std::vector<TEntry> entries = {{"mimetype", "application/epub+zip", true},
                                 {"META-INF/container.xml", Container()},
                                 {"OEBPS/content.opf", Package(documents, extraItems, spineAttributes)}};
  for (const TDocument& d : documents) entries.push_back({"OEBPS/" + d.Name, d.Text});
  return entries;
}

// A newline ends a line rather than separating two: "a\n\nb\n" gives "a", "" and "b", and empty
// text gives no lines.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace samples
