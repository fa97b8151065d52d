// Byte streams for stored objects. Integers are little-endian; a string is a
// length byte followed by its bytes. A stream that fails once (a short read,
// a failed write, an unknown type number) keeps its error state: later reads
// give zeros and empty strings, later writes do nothing, so a reader may read
// a whole record and check the state once at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

// Stream states; the first error is kept.
enum TStreamStatus : int {
  stOk = 0,
  stError = -1,       // access error (the file cannot be opened)
  stInitError = -2,   // the stream could not be set up
  stReadError = -3,   // read beyond the end of the data
  stWriteError = -4,  // the data could not be written
  stGetError = -5,    // unknown type number, or an object of the wrong type
  stPutError = -6,    // object of an unregistered type
};

class TStream {
 public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  virtual ~TStream() = default;

  // Reads exactly n bytes; after an error or on a short read all n are zeros.
  void Read(void* buf, std::size_t n);
  void Write(const void* buf, std::size_t n);

  std::uint8_t ReadUInt8();
  std::uint16_t ReadUInt16();
  std::int16_t ReadInt16();
  std::int32_t ReadInt32();
  void WriteUInt8(std::uint8_t v);
  void WriteUInt16(std::uint16_t v);
  void WriteInt16(std::int16_t v);
  void WriteInt32(std::int32_t v);

  // Length byte, then the bytes; a text longer than 255 bytes is cut.
  void PutString(std::string_view text);
  // At most 255 bytes; the caller cuts it to its field's maximum.
  std::string GetString();

  int Status() const { return status_; }
  bool Ok() const { return status_ == stOk; }
  // Records an error; the first one stays.
  void Error(int status) {
    if (status_ == stOk) status_ = status;
  }

  // Nesting of objects being read, so that a damaged file cannot recurse
  // without end (see ReadObject).
  int ReadDepth = 0;

 protected:
  // Gives the number of bytes read (less than n at the end of the data).
  virtual std::size_t DoRead(void* buf, std::size_t n) = 0;
  virtual bool DoWrite(const void* buf, std::size_t n) = 0;

 private:
  int status_ = stOk;
};

// A stream over bytes in memory: reads from the start of Data, writes append.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::string data) : Data(std::move(data)) {}
  std::string Data;
  std::size_t Position = 0;

 protected:
  std::size_t DoRead(void* buf, std::size_t n) override;
  bool DoWrite(const void* buf, std::size_t n) override;
};
