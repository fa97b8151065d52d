#include "library/file_search.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/sys/directory.h"
#include "util/text.h"

void DetectLongNames() { LongNamesAvailable = true; }

namespace {

// The open long-name searches by handle.
std::map<std::uint16_t, std::unique_ptr<sys::TDirSearch>>& Searches() {
  static std::map<std::uint16_t, std::unique_ptr<sys::TDirSearch>> searches;
  return searches;
}

void CopyField(char* field, std::size_t size, std::string_view text) {
  std::size_t n = std::min(text.size(), size - 1);
  std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, size - n);
}

void Fill(TFindData& data, const sys::TFoundEntry& f) {
  data = TFindData{};
  data.Attributes = f.Attr;
  data.SizeHigh = static_cast<std::uint32_t>(f.Size >> 32);
  data.SizeLow = static_cast<std::uint32_t>(f.Size);
  // As the services do: a name that is its own short name fills the long
  // field and leaves the short one empty.
  if (f.LongName.empty()) {
    CopyField(data.FileName, sizeof data.FileName, f.ShortName);
  } else {
    CopyField(data.FileName, sizeof data.FileName, f.LongName);
    CopyField(data.AlternateFileName, sizeof data.AlternateFileName, f.ShortName);
  }
}

}  // namespace

std::uint16_t LfnFindFirst(std::string_view pattern, std::uint16_t attr, TFindData& data,
                           std::uint16_t& handle) {
  if (!LongNamesAvailable) return 99;
  auto search = std::make_unique<sys::TDirSearch>();
  sys::TFoundEntry f;
  // Only the low byte is the allowed set; no attribute is required.
  if (std::uint16_t r = search->First(pattern, attr & 0xFF, true, f)) return r;
  auto& searches = Searches();
  std::uint16_t h = 1;
  while (searches.count(h) != 0) ++h;
  searches[h] = std::move(search);
  handle = h;
  Fill(data, f);
  return 0;
}

std::uint16_t LfnFindNext(std::uint16_t handle, TFindData& data) {
  if (!LongNamesAvailable) return 99;
  auto it = Searches().find(handle);
  if (it == Searches().end()) return 6;
  sys::TFoundEntry f;
  if (std::uint16_t r = it->second->Next(f)) return r;
  Fill(data, f);
  return 0;
}

std::uint16_t LfnFindClose(std::uint16_t handle) {
  if (!LongNamesAvailable) return 99;
  return Searches().erase(handle) != 0 ? 0 : 6;
}

namespace {
// Closing at the end of a search does not depend on the flag, so that a
// handle is never left behind.
void ReleaseHandle(std::uint16_t handle) { Searches().erase(handle); }
}  // namespace

std::string AsciizToStr(std::string_view field) {
  std::size_t end = field.find('\0');
  return CutText(field.substr(0, end));
}

// The pattern is kept whole: CurrentDir alone may fill 255 characters, and a
// cut pattern would list other files than the mask asks for.
TFileSearch::TFileSearch(std::string_view path, std::uint16_t attr) : Path(path), Attr(attr) {}

TFileSearch::~TFileSearch() {
  if (hasHandle_) ReleaseHandle(Handle);
}

void TFileSearch::TakeFindData() {
  ShortName = CutText(AsciizToStr(FindData.AlternateFileName), 12);
  LongName = AsciizToStr(FindData.FileName);
  Attr = static_cast<std::uint16_t>(FindData.Attributes & 0xFFFF);
  if (ShortName.empty()) {
    ShortName = CutText(LongName, 12);
    LongName.clear();
  }
  Size = FindData.SizeLow;
}

void TFileSearch::TakeDosRec() {
  ShortName = DosRec.Name;
  LongName.clear();
  Attr = DosRec.Attr;
  Size = DosRec.Size;
}

namespace {

std::uint16_t ClassicFind(TDosSearchRec& rec, bool first, std::string_view pattern, std::uint16_t attr) {
  sys::TFoundEntry f;
  std::uint16_t r = 0;
  if (first) {
    rec.State = std::make_shared<sys::TDirSearch>();
    r = rec.State->First(pattern, attr, false, f);
  } else {
    r = rec.State ? rec.State->Next(f) : 18;
  }
  if (r != 0) return r;
  rec.Attr = static_cast<std::uint8_t>(f.Attr);
  // The classic record holds 32 bits of size; a larger file shows its low half.
  rec.Size = static_cast<std::uint32_t>(f.Size);
  rec.Name = CutText(f.ShortName, 12);
  return 0;
}

}  // namespace

std::uint16_t TFileSearch::FindFirst() {
  if (LongNamesAvailable) {
    if (hasHandle_) {
      ReleaseHandle(Handle);
      hasHandle_ = false;
    }
    std::uint16_t h = 0;
    if (std::uint16_t r = LfnFindFirst(Path, Attr, FindData, h)) return r;
    Handle = h;
    hasHandle_ = true;
    TakeFindData();
    return 0;
  }
  // The classic services take at most 79 characters of the pattern.
  if (std::uint16_t r = ClassicFind(DosRec, true, std::string_view(Path).substr(0, 79), Attr)) return r;
  TakeDosRec();
  return 0;
}

std::uint16_t TFileSearch::FindNext() {
  if (LongNamesAvailable) {
    if (!hasHandle_) return 6;
    if (std::uint16_t r = LfnFindNext(Handle, FindData)) return r;
    TakeFindData();
    return 0;
  }
  if (std::uint16_t r = ClassicFind(DosRec, false, {}, 0)) return r;
  TakeDosRec();
  return 0;
}
