// Which structured format a book file is in, from its real name and its
// first bytes. A name decides whether a file is a structured book at all (a
// .txt that holds XML stays a text book); the first bytes settle a zipped
// FB2 that was named plain .fb2, as some sites serve them.
#pragma once

#include <cstdint>
#include <string_view>

namespace formats {

enum class TFormat : std::uint8_t { None = 0, Fb2, Fb2Zip, Epub };

// `realName` is the file's real name (any case, a path is fine); `head` is
// its first bytes (four are enough, none when unknown).
TFormat FormatOf(std::string_view realName, std::string_view head);

// "FB2" (also for FB2.ZIP), "EPUB", "" for None: what the frame shows.
std::string_view FormatName(TFormat format);

}  // namespace formats
