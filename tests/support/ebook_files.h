// Small structured books for tests, written as their files are: FictionBook
// 2 XML in UTF-8, and zip archives (stored entries, with their CRC-32) for
// zipped FB2 and EPUB. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ebook_files {

// A FictionBook with this author (first and last name, "" for none), title
// and the XML of its main body (sections, paragraphs); `notes` is the XML of
// a notes body, "" for none.
inline std::string Fb2(std::string_view first, std::string_view last, std::string_view title,
                       std::string_view body, std::string_view notes = {}) {
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
      "xmlns:l=\"http://www.w3.org/1999/xlink\">\n<description><title-info>"
      "<genre>prose_classic</genre>";
  if (!first.empty() || !last.empty()) {
    s += "<author>";
    if (!first.empty()) s += "<first-name>" + std::string(first) + "</first-name>";
    if (!last.empty()) s += "<last-name>" + std::string(last) + "</last-name>";
    s += "</author>";
  }
  if (!title.empty()) s += "<book-title>" + std::string(title) + "</book-title>";
  s += "<lang>ru</lang></title-info></description>\n<body>" + std::string(body) + "</body>\n";
  if (!notes.empty()) s += "<body name=\"notes\">" + std::string(notes) + "</body>\n";
  s += "</FictionBook>\n";
  return s;
}

inline std::uint32_t Crc32(std::string_view data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char ch : data) {
    crc ^= static_cast<std::uint8_t>(ch);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline void Put16(std::string& s, std::uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// A zip archive of stored (uncompressed) entries, in this order.
inline std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string out;
  std::string central;
  for (const auto& [name, data] : entries) {
    const auto offset = static_cast<std::uint32_t>(out.size());
    const std::uint32_t crc = Crc32(data);
    const auto size = static_cast<std::uint32_t>(data.size());
    const auto nameLength = static_cast<std::uint32_t>(name.size());
    Put32(out, 0x04034B50);
    Put16(out, 20);  // version needed
    Put16(out, 0);   // flags
    Put16(out, 0);   // stored
    Put32(out, 0);   // time, date
    Put32(out, crc);
    Put32(out, size);
    Put32(out, size);
    Put16(out, nameLength);
    Put16(out, 0);
    out += name;
    out += data;
    Put32(central, 0x02014B50);
    Put16(central, 20);  // made by
    Put16(central, 20);  // needed
    Put16(central, 0);
    Put16(central, 0);
    Put32(central, 0);
    Put32(central, crc);
    Put32(central, size);
    Put32(central, size);
    Put16(central, nameLength);
    Put16(central, 0);  // extra
    Put16(central, 0);  // comment
    Put16(central, 0);  // disk
    Put16(central, 0);  // internal attributes
    Put32(central, 0);  // external attributes
    Put32(central, offset);
    central += name;
  }
  const auto centralOffset = static_cast<std::uint32_t>(out.size());
  out += central;
  Put32(out, 0x06054B50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<std::uint32_t>(entries.size()));
  Put16(out, static_cast<std::uint32_t>(entries.size()));
  Put32(out, static_cast<std::uint32_t>(central.size()));
  Put32(out, centralOffset);
  Put16(out, 0);
  return out;
}

// An EPUB 2 by `creator` titled `title`, whose spine is these XHTML bodies
// in order (each the inside of a <body>).
inline std::string Epub(std::string_view creator, std::string_view title,
                        const std::vector<std::string>& chapters) {
  std::vector<std::pair<std::string, std::string>> files;
  files.emplace_back("mimetype", "application/epub+zip");
  files.emplace_back("META-INF/container.xml",
                     "<?xml version=\"1.0\"?><container version=\"1.0\" "
                     "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
                     "<rootfile full-path=\"OEBPS/content.opf\" "
                     "media-type=\"application/oebps-package+xml\"/></rootfiles></container>");
  std::string manifest;
  std::string spine;
  for (std::size_t i = 0; i < chapters.size(); ++i) {
    const std::string id = "c" + std::to_string(i + 1);
    manifest += "<item id=\"" + id + "\" href=\"" + id + ".xhtml\" media-type=\"application/xhtml+xml\"/>";
    spine += "<itemref idref=\"" + id + "\"/>";
  }
  std::string opf =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><package xmlns=\"http://www.idpf.org/2007/opf\" "
      "version=\"2.0\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">";
  if (!title.empty()) opf += "<dc:title>" + std::string(title) + "</dc:title>";
  if (!creator.empty()) opf += "<dc:creator>" + std::string(creator) + "</dc:creator>";
  opf += "</metadata><manifest>" + manifest + "</manifest><spine>" + spine + "</spine></package>";
  files.emplace_back("OEBPS/content.opf", opf);
  for (std::size_t i = 0; i < chapters.size(); ++i)
    files.emplace_back(
        "OEBPS/c" + std::to_string(i + 1) + ".xhtml",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">"
        "<head><title>x</title></head><body>" +
            chapters[i] + "</body></html>");
  return StoredZip(files);
}

}  // namespace ebook_files
