// The program-wide input history: the recent texts of every input line that
// has a history list, kept in one block of at most 1024 bytes in exactly the
// form the state file stores. The block opens with a 0 byte; then come the
// entries, newest first, each a 0 byte, the list number and a
// length-prefixed text. The oldest entries are dropped to make room.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class THistoryBuffer {
 public:
  static constexpr std::size_t kCapacity = 1024;

  THistoryBuffer();

  // Puts text at the front of list id. The same text already in that list
  // moves to the front instead of appearing twice; an empty text is not
  // kept. Texts longer than 255 bytes are cut.
  void Add(std::uint8_t id, std::string_view text);
  // The texts of list id, newest first.
  std::vector<std::string> Entries(std::uint8_t id) const;
  int Count(std::uint8_t id) const;
  void Clear();

  // The used part of the block, as the state file stores it.
  const std::string& Bytes() const { return block_; }
  // Takes a block read from the state file. Everything from the first
  // damaged entry on, and whatever lies beyond 1024 bytes, is dropped; a
  // block that does not open with 0 leaves the history empty. Gives false
  // when anything had to be dropped.
  bool Load(std::string_view bytes);

 private:
  struct TEntry {
    std::size_t Offset;  // of the entry's 0 byte
    std::size_t Size;
    std::uint8_t Id;
    std::string_view Text;
  };
  std::vector<TEntry> Scan() const;

  std::string block_;
};

// The one history of the program, which the state file saves and loads.
THistoryBuffer& HistoryBuffer();
