/*
 * Opens a ZIP archive with libzip, from memory or through the program's file access, finds entries
 * by name and unpacks them in pieces under size limits. For a file, libzip calls back into a
 * TFileSource, which reads at its own offset and remembers the I/O error code. Opening comes
 * first; until then there are no entries. Failures of the archive go to error_ and failures of the
 * file to ioError_. What is unpacked is charged to one budget shared by all reads from the object.
 */
#include "formats/zip_archive.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "formats/book_errors.h"

namespace formats {

namespace {

// The archive's reads of a file, through the program's own file access.
struct TFileSource {
  sys::TFile File;
  std::int64_t Size = 0;
  std::int64_t Offset = 0;
  zip_error_t Error{};
  sys::DosCode IoError = 0;

  static zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* self = static_cast<TFileSource*>(state);
    switch (command) {
      case ZIP_SOURCE_OPEN:
        self->Offset = 0;
        return 0;
      case ZIP_SOURCE_READ: {
        const std::int64_t left = self->Size - self->Offset;
        const auto n =
            static_cast<std::size_t>(std::min<zip_uint64_t>(length, static_cast<zip_uint64_t>(left)));
        // Zero bytes tell libzip that the end is reached.
        if (n == 0) return 0;
        // The offset is kept here and a seek is made before each read, so the SEEK command need
        // not touch the file.
        if (self->File.Seek(self->Offset) != 0) return self->Fail();
        const std::int64_t got = self->File.Read(data, n);
        if (got < 0) return self->Fail();
        self->Offset += got;
        return got;
      }
      case ZIP_SOURCE_CLOSE:
        return 0;
      case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = static_cast<zip_uint64_t>(self->Size);
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&self->Error, data, length);
      case ZIP_SOURCE_FREE:
        // Nothing is freed here: the unique_ptr in OpenFile, and later TImpl, owns this object.
        return 0;
      case ZIP_SOURCE_SEEK: {
        // The helper works out the target from the start, current offset or end and refuses one
        // outside the file; Offset then stays as it was.
        const zip_int64_t to =
            zip_source_seek_compute_offset(static_cast<zip_uint64_t>(self->Offset),
                                           static_cast<zip_uint64_t>(self->Size), data, length, &self->Error);
        if (to < 0) return -1;
        self->Offset = to;
        return 0;
      }
      case ZIP_SOURCE_TELL:
        return self->Offset;
      case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_SEEKABLE;
      default:
        zip_error_set(&self->Error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }

  zip_int64_t Fail() {
    // Libzip is told just of a read error, so the system's code is kept apart. The fallback is
    // nonzero because zero here means that no I/O error took place.
    IoError = File.LastError() != 0 ? File.LastError() : 5;
    zip_error_set(&Error, ZIP_ER_READ, 0);
    return -1;
  }
};

bool SameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

struct TZipArchive::TImpl {
  std::unique_ptr<TFileSource> File;
  zip_t* Archive = nullptr;

  ~TImpl() {
    // This body runs before the members are destroyed, so File is still alive while libzip closes
    // and frees its source. Discarding closes the archive without writing.
    if (Archive != nullptr) zip_discard(Archive);
  }
};

TZipArchive::TZipArchive(std::int64_t budget) : impl_(std::make_unique<TImpl>()), budget_(budget) {}
TZipArchive::~TZipArchive() = default;

bool TZipArchive::Open(std::string_view bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 leaves the buffer with the caller and makes no copy, so the bytes must outlive the
  // archive.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive = source == nullptr ? nullptr : zip_open_from_source(source, ZIP_RDONLY, &error);
  // Libzip takes over the source only when the open succeeds; after a failure it is still ours to
  // free.
  if (archive == nullptr && source != nullptr) zip_source_free(source);
  zip_error_fini(&error);
  if (archive == nullptr) {
    error_ = kBadArchive;
    return false;
  }
  impl_->Archive = archive;
  return true;
}

bool TZipArchive::OpenFile(std::string_view path) {
  auto file = std::make_unique<TFileSource>();
  zip_error_init(&file->Error);
  ioError_ = file->File.OpenRead(path);
  if (ioError_ != 0) return false;
  file->Size = file->File.Size();
  if (file->Size < 0) {
    ioError_ = file->File.LastError() != 0 ? file->File.LastError() : 5;
    return false;
  }
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_function_create(&TFileSource::Callback, file.get(), &error);
  zip_t* archive = source == nullptr ? nullptr : zip_open_from_source(source, ZIP_RDONLY, &error);
  if (archive == nullptr && source != nullptr) zip_source_free(source);
  zip_error_fini(&error);
  if (archive == nullptr) {
    // A failed read also makes the open fail, so the I/O code is looked at first; otherwise a disk
    // error would pass for a bad archive.
    if (file->IoError != 0) {
      ioError_ = file->IoError;
    } else {
      error_ = kBadArchive;
    }
    return false;
  }
  // The move keeps the object's address, which libzip holds as the callback's state.
  impl_->File = std::move(file);
  impl_->Archive = archive;
  return true;
}

std::int64_t TZipArchive::Count() const {
  return impl_->Archive == nullptr ? 0 : zip_get_num_entries(impl_->Archive, 0);
}

std::string TZipArchive::NameAt(std::int64_t i) const {
  if (impl_->Archive == nullptr || i < 0) return {};
  // Raw names are the stored bytes, with no conversion of encoding. An index past the end gives
  // null and so an empty name.
  const char* name = zip_get_name(impl_->Archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
  return name == nullptr ? std::string() : std::string(name);
}

std::int64_t TZipArchive::Find(std::string_view name) const {
  if (impl_->Archive == nullptr) return -1;
  // The catalogue's own index finds an exact name at once; only a name
  // missing as written is looked for without regard to case.
  if (name.find('\0') != std::string_view::npos) return -1;
  // The lookup needs a NUL-terminated string, which a view does not promise; a name with a NUL
  // inside would have been cut short there.
  const std::string key(name);
  const zip_int64_t exact = zip_name_locate(impl_->Archive, key.c_str(), ZIP_FL_ENC_RAW);
  if (exact >= 0) return exact;
  const std::int64_t count = Count();
  for (std::int64_t i = 0; i < count; ++i) {
    const char* stored = zip_get_name(impl_->Archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    // Of several names that differ only in ASCII case, the first in the catalogue wins.
    if (stored != nullptr && SameNoCase(name, stored)) return i;
  }
  return -1;
}

bool TZipArchive::ReadPieces(std::int64_t i, const std::function<bool(std::string_view)>& take) {
  error_.clear();
  zip_stat_t st;
  zip_stat_init(&st);
  if (impl_->Archive == nullptr || i < 0 ||
      zip_stat_index(impl_->Archive, static_cast<zip_uint64_t>(i), 0, &st) != 0) {
    error_ = kBadArchive;
    return false;
  }
  if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && st.encryption_method != ZIP_EM_NONE) {
    error_ = kEncrypted;
    return false;
  }
  if ((st.valid & ZIP_STAT_COMP_METHOD) != 0 && zip_compression_method_supported(st.comp_method, 0) == 0) {
    error_ = kUnsupportedMethod;
    return false;
  }
  const auto declared = static_cast<std::int64_t>(std::min<zip_uint64_t>(st.size, INT64_MAX));
  const auto packed = static_cast<std::int64_t>(std::min<zip_uint64_t>(st.comp_size, INT64_MAX));
  // The most an entry may give: its size, and kMaxRatio times its
  // compressed size when that is smaller (a real size past the declared one
  // is a lie that a bomb tells).
  auto tooLarge = [&](std::int64_t size) {
    // Dividing the size avoids the overflow that multiplying packed could give. The division
    // rounds down: were the ratio 100, 10 packed bytes would allow 1099 but not 1100.
    return size > kMaxEntry || (size > kRatioFrom && size / kMaxRatio > packed);
  };
  if (tooLarge(declared)) {
    error_ = kTooLarge;
    return false;
  }
  zip_file_t* file = zip_fopen_index(impl_->Archive, static_cast<zip_uint64_t>(i), 0);
  if (file == nullptr) {
    const int code = zip_error_code_zip(zip_get_error(impl_->Archive));
    error_ = code == ZIP_ER_COMPNOTSUPP                              ? kUnsupportedMethod
             : code == ZIP_ER_ENCRNOTSUPP || code == ZIP_ER_NOPASSWD ? kEncrypted
                                                                     : kBadArchive;
    if (impl_->File && impl_->File->IoError != 0) ioError_ = impl_->File->IoError;
    return false;
  }
  std::vector<char> buffer(std::size_t{1} << 16);
  std::int64_t total = 0;
  bool ok = true;
  for (;;) {
    const zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
    if (n < 0) {
      error_ = kBadArchive;
      if (impl_->File && impl_->File->IoError != 0) ioError_ = impl_->File->IoError;
      ok = false;
      break;
    }
    if (n == 0) break;
    total += n;
    budget_ -= n;
    // Checked before the piece is handed on, so take never gets the one that passes a limit,
    // though it may already have had earlier ones. An entry longer than declared but within the
    // limits counts as a bad archive.
    if (total > declared || budget_ < 0) {
      error_ = budget_ < 0 || tooLarge(total) ? kTooLarge : kBadArchive;
      ok = false;
      break;
    }
    // A false from take ends the reading early and is still a success.
    if (!take(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) break;
  }
  zip_fclose(file);
  return ok;
}

bool TZipArchive::Read(std::int64_t i, std::string& out) {
  out.clear();
  // After a failure, out holds the pieces read up to then.
  return ReadPieces(i, [&out](std::string_view piece) {
    out += piece;
    return true;
  });
}

}  // namespace formats
