// E-books for the benchmarks, made from the generated CP866 text: FB2 in
// UTF-8, and with Python's zipfile (deflated, as real books are) EPUB and
// zipped FB2. Figures that need an archive are left out without python3.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench.h"
#include "platform/text/cp866.h"

namespace bench_ebooks {

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The generated book's lines in UTF-8, XML-escaped, empty ones left out.
inline std::vector<std::string> Paragraphs(TBench& bench) {
  const std::string text = ReadAll(bench.Book("1m"));
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\r', at);
    if (end == std::string::npos) end = text.size();
    std::string line;
    for (char c : cp866::ToUtf8(std::string_view(text).substr(at, end - at))) {
      if (c == '&') {
        line += "&amp;";
      } else if (c == '<') {
        line += "&lt;";
      } else if (c == '>') {
        line += "&gt;";
      } else {
        line += c;
      }
    }
    if (!line.empty()) out.push_back(std::move(line));
    at = end + 2;
  }
  return out;
}

// Chapters of 40 paragraphs, each chapter opened by chapterOpen (a format
// with the chapter's number) and closed by chapterClose, until `bytes`.
inline std::string Chapters(const std::vector<std::string>& paragraphs, std::size_t bytes,
                            const char* chapterOpen, const char* chapterClose, const char* pOpen,
                            const char* pClose) {
  std::string body;
  std::size_t p = 0;
  for (int chapter = 1; body.size() < bytes; ++chapter) {
    char title[96];
    std::snprintf(title, sizeof title, chapterOpen, chapter);
    body += title;
    for (int i = 0; i < 40; ++i, ++p) {
      body += pOpen;
      body += paragraphs[p % paragraphs.size()];
      body += pClose;
    }
    body += chapterClose;
  }
  return body;
}

inline std::string Fb2(const std::vector<std::string>& paragraphs, std::size_t bytes,
                       const std::string& title) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\">\n"
         "<description><title-info><genre>prose_classic</genre><author><first-name>Лев</first-name>"
         "<last-name>Толстой</last-name></author><book-title>" +
         title + "</book-title><lang>ru</lang></title-info></description>\n<body>\n" +
         Chapters(paragraphs, bytes, "<section><title><p>Глава %d</p></title>\n", "</section>\n", "<p>",
                  "</p>\n") +
         "</body>\n</FictionBook>\n";
}

inline bool HavePython() { return TBench::RunMs({"python3", "-c", "import zipfile, zlib"}) >= 0; }

// An EPUB of the files in `src`: container.xml goes to META-INF, the rest
// to OEBPS.
inline constexpr const char* kMakeEpub = R"(
import sys, zipfile, os
out, src = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(out, 'w') as z:
    z.writestr(zipfile.ZipInfo('mimetype'), 'application/epub+zip')
    for name in sorted(os.listdir(src)):
        z.write(os.path.join(src, name), 'OEBPS/' + name if name != 'container.xml' else 'META-INF/container.xml',
                compress_type=zipfile.ZIP_DEFLATED)
)";

// 1,000 zipped FB2 books from one template, each with its own number in
// its title and its name.
inline constexpr const char* kMakeFb2Zips = R"(
import sys, zipfile, os
template, out, n = open(sys.argv[1], encoding='utf-8').read(), sys.argv[2], int(sys.argv[3])
for i in range(n):
    name = 'tolstoy_voyna_i_mir_%04d' % i
    with zipfile.ZipFile(os.path.join(out, name + '.fb2.zip'), 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr(name + '.fb2', template.replace('@N@', str(i)))
)";

inline  // An EPUB 2 of 20 chapters, about `bytes` in all; "" when it cannot be made.
    std::string
    MakeEpub(TBench& bench, const std::vector<std::string>& paragraphs, std::size_t bytes) {
  const std::filesystem::path src = std::filesystem::path(bench.Dir()) / "epub10m";
  std::filesystem::create_directories(src);
  const int chapters = 20;
  std::string manifest;
  std::string spine;
  for (int c = 1; c <= chapters; ++c) {
    char name[32];
    std::snprintf(name, sizeof name, "ch%02d.xhtml", c);
    std::ofstream(src / name, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
           "<head><title>Глава</title></head><body>\n"
        << Chapters(paragraphs, bytes / chapters, "<h2>Глава %d</h2>\n", "", "<p>", "</p>\n")
        << "</body></html>\n";
    manifest += std::string("<item id=\"c") + std::to_string(c) + "\" href=\"" + name +
                "\" media-type=\"application/xhtml+xml\"/>";
    spine += "<itemref idref=\"c" + std::to_string(c) + "\"/>";
  }
  std::ofstream(src / "container.xml", std::ios::binary)
      << "<?xml version=\"1.0\"?><container version=\"1.0\" "
         "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles><rootfile "
         "full-path=\"OEBPS/content.opf\" "
         "media-type=\"application/oebps-package+xml\"/></rootfiles></container>";
  std::ofstream(src / "content.opf", std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"utf-8\"?><package xmlns=\"http://www.idpf.org/2007/opf\" "
         "version=\"2.0\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Война и "
         "мир</dc:title>"
         "<dc:creator>Лев Толстой</dc:creator></metadata><manifest>"
      << manifest << "</manifest><spine>" << spine << "</spine></package>";
  const std::string out = bench.Dir() + "/book10m.epub";
  if (TBench::RunMs({"python3", "-c", kMakeEpub, out, src.string()}) < 0) return {};
  return out;
}

}  // namespace bench_ebooks
