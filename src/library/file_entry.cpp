/*
 * Cuts names and descriptions to their limits, so names alike in their first 12 bytes compare as
 * equal.
 */
#include "library/file_entry.h"

#include "util/text.h"

TFileEntry::TFileEntry(std::string_view file_name) : FileName(CutText(file_name, kFileNameMax)) {}

void TFileEntry::SetDescription(std::string_view text) { Description = CutText(text, kDescriptionMax); }

int TFileList::Compare(const TFileEntry& a, const TFileEntry& b) const {
  return static_cast<int>(CompareTexts(a.FileName, b.FileName));
}
