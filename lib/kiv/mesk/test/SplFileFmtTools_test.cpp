#include "kiv/mesk/Err.h"
#include "kiv/mesk/SplFileExtData.h"
#include "kiv/mesk/SplFileFmtDesc.h"
#include "kiv/mesk/SplFileFmtFactoryWav.h"
#include "kiv/mesk/SplFileFmtMgr.h"
#include "kiv/mesk/SplFileFmtTools.h"
#include "kiv/mesk/SplFileFmtWav.h"
#include "kiv/sys/File.h"
#include "WavBytes.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace kiv::mesk;
using kiv::sys::File;
using kiv::mesk::test::write_bytes;

// Recognises every file as its own id.
class GreedyFactory : public SplFileFmtFactoryInterface {
public:
  explicit GreedyFactory(int id) : _id(id) {}
  int _nbr_calls = 0;

protected:
  int do_detect_format(File &, int &fmt_id, const std::uint8_t *) override {
    ++_nbr_calls;
    fmt_id = _id;
    return 0;
  }
  int do_create_format(FormatSPtr &fmt_sptr) override {
    fmt_sptr = FormatSPtr(new SplFileFmtWav);
    return 0;
  }

private:
  int _id;
};

struct OpenFile {
  explicit OpenFile(const std::string &path, bool write = false) {
    EXPECT_EQ(file.open(path.c_str(), File::make_flags(true, write, false, false)), 0);
  }
  File file;
};

TEST(SplFileFmtTools, BytesAndNominalValuesPerEncoding) {
  struct Case {
    SplFileBitFmt fmt;
    int nbr_bytes;
    double nominal;
  };
  const Case cases[] = {
      {SplFileBitFmt_INVALID, 1, 1.0}, {SplFileBitFmt_I8, 1, 128.0},         {SplFileBitFmt_S16, 2, 32768.0},
      {SplFileBitFmt_S24, 3, 8388608.0}, {SplFileBitFmt_S32, 4, 2147483648.0}, {SplFileBitFmt_F32, 4, 1.0},
      {SplFileBitFmt_NBR_ELT, 1, 1.0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(SplFileFmtTools::get_nbr_bytes_per_sample(c.fmt), c.nbr_bytes) << int(c.fmt);
    EXPECT_EQ(SplFileFmtTools::get_std_nominal_val(c.fmt), c.nominal) << int(c.fmt);
  }
}

TEST(SplFileFmtTools, DetectionByTheFirstBytes) {
  kiv::test::TempDir dir;
  SplFileFmtMgr mgr;
  SplFileFmtFactoryWav wav_factory;
  ASSERT_EQ(mgr.register_format_factory(SplFileFmt_WAV, wav_factory), 0);

  struct Case {
    const char *name;
    std::string bytes;
    int expected;
  };
  const Case cases[] = {
      {"RIFF, any four bytes, WAVE", std::string("RIFF\xFF\xFF\xFF\xFFWAVEjunk", 16), 0},
      {"RIFX is not RIFF", std::string("RIFX\0\0\0\0WAVE", 12), Err_UNKNOWN_FILE_FORMAT},
      {"empty file", std::string(), Err_UNKNOWN_FILE_FORMAT},
  };
  for (const Case &c : cases) {
    const std::string path = dir / "f.bin";
    write_bytes(path, c.bytes);
    OpenFile f(path);
    SplFileFmtTools::FormatSPtr fmt_sptr;
    EXPECT_EQ(SplFileFmtTools::detect_format(f.file, fmt_sptr, mgr), c.expected) << c.name;
    EXPECT_EQ(fmt_sptr.get() != nullptr, c.expected == 0) << c.name;
    if (fmt_sptr.get() != nullptr) {
      EXPECT_EQ(fmt_sptr->get_file_format(), SplFileFmt_WAV);
    }
  }
}

TEST(SplFileFmtTools, AnUnknownFileLogsADumpOfItsBytes) {
  kiv::test::TempDir dir;
  write_bytes(dir / "short.wav", std::string("RIFF\x01", 5));
  SplFileFmtMgr mgr;
  SplFileFmtFactoryWav wav_factory;
  mgr.register_format_factory(SplFileFmt_WAV, wav_factory);
  OpenFile f(dir / "short.wav");
  kiv::test::LogCapture cap;
  SplFileFmtTools::FormatSPtr fmt_sptr;
  EXPECT_EQ(SplFileFmtTools::detect_format(f.file, fmt_sptr, mgr), Err_UNKNOWN_FILE_FORMAT);
  EXPECT_TRUE(cap.contains("detect_format(): format is unknown: 52 49 46 46 01"));
  EXPECT_FALSE(cap.contains("52 49 46 46 01 00"));
  EXPECT_EQ(fmt_sptr.get(), nullptr);
}

TEST(SplFileFmtMgr, FactoriesAreAskedInIdOrderAndCanBeReplaced) {
  kiv::test::TempDir dir;
  write_bytes(dir / "x", "anything");
  OpenFile f(dir / "x");
  const std::uint8_t hdr[SplFileFmtFactoryInterface::FMT_DETECT_LEN] = {};
  SplFileFmtMgr mgr;
  int id = 7;
  EXPECT_EQ(mgr.detect_format(f.file, id, hdr), Err_UNKNOWN_FILE_FORMAT);
  EXPECT_EQ(id, -1);

  GreedyFactory proxy(SplFileFmt_PROXY);
  GreedyFactory first(SplFileFmt_WAV);
  GreedyFactory second(SplFileFmt_WAV);
  EXPECT_EQ(mgr.register_format_factory(SplFileFmt_PROXY, proxy), 0);
  EXPECT_EQ(mgr.register_format_factory(SplFileFmt_WAV, first), 0);
  EXPECT_EQ(mgr.detect_format(f.file, id, hdr), 0);
  EXPECT_EQ(id, SplFileFmt_WAV);
  EXPECT_EQ(proxy._nbr_calls, 0);

  EXPECT_EQ(mgr.register_format_factory(SplFileFmt_WAV, second), Err_FORMAT_ALREADY_REGISTERED);
  EXPECT_EQ(mgr.detect_format(f.file, id, hdr), 0);
  EXPECT_EQ(first._nbr_calls, 1);
  EXPECT_EQ(second._nbr_calls, 1);

  SplFileFmtMgr::FormatSPtr fmt_sptr;
  EXPECT_EQ(mgr.create_format(fmt_sptr, SplFileFmt_AIFF), Err_UNKNOWN_FILE_FORMAT);
  EXPECT_EQ(mgr.create_format(fmt_sptr, SplFileFmt_WAV), 0);
  EXPECT_NE(fmt_sptr.get(), nullptr);

  EXPECT_EQ(mgr.unregister_format_factory(SplFileFmt_AU), Err_FORMAT_NOT_REGISTERED);
  EXPECT_EQ(mgr.unregister_format_factory(SplFileFmt_WAV), 0);
  EXPECT_EQ(mgr.detect_format(f.file, id, hdr), 0);
  EXPECT_EQ(id, SplFileFmt_PROXY);
}

TEST(SplFileExtData, PartsExtentAndWritingThemBack) {
  SplFileExtData ext;
  ext.set_file_length(100);
  const std::string part(10, 'p');
  ASSERT_EQ(ext.add_part(reinterpret_cast<const std::uint8_t *>(part.data()), 200, 10), 0);
  EXPECT_EQ(ext.get_nbr_parts(), 1);
  EXPECT_EQ(ext.get_part_pos(0), 200);
  EXPECT_EQ(ext.get_part_len(0), 10);
  EXPECT_EQ(std::memcmp(ext.use_part_data(0), part.data(), 10), 0);
  EXPECT_EQ(ext.get_max_extent(), 210);

  kiv::test::TempDir dir;
  write_bytes(dir / "out", "");
  {
    OpenFile f(dir / "out", true);
    kiv::test::LogCapture cap;
    EXPECT_EQ(SplFileFmtTools::write_parts(f.file, ext), 0);
    EXPECT_TRUE(cap.contains("write_parts(): file length has to be extended from 0 to 210."));
  }
  const std::string content = kiv::test::read_file(dir / "out");
  ASSERT_EQ(content.size(), 210u);
  EXPECT_EQ(content.substr(200), part);

  ext.clear();
  EXPECT_EQ(ext.get_nbr_parts(), 0);
  EXPECT_EQ(ext.get_max_extent(), 0);
}

TEST(SplFileExtData, PartsAreReadWithinTheFile) {
  kiv::test::TempDir dir;
  write_bytes(dir / "in", "0123456789");
  OpenFile f(dir / "in");
  struct Case {
    const char *name;
    std::int64_t pos;
    std::int64_t len;
    std::string expected; // empty: no part
    bool warns;
  };
  const Case cases[] = {
      {"inside", 2, 3, "234", false},
      {"to the end", 0, 10, "0123456789", false},
      {"crossing the end is cut", 7, 10, "789", true},
      {"past the end stores nothing", 20, 5, "", true},
  };
  for (const Case &c : cases) {
    SplFileExtData ext;
    kiv::test::LogCapture cap;
    EXPECT_EQ(SplFileFmtTools::read_and_store_part(f.file, ext, c.pos, c.len), 0) << c.name;
    EXPECT_EQ(cap.contains("read_and_store_part(): Part is out of file, shortening it"), c.warns) << c.name;
    if (c.expected.empty()) {
      EXPECT_EQ(ext.get_nbr_parts(), 0) << c.name;
    } else {
      ASSERT_EQ(ext.get_nbr_parts(), 1) << c.name;
      EXPECT_EQ(ext.get_part_pos(0), c.pos);
      EXPECT_EQ(std::string(reinterpret_cast<const char *>(ext.use_part_data(0)), std::size_t(ext.get_part_len(0))),
                c.expected)
          << c.name;
    }
  }
}

TEST(SplFileFmtDesc, OnlyTheEncodingDecidesValidity) {
  SplFileFmtDesc desc;
  EXPECT_FALSE(desc.is_valid());
  desc.set_data(SplFileFmt_WAV, SplFileBitFmt_S16, 44100.0, -1);
  EXPECT_TRUE(desc.is_valid());
  EXPECT_EQ(desc.get_file_fmt(), SplFileFmt_WAV);
  EXPECT_EQ(desc.get_bit_fmt(), SplFileBitFmt_S16);
  EXPECT_EQ(desc.get_sample_freq(), 44100.0);
  EXPECT_EQ(desc.get_nbr_chn(), -1);
  desc.set_data(SplFileFmt_WAV, SplFileBitFmt_NBR_ELT, 44100.0, 2);
  EXPECT_FALSE(desc.is_valid());
  desc.clear();
  EXPECT_EQ(desc.get_file_fmt(), SplFileFmt_INVALID);
  EXPECT_EQ(desc.get_bit_fmt(), SplFileBitFmt_INVALID);
  EXPECT_EQ(desc.get_sample_freq(), -1.0);
  EXPECT_EQ(desc.get_nbr_chn(), -1);
}

} // namespace
