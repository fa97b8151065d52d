/*
 * Checks the stream classes on two levels: byte layout and error state through a TMemoryStream,
 * whose Data can be compared directly, then buffering and opening through TBufStream on real
 * files. The round trips write first and read back from the same memory stream, which works
 * because writes append to Data while reads begin at its start. An error, once set, sticks: later
 * reads give zero or an empty string and later writes leave no trace, so the tests look at both
 * the value and Status().
 */
#include "platform/stream/stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/stream/buf_stream.h"

namespace {

// Takes ints, so bytes above 0x7F can stand in braces without a narrowing error, and keeps zero
// bytes, which a plain string literal would end at.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

TEST(Stream, IntegersAreLittleEndian) {
  TMemoryStream s;
  s.WriteUInt8(0xAB);
  s.WriteInt16(-2);
  s.WriteUInt16(0x1234);
  s.WriteInt32(120);
  // The lowest 32-bit value is spelt as a subtraction because 2147483648 does not fit an int. Its
  // bytes are 00 00 00 80.
  s.WriteInt32(-2147483647 - 1);
  EXPECT_EQ(s.Data, Bytes({0xAB, 0xFE, 0xFF, 0x34, 0x12, 0x78, 0, 0, 0, 0, 0, 0, 0x80}));
  EXPECT_EQ(s.ReadUInt8(), 0xAB);
  EXPECT_EQ(s.ReadInt16(), -2);
  EXPECT_EQ(s.ReadUInt16(), 0x1234);
  EXPECT_EQ(s.ReadInt32(), 120);
  EXPECT_EQ(s.ReadInt32(), -2147483647 - 1);
  EXPECT_TRUE(s.Ok());
}

TEST(Stream, StringsAreALengthByteAndTheBytes) {
  TMemoryStream s;
  s.PutString("");
  s.PutString("WAR.TXT");
  s.PutString(std::string(300, 'x'));  // cut to what a length byte can say
  // The empty string is its length byte alone, WAR.TXT takes 1 + 7, and the 300 characters are cut
  // to 255 plus their length byte. The third length byte is thus at offset 9.
  ASSERT_EQ(s.Data.size(), 1U + 8U + 256U);
  EXPECT_EQ(s.Data.substr(0, 9), Bytes({0, 7}) + "WAR.TXT");
  EXPECT_EQ(static_cast<unsigned char>(s.Data[9]), 255);
  EXPECT_EQ(s.GetString(), "");
  EXPECT_EQ(s.GetString(), "WAR.TXT");
  EXPECT_EQ(s.GetString(), std::string(255, 'x'));
  EXPECT_TRUE(s.Ok());
}

TEST(Stream, AShortReadGivesZerosAndKeepsTheError) {
  TMemoryStream s(Bytes({0x05, 'a', 'b'}));  // says five bytes, holds two
  EXPECT_EQ(s.GetString(), "");
  EXPECT_EQ(s.Status(), stReadError);
  EXPECT_EQ(s.ReadInt32(), 0);
  EXPECT_EQ(s.ReadUInt8(), 0);
  s.Error(stGetError);  // the first error stays
  EXPECT_EQ(s.Status(), stReadError);

  TMemoryStream half(Bytes({0x34}));
  EXPECT_EQ(half.ReadUInt16(), 0);  // no stale byte leaks into the value
  EXPECT_FALSE(half.Ok());
}

TEST(Stream, WritesAfterAnErrorAreDropped) {
  TMemoryStream s;
  s.WriteUInt8(1);
  s.Error(stWriteError);
  s.WriteInt32(7);
  EXPECT_EQ(s.Data, Bytes({1}));
}

class BufStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(::testing::TempDir()) / ("kp_bufstream_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST_F(BufStreamTest, DataLongerThanTheBufferComesBackWhole) {
  std::string data;
  for (int i = 0; i < 5000; ++i) data.push_back(static_cast<char>(i * 7));
  {
    TBufStream out(Path("A.DAT"), TBufStream::stCreate);
    ASSERT_TRUE(out.Ok());
    // Three bytes first, so that the large write begins with the buffer partly filled; the
    // single-byte read below does the same to the reading side.
    out.Write(data.data(), 3);
    out.Write(data.data() + 3, data.size() - 3);
    out.Close();
    EXPECT_TRUE(out.Ok());
  }
  EXPECT_EQ(std::filesystem::file_size(dir_ / "A.DAT"), data.size());
  TBufStream in(Path("A.DAT"), TBufStream::stOpenRead);
  std::string back(data.size(), '\0');
  in.Read(back.data(), 1);
  in.Read(back.data() + 1, back.size() - 1);
  EXPECT_TRUE(in.Ok());
  EXPECT_EQ(back, data);
  EXPECT_EQ(in.ReadUInt8(), 0);
  EXPECT_EQ(in.Status(), stReadError);
}

TEST_F(BufStreamTest, CreatingTruncatesAnOldFile) {
  {
    TBufStream out(Path("A.DAT"), TBufStream::stCreate);
    out.PutString("a long old content");
  }
  {
    // There is no Close() here: the destructor at the end of the block has to bring the buffered
    // byte to the file before its size is taken.
    TBufStream out(Path("A.DAT"), TBufStream::stCreate);
    out.WriteUInt8(9);
  }
  EXPECT_EQ(std::filesystem::file_size(dir_ / "A.DAT"), 1U);
}

TEST_F(BufStreamTest, FilesThatCannotBeOpenedLeaveAnErrorState) {
  TBufStream missing(Path("MISSING.DAT"), TBufStream::stOpenRead);
  EXPECT_EQ(missing.Status(), stError);
  EXPECT_EQ(missing.ReadInt16(), 0);
  // POSIX lets a directory be opened for reading, so a successful open alone does not prove that
  // there is a file to read.
  TBufStream directory(dir_.string(), TBufStream::stOpenRead);
  EXPECT_EQ(directory.Status(), stError);
  TBufStream nowhere(Path("NO/DIR.DAT"), TBufStream::stCreate);
  EXPECT_EQ(nowhere.Status(), stError);
  nowhere.WriteInt32(1);
  nowhere.Close();
  EXPECT_FALSE(std::filesystem::exists(dir_ / "NO"));
}

TEST_F(BufStreamTest, AFullDiskIsAWriteError) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  TBufStream full("/dev/full", TBufStream::stCreate);
  ASSERT_TRUE(full.Ok());
  full.PutString("data");
  // The device opens normally and refuses the data. A short string may wait in the buffer until
  // Close(), so the status is checked only after it.
  full.Close();
  EXPECT_EQ(full.Status(), stWriteError);
}

}  // namespace
