// Structured books: the made text of a 10 MB FB2 read from its file, in MB
// of the file a second, beside `xmllint --stream --noout` over the same
// file (the ratio of the two times; goal at most 1.5); and the authors and
// titles of a directory of 1,000 .fb2.zip books, as the book list reads
// them (goal under 500 ms). Each the fastest of three runs, warm caches.
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench.h"
#include "formats/read_book.h"
#include "platform/text/encoding.h"

namespace fs = std::filesystem;

namespace {

// The generated Russian book's lines as FB2 paragraphs, in sections of 200
// lines with titles, up to `size` bytes.
std::string MakeFb2(const std::string& cp866Book, std::size_t size, const std::string& title) {
  std::string fb2 =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FictionBook "
      "xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
      "xmlns:l=\"http://www.w3.org/1999/xlink\"><description><title-info><genre>prose</genre><author>"
      "<first-name>Иван</first-name><last-name>Петров</last-name></author><book-title>" +
      title + "</book-title><lang>ru</lang></title-info></description>\n<body>\n";
  int lines = 0;
  int sections = 0;
  std::size_t start = 0;
  fb2.reserve(size + 4096);
  while (fb2.size() < size) {
    std::size_t end = cp866Book.find('\n', start);
    if (end == std::string::npos) {
      start = 0;
      continue;
    }
    std::string line = cp866Book.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (lines++ % 200 == 0) {
      if (sections > 0) fb2 += "</section>\n";
      fb2 += "<section><title><p>Глава " + std::to_string(++sections) + "</p></title>\n";
    }
    fb2 += "<p>";
    for (const char c : enc::EncodeFromCp866(enc::TEncoding::Utf8, line).value_or("")) {
      if (c == '&') {
        fb2 += "&amp;";
      } else if (c == '<') {
        fb2 += "&lt;";
      } else if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') {
        fb2 += c;
      }
    }
    fb2 += "</p>\n";
  }
  fb2 += "</section>\n</body></FictionBook>\n";
  return fb2;
}

std::string Zipped(const std::string& name, const std::string& data) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_keep(buffer);
  zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  std::string bytes;
  if (zip == nullptr) {
    zip_source_free(buffer);
    return bytes;
  }
  zip_file_add(zip, name.c_str(), zip_source_buffer(zip, data.data(), data.size(), 0), 0);
  if (zip_close(zip) == 0 && zip_source_open(buffer) == 0) {
    char piece[1 << 16];
    zip_int64_t n = 0;
    while ((n = zip_source_read(buffer, piece, sizeof piece)) > 0)
      bytes.append(piece, static_cast<std::size_t>(n));
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  return bytes;
}

void RunFormats(TBench& bench) {
  std::ifstream in(bench.Book("1m"), std::ios::binary);
  const std::string book((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  const std::string path = bench.Dir() + "/bench10m.fb2";
  const std::string fb2 = MakeFb2(book, std::size_t{10} << 20, "Книга");
  std::ofstream(path, std::ios::binary) << fb2;
  std::size_t made = 0;
  const double makeMs = BestMs(3, [&] { made = formats::ReadBook(formats::TFormat::Fb2, path).Text.size(); });
  if (made == 0) {
    std::fprintf(stderr, "formats: the generated FB2 made no text\n");
    return;
  }
  TBench::Report("fb2_make_mb_s", static_cast<double>(fb2.size()) / 1e6 / (makeMs / 1000.0), 0);
  double xmllint = -1;
  for (int run = 0; run < 3; ++run) {
    const double ms = TBench::RunMs({"xmllint", "--stream", "--noout", path});
    if (ms < 0) break;
    if (xmllint < 0 || ms < xmllint) xmllint = ms;
  }
  if (xmllint > 0) {
    TBench::Report("fb2_make_vs_xmllint", makeMs / xmllint);
  } else {
    std::fprintf(stderr, "formats: no xmllint (libxml2-utils), fb2_make_vs_xmllint not measured\n");
  }

  // 1,000 books of about 300 KB each, zipped; every one its own title.
  const fs::path dir = fs::path(bench.Dir()) / "fb2zip1k";
  fs::create_directories(dir);
  const std::string small = MakeFb2(book, std::size_t{300} << 10, "Книга");
  const std::size_t titleAt = small.find("<book-title>") + 12;
  for (int i = 0; i < 1000; ++i) {
    std::string one = small;
    one.insert(titleAt, std::to_string(i) + " ");
    const std::string name = "book" + std::to_string(i) + ".fb2";
    std::ofstream(dir / (name + ".zip"), std::ios::binary) << Zipped(name, one);
  }
  int described = 0;
  const double scanMs = BestMs(3, [&] {
    described = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
      const formats::TBookInfo info = formats::ReadBookInfo(formats::TFormat::Fb2Zip, entry.path().string());
      if (!info.Title.empty() && !info.Author.empty()) ++described;
    }
  });
  if (described != 1000) std::fprintf(stderr, "formats: %d of 1000 books described\n", described);
  TBench::Report("info_1k_fb2zip_ms", scanMs);  // the list itself: scan_1k_fb2zip_ms
}

const bool registered = RegisterBenchSection("formats", &RunFormats);

}  // namespace
