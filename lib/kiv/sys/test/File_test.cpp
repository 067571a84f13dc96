#include "kiv/sys/Err.h"
#include "kiv/sys/File.h"
#include "kiv/sys/FileRef.h"
#include "kiv/sys/FileRefFactory.h"

#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <sys/stat.h>

namespace {

using kiv::sys::File;
using kiv::sys::FileRefFactory;
using kiv::sys::UtcTime;
using kiv::test::LogCapture;
using kiv::test::read_file;
using kiv::test::TempDir;
namespace err = kiv::sys;

constexpr int LEVEL_INFO = 4;

void make_file(const std::string &path, const std::string &content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

std::string runtime_error_text(const std::function<void()> &fnc) {
  try {
    fnc();
  } catch (const std::runtime_error &e) {
    return e.what();
  }
  return "";
}

TEST(File, FlagsWithoutWriteAreCheckedBeforeTouchingTheDisk) {
  TempDir tmp;
  const std::string path = tmp / "f";
  struct Case {
    long flags;
    const char *log;
  } cases[] = {
      {0, "open(): Cannot open with no read and no write permission. Path: \""},
      {File::Flags_CREATE, "open(): Cannot open with no read and no write permission. Path: \""},
      {File::Flags_READ | File::Flags_CREATE,
       "open(): We forbid opening a file with create or erase flags without write flag. Path: \""},
      {File::Flags_READ | File::Flags_ERASE,
       "open(): We forbid opening a file with create or erase flags without write flag. Path: \""},
  };
  for (const Case &c : cases) {
    LogCapture cap;
    File f;
    EXPECT_EQ(-2998, f.open(path.c_str(), c.flags)) << c.flags;
    EXPECT_TRUE(cap.contains(c.log + path + "\"")) << c.flags;
    EXPECT_FALSE(f.is_open());
  }
  EXPECT_FALSE(File::exist(path.c_str(), File::ExistTypeFlag_FILE));
}

TEST(File, CreationModesOfTheWriteFlags) {
  TempDir tmp;
  const std::string path = tmp / "f";
  {
    LogCapture cap;
    File f;
    EXPECT_EQ(err::Err_CANNOT_OPEN_FILE, f.open(path.c_str(), File::Flags_WRITE));
    EXPECT_TRUE(cap.contains("open(): Cannot open or create file \"" + path +
                             "\" with flags 00000011b. Returned Windows error code 0x00000002."));
    EXPECT_FALSE(File::exist(path.c_str(), File::ExistTypeFlag_FILE));
    EXPECT_EQ(err::Err_CANNOT_OPEN_FILE, f.open(path.c_str(), File::Flags_READ));
  }
  {
    File f;
    ASSERT_EQ(0, f.open(path.c_str(), File::Flags_WRITE | File::Flags_CREATE));
    EXPECT_EQ(0, f.write("hello", 5));
  }
  EXPECT_EQ("hello", read_file(path));
  {
    // Creating an existing file keeps its content; writing starts at 0.
    File f;
    ASSERT_EQ(0, f.open(path.c_str(), File::Flags_WRITE | File::Flags_CREATE));
    EXPECT_EQ(0, f.write("J", 1));
  }
  EXPECT_EQ("Jello", read_file(path));
  {
    File f;
    ASSERT_EQ(0, f.open(path.c_str(), File::Flags_WRITE | File::Flags_ERASE));
    std::int64_t len = -1;
    EXPECT_EQ(0, f.get_length(len));
    EXPECT_EQ(0, len);
  }
  EXPECT_EQ("", read_file(path));
  {
    File f;
    ASSERT_EQ(0, f.open((tmp / "g").c_str(), File::Flags_WRITE | File::Flags_ERASE));
  }
  EXPECT_TRUE(File::exist((tmp / "g").c_str(), File::ExistTypeFlag_FILE));
}

TEST(File, OpenLogsAndReportsItsFlags) {
  TempDir tmp;
  const std::string path = tmp / "f";
  LogCapture cap;
  File f;
  EXPECT_FALSE(f.is_open());
  ASSERT_EQ(0, f.open(path.c_str(), File::Flags_WRITE | File::Flags_CREATE));
  EXPECT_TRUE(f.is_open());
  EXPECT_EQ(File::Flags_READ | File::Flags_WRITE | File::Flags_CREATE, f.get_flags());
  EXPECT_TRUE(cap.contains("open(): file \"" + path + "\" opened successfully with flags 00000111b."));
  std::int64_t pos = -1;
  EXPECT_EQ(0, f.get_pos(pos));
  EXPECT_EQ(0, pos);

  File g;
  ASSERT_EQ(0, g.open(path.c_str(), File::Flags_READ));
  EXPECT_EQ(File::Flags_READ, g.get_flags());

  File h;
  make_file(tmp / "w", "");
  ASSERT_EQ(0, h.open((tmp / "w").c_str(), File::Flags_WRITE));
  EXPECT_EQ(3, h.get_flags());
}

TEST(File, SecondOpenIsRefusedAndTheFirstFileStaysOpen) {
  TempDir tmp;
  make_file(tmp / "a", "AAAA");
  make_file(tmp / "b", "BBBB");
  File f;
  ASSERT_EQ(0, f.open((tmp / "a").c_str(), File::Flags_READ));
  LogCapture cap;
  EXPECT_EQ(-2998, f.open((tmp / "b").c_str(), File::Flags_READ));
  EXPECT_TRUE(cap.contains("open(): already opened."));
  EXPECT_TRUE(f.is_open());
  char buf[4];
  ASSERT_EQ(0, f.read(buf, 4));
  EXPECT_EQ("AAAA", std::string(buf, 4));
}

TEST(File, FolderCannotBeOpenedAsAFile) {
  TempDir tmp;
  for (long flags : {long(File::Flags_READ), long(File::Flags_WRITE), long(File::Flags_WRITE | File::Flags_ERASE)}) {
    File f;
    EXPECT_EQ(err::Err_CANNOT_OPEN_FILE, f.open(tmp.path().c_str(), flags)) << flags;
    EXPECT_FALSE(f.is_open());
  }
}

TEST(File, BadPathsAreRefused) {
  TempDir tmp;
  File f;
  EXPECT_EQ(err::Err_CANNOT_OPEN_FILE, f.open(nullptr, File::Flags_READ));
  EXPECT_EQ(err::Err_CANNOT_OPEN_FILE, f.open("", File::Flags_READ));
  EXPECT_EQ(err::Err_CANNOT_OPEN_FILE, f.open((tmp / "\xFF").c_str(), File::Flags_WRITE | File::Flags_CREATE));
  EXPECT_FALSE(f.is_open());
}

TEST(File, WrittenBytesReadBack) {
  TempDir tmp;
  const std::string path = tmp / "f";
  File f;
  ASSERT_EQ(0, f.open(path.c_str(), File::Flags_WRITE | File::Flags_CREATE));
  const std::uint8_t bytes[] = {0, 1, 2, 0xFF, 0x80};
  ASSERT_EQ(0, f.write(bytes, 5));
  ASSERT_EQ(0, f.write("xyz", 3));
  std::int64_t pos = 0;
  EXPECT_EQ(0, f.get_pos(pos));
  EXPECT_EQ(8, pos);
  ASSERT_EQ(0, f.seek(0));
  std::uint8_t back[5] = {};
  ASSERT_EQ(0, f.read(back, 5));
  EXPECT_EQ(0, std::memcmp(bytes, back, 5));
  char text[3] = {};
  ASSERT_EQ(0, f.read(text, 3));
  EXPECT_EQ("xyz", std::string(text, 3));
  EXPECT_EQ(0, f.read(text, 0));
}

TEST(File, ReadPastTheEndDeliversWhatRemains) {
  TempDir tmp;
  const std::string path = tmp / "f";
  make_file(path, "0123456789");
  File f;
  ASSERT_EQ(0, f.open(path.c_str(), File::Flags_READ));
  ASSERT_EQ(0, f.seek(6));
  char buf[10];
  std::memset(buf, '.', sizeof(buf));
  LogCapture cap;
  EXPECT_EQ(-2995, f.read(buf, 10));
  EXPECT_EQ("6789......", std::string(buf, 10));
  EXPECT_TRUE(cap.contains("read(): Attempt to read file \"" + path + "\" past its end. Requested 10 bytes."));
  std::int64_t pos = 0;
  EXPECT_EQ(0, f.get_pos(pos));
  EXPECT_EQ(10, pos);
  EXPECT_EQ(err::Err_CANNOT_READ_PAST_FILE_END, f.read(buf, 1));
}

TEST(File, SecondWriterIsRefusedAndLeavesTheFileAlone) {
  TempDir tmp;
  const std::string path = tmp / "f";
  File first;
  ASSERT_EQ(0, first.open(path.c_str(), File::Flags_WRITE | File::Flags_CREATE));
  ASSERT_EQ(0, first.write("data", 4));

  for (long flags : {long(File::Flags_WRITE), long(File::Flags_WRITE | File::Flags_CREATE),
                     long(File::Flags_WRITE | File::Flags_ERASE)}) {
    File second;
    EXPECT_EQ(err::Err_CANNOT_OPEN_FILE, second.open(path.c_str(), flags)) << flags;
    EXPECT_FALSE(second.is_open());
  }
  EXPECT_EQ("data", read_file(path));

  // Readers share with the writer.
  File reader;
  ASSERT_EQ(0, reader.open(path.c_str(), File::Flags_READ));
  char buf[4];
  ASSERT_EQ(0, reader.read(buf, 4));
  EXPECT_EQ("data", std::string(buf, 4));

  ASSERT_EQ(0, first.close());
  File third;
  EXPECT_EQ(0, third.open(path.c_str(), File::Flags_WRITE));
}

TEST(File, WriterMayJoinReaders) {
  TempDir tmp;
  const std::string path = tmp / "f";
  make_file(path, "abc");
  File r1;
  File r2;
  ASSERT_EQ(0, r1.open(path.c_str(), File::Flags_READ));
  ASSERT_EQ(0, r2.open(path.c_str(), File::Flags_READ));
  File w;
  EXPECT_EQ(0, w.open(path.c_str(), File::Flags_WRITE));
}

TEST(File, SeekBeyondTheEndIsAllowed) {
  TempDir tmp;
  const std::string path = tmp / "f";
  File f;
  ASSERT_EQ(0, f.open(path.c_str(), File::Flags_WRITE | File::Flags_CREATE));
  ASSERT_EQ(0, f.seek(1000));
  std::int64_t pos = 0;
  EXPECT_EQ(0, f.get_pos(pos));
  EXPECT_EQ(1000, pos);
  std::int64_t len = -1;
  EXPECT_EQ(0, f.get_length(len));
  EXPECT_EQ(0, len);
  ASSERT_EQ(0, f.write("!", 1));
  EXPECT_EQ(0, f.get_length(len));
  EXPECT_EQ(1001, len);

  LogCapture cap;
  EXPECT_EQ(-2992, f.seek(-1));
  EXPECT_TRUE(cap.contains("seek(): Cannot seek to position -1 on file \"" + path + "\""));
}

TEST(File, SetLengthMovesOnlyAPositionBeforeTheNewEnd) {
  TempDir tmp;
  File f;
  ASSERT_EQ(0, f.open((tmp / "f").c_str(), File::Flags_WRITE | File::Flags_CREATE));
  ASSERT_EQ(0, f.write("0123456789", 10));
  struct Case {
    std::int64_t pos_before;
    std::int64_t new_len;
    std::int64_t pos_after;
  } cases[] = {
      {8, 5, 8},    // beyond the new end: kept
      {5, 5, 5},    // at the new end
      {2, 20, 20},  // before a longer end: moved to it
      {30, 25, 30}, // beyond and shrinking
  };
  for (const Case &c : cases) {
    ASSERT_EQ(0, f.seek(c.pos_before));
    EXPECT_EQ(0, f.set_length(c.new_len));
    std::int64_t len = -1;
    std::int64_t pos = -1;
    EXPECT_EQ(0, f.get_length(len));
    EXPECT_EQ(0, f.get_pos(pos));
    EXPECT_EQ(c.new_len, len) << c.pos_before << " " << c.new_len;
    EXPECT_EQ(c.pos_after, pos) << c.pos_before << " " << c.new_len;
  }
  // Added bytes read as zeros.
  ASSERT_EQ(0, f.set_length(8));
  ASSERT_EQ(0, f.seek(0));
  char buf[8];
  ASSERT_EQ(0, f.read(buf, 8));
  EXPECT_EQ(std::string("01234\0\0\0", 8), std::string(buf, 8));
}

TEST(File, SparseFileOfFourGibibytesAndOneByte) {
  TempDir tmp;
  const std::int64_t len = (std::int64_t(1) << 32) + 1;
  File f;
  ASSERT_EQ(0, f.open((tmp / "big").c_str(), File::Flags_WRITE | File::Flags_CREATE));
  ASSERT_EQ(0, f.seek(len - 1));
  ASSERT_EQ(0, f.write("Z", 1));
  std::int64_t got = 0;
  EXPECT_EQ(0, f.get_length(got));
  EXPECT_EQ(len, got);
  ASSERT_EQ(0, f.seek(len - 2));
  char buf[2] = {'?', '?'};
  ASSERT_EQ(0, f.read(buf, 2));
  EXPECT_EQ(std::string("\0Z", 2), std::string(buf, 2));
}

TEST(File, OperationsOnAClosedFileFailWithTheirCodes) {
  File f;
  char buf[4] = {};
  std::int64_t val = 7;
  UtcTime date;
  date.set(130'000'000'000'000'000LL);
  LogCapture cap;
  EXPECT_EQ(-2996, f.read(buf, 4));
  EXPECT_EQ(-2994, f.write(buf, 4));
  EXPECT_EQ(-2993, f.get_pos(val));
  EXPECT_EQ(0, val);
  EXPECT_EQ(-2992, f.seek(0));
  val = 7;
  EXPECT_EQ(-2991, f.get_length(val));
  EXPECT_EQ(0, val);
  EXPECT_EQ(-2993, f.set_length(3));
  EXPECT_EQ(-2997, f.close());
  EXPECT_EQ(-2986, f.set_modification_date(date));
  EXPECT_EQ(-2985, f.get_creation_date(date));
  EXPECT_EQ(-2984, f.get_modification_date(date));
  kiv::mem::SharedPtr<kiv::sys::FileRef> ref;
  EXPECT_EQ(-2989, f.get_fileref(ref));
  EXPECT_EQ(nullptr, ref.get());
  EXPECT_TRUE(cap.contains("get_fileref(): Error for file \"\" with flags 00000000b."));
}

TEST(File, NegativeSizesAreRefused) {
  TempDir tmp;
  File f;
  ASSERT_EQ(0, f.open((tmp / "f").c_str(), File::Flags_WRITE | File::Flags_CREATE));
  char buf[1] = {};
  EXPECT_EQ(err::Err_CANNOT_READ_FILE, f.read(buf, -1));
  EXPECT_EQ(err::Err_CANNOT_WRITE_FILE, f.write(buf, -1));
  EXPECT_EQ(err::Err_CANNOT_SET_FILE_POSITION, f.set_length(-1));
}

TEST(File, WritingAFileOpenedForReadingFails) {
  TempDir tmp;
  const std::string path = tmp / "f";
  make_file(path, "abc");
  File f;
  ASSERT_EQ(0, f.open(path.c_str(), File::Flags_READ));
  LogCapture cap;
  EXPECT_EQ(err::Err_CANNOT_WRITE_FILE, f.write("x", 1));
  EXPECT_TRUE(cap.contains("write(): Cannot write file \"" + path + "\" with flags 00000001b."));
  EXPECT_EQ("abc", read_file(path));
}

TEST(File, ModificationDateIsSetAndRead) {
  TempDir tmp;
  const std::string path = tmp / "f";
  File f;
  ASSERT_EQ(0, f.open(path.c_str(), File::Flags_WRITE | File::Flags_CREATE));
  UtcTime date;
  date.set(130'000'000'000'000'100LL); // 2012, on a 100 ns step
  ASSERT_EQ(0, f.set_modification_date(date));
  UtcTime back;
  ASSERT_EQ(0, f.get_modification_date(back));
  EXPECT_EQ(date.get(), back.get());
  const auto ref = FileRefFactory::from_utf8_path(path);
  ASSERT_NE(nullptr, ref.get());
  EXPECT_EQ(date.get(), ref->get_info().get_modification_date().get());

  UtcTime created;
  EXPECT_EQ(0, f.get_creation_date(created));
  EXPECT_TRUE(created.is_valid());

  UtcTime unset;
  LogCapture cap;
  EXPECT_EQ(err::Err_DATE_CONVERSION_ERROR, f.set_modification_date(unset));
  EXPECT_TRUE(cap.contains("set_modification_date(): Cannot convert date."));
}

TEST(File, CreationDateCannotBeChangedHere) {
  TempDir tmp;
  File f;
  ASSERT_EQ(0, f.open((tmp / "f").c_str(), File::Flags_WRITE | File::Flags_CREATE));
  UtcTime date;
  date.set(130'000'000'000'000'000LL);
  LogCapture cap;
  EXPECT_EQ(-2987, f.set_creation_date(date));
  EXPECT_TRUE(cap.contains("File::set_creation_date(): Cannot set date. Returned Windows error code 0x"));
  EXPECT_EQ(err::Err_DATE_CONVERSION_ERROR, f.set_creation_date(UtcTime()));
  EXPECT_TRUE(cap.contains("set_creation_date(): Cannot convert date."));
}

TEST(File, FileRefOfTheOpenPath) {
  TempDir tmp;
  const std::string path = tmp / "f";
  File f;
  ASSERT_EQ(0, f.open(path.c_str(), File::Flags_WRITE | File::Flags_CREATE));
  kiv::mem::SharedPtr<kiv::sys::FileRef> ref;
  ASSERT_EQ(0, f.get_fileref(ref));
  ASSERT_NE(nullptr, ref.get());
  EXPECT_EQ(path, ref->to_utf8_path());
}

TEST(File, ExistDistinguishesFilesAndFolders) {
  TempDir tmp;
  make_file(tmp / "f", "x");
  struct Case {
    std::string path;
    int mask;
    bool result;
  } cases[] = {
      {tmp.path(), File::ExistTypeFlag_FILE, false},
      {tmp.path(), File::ExistTypeFlag_DIR, true},
      {tmp.path() + "//", File::ExistTypeFlag_DIR, true},
      {tmp / "f", File::ExistTypeFlag_FILE, true},
      {tmp / "f/", File::ExistTypeFlag_FILE, true},
      {tmp / "f", File::ExistTypeFlag_DIR, false},
      {tmp / "f", 0, false},
      {tmp / "missing", File::ExistTypeFlag_FILE | File::ExistTypeFlag_DIR, false},
      {"/", File::ExistTypeFlag_DIR, true},
      {"///", File::ExistTypeFlag_DIR, true},
      {"/", File::ExistTypeFlag_FILE, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.result, File::exist(c.path.c_str(), c.mask)) << c.path << " " << c.mask;
  }
}

TEST(File, ExistThrowsForEmptyAndBadPaths) {
  {
    LogCapture cap;
    EXPECT_EQ("kiv::sys::File::exist(): Empty path (after trailing slash removal).",
              runtime_error_text([] { File::exist("", File::ExistTypeFlag_FILE); }));
    EXPECT_TRUE(cap.contains("exist(): Empty path (after trailing slash removal)."));
  }
  LogCapture cap;
  EXPECT_EQ("kiv::sys::File::exist(): Invalid UTF-8 path.",
            runtime_error_text([] { File::exist("/tmp/\xC0\xAF", File::ExistTypeFlag_FILE); }));
  EXPECT_TRUE(cap.contains("exist(): invalid UTF-8 path."));
}

TEST(File, DestroyingAnOpenFileClosesIt) {
  TempDir tmp;
  const std::string path = tmp / "f";
  LogCapture cap;
  {
    auto f = std::make_unique<File>();
    ASSERT_EQ(0, f->open(path.c_str(), File::Flags_WRITE | File::Flags_CREATE));
  }
  bool found = false;
  for (const auto &line : cap.lines()) {
    if (line.text.find("close(): file \"" + path + "\" successfully closed.") != std::string::npos) {
      found = true;
      EXPECT_EQ(LEVEL_INFO, line.level);
    }
  }
  EXPECT_TRUE(found);
  // The lock went with the file: a new writer gets in.
  File g;
  EXPECT_EQ(0, g.open(path.c_str(), File::Flags_WRITE));
}

TEST(File, MakeFlagsCombinesTheBits) {
  EXPECT_EQ(0, File::make_flags(false, false, false, false));
  EXPECT_EQ(1, File::make_flags(true, false, false, false));
  EXPECT_EQ(2, File::make_flags(false, true, false, false));
  EXPECT_EQ(4, File::make_flags(false, false, true, false));
  EXPECT_EQ(8, File::make_flags(false, false, false, true));
  EXPECT_EQ(15, File::make_flags(true, true, true, true));
}

} // namespace
