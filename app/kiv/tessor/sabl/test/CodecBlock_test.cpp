#include "kiv/tessor/sabl/CodecOggVorbis.h"
#include "kiv/tessor/sabl/CodecWavpack.h"

#include "CodecTestKit.h"
#include "kiv/mesk/Err.h"
#include "kiv/mesk/SplFileFmtDesc.h"
#include "kiv/mesk/SplFileHnd.h"
#include "kiv/mesk/SplFileMgr.h"
#include "kiv/sys/FileRefFactory.h"
#include "kiv/sys/Mutex.h"
#include "kiv/tessor/blac/BlobFileHnd.h"
#include "kiv/tessor/blac/BlobFileMgr.h"
#include "kiv/tessor/sabl/Err.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using namespace kiv::tessor::sabl;
using namespace kiv::tessor::sabl::test;
using kiv::mesk::SplFileHnd;
using kiv::tessor::blac::BlobFileHnd;

// A float WAV sample file and a blob store on temporary folders.
class CodecBlockFixture : public ::testing::Test {
protected:
  CodecBlockFixture() {
    std::filesystem::create_directory(_root / "blobs");
    std::filesystem::create_directory(_root / "temp");
    _blobs = std::make_unique<kiv::tessor::blac::BlobFileMgr>(
        *kiv::sys::FileRefFactory::from_utf8_path(_root / "blobs"),
        *kiv::sys::FileRefFactory::from_utf8_path(_root / "temp"), _blob_mutex);
  }

  static kiv::mesk::SplFileFmtDesc fmt(int chn) {
    kiv::mesk::SplFileFmtDesc d;
    d.set_data(kiv::mesk::SplFileFmt_WAV, kiv::mesk::SplFileBitFmt_F32, 44100.0, chn);
    return d;
  }

  void make_wav(const std::string &name, const std::vector<float> &frames, int chn) {
    SplFileHnd hnd;
    ASSERT_EQ(hnd.create_new(_files, (_root / name).c_str(), fmt(chn), 0), 0);
    ASSERT_EQ(hnd.write_block(frames.data(), 0, long(frames.size() / std::size_t(chn))), 0);
    ASSERT_EQ(hnd.close(), 0);
  }

  // Encodes [pos, pos + len) of a new WAV file into a ghost blob, then
  // decodes the blob into a second new file at dst_pos; returns the second file's frames.
  void round_trip(CodecInterface &codec, int chn, std::int64_t pos, std::int32_t len, std::vector<float> &back) {
    const std::vector<float> frames = make_frames(20000, chn);
    make_wav("src.wav", frames, chn);
    SplFileHnd src;
    ASSERT_EQ(src.open(_files, (_root / "src.wav").c_str(), false), 0);
    BlobFileHnd blob;
    ASSERT_EQ(blob.create(*_blobs), 0);
    ASSERT_EQ(codec.encode_block(src, blob, pos, len), 0);
    EXPECT_GT(blob.get_length(), 0);
    SplFileHnd dst;
    ASSERT_EQ(dst.create_new(_files, (_root / "dst.wav").c_str(), fmt(chn), 0), 0);
    ASSERT_EQ(codec.decode_block(dst, blob, 0, len), 0);
    EXPECT_EQ(codec.decode_block(dst, blob, 0, len + 3000), Err_GENERIC_ERROR);
    EXPECT_EQ(dst.get_length(), len);
    back.resize(std::size_t(len) * std::size_t(chn));
    ASSERT_EQ(dst.read_block(back.data(), 0, len), 0);
    dst.close();
    src.close();
    blob.dispose();
  }

  kiv::test::TempDir _root;
  kiv::sys::Mutex _file_mutex;
  kiv::sys::Mutex _blob_mutex;
  kiv::mesk::SplFileMgr _files{_file_mutex};
  std::unique_ptr<kiv::tessor::blac::BlobFileMgr> _blobs;
};

using CodecWavpackBlockTest = CodecBlockFixture;
using CodecOggVorbisBlockTest = CodecBlockFixture;

TEST_F(CodecWavpackBlockTest, ARangeOfASampleFileGoesIntoABlobAndBack) {
  CodecWavpack codec;
  std::vector<float> back;
  round_trip(codec, 2, 1000, 12345, back);
  const std::vector<float> frames = make_frames(20000, 2);
  ASSERT_EQ(back.size(), std::size_t(12345 * 2));
  for (std::size_t i = 0; i < back.size(); ++i) {
    ASSERT_EQ(back[i], frames[2000 + i]) << i;
  }
}

TEST_F(CodecOggVorbisBlockTest, ARangeOfASampleFileGoesIntoABlobAndBack) {
  CodecOggVorbis codec;
  ASSERT_EQ(codec.setup_encoding_vbr(0.4f), 0);
  std::vector<float> back;
  round_trip(codec, 1, 0, 15000, back);
  EXPECT_EQ(back.size(), 15000u);
}

TEST_F(CodecWavpackBlockTest, TheSourcesReadErrorsComeBackUnchanged) {
  CodecWavpack codec;
  make_wav("src.wav", make_frames(100, 1), 1);
  SplFileHnd src;
  ASSERT_EQ(src.open(_files, (_root / "src.wav").c_str(), false), 0);
  BlobFileHnd blob;
  ASSERT_EQ(blob.create(*_blobs), 0);
  EXPECT_EQ(codec.encode_block(src, blob, 50, 51), kiv::mesk::Err_OUT_OF_FILE);
  SplFileHnd closed;
  EXPECT_EQ(codec.encode_block(closed, blob, 0, 10), Err_GENERIC_ERROR); // no channels to read
  BlobFileHnd unbound;
  const int ret = codec.decode_block(src, unbound, 0, 10);
  BlobFileHnd probe;
  std::uint8_t byte = 0;
  EXPECT_EQ(ret, probe.read_block(&byte, 0, 0));
  EXPECT_NE(ret, 0);
  src.close();
  blob.dispose();
}

TEST_F(CodecOggVorbisBlockTest, WithoutASetUpTheFileOperationsFail) {
  CodecOggVorbis codec;
  make_wav("src.wav", make_frames(100, 1), 1);
  SplFileHnd src;
  ASSERT_EQ(src.open(_files, (_root / "src.wav").c_str(), false), 0);
  BlobFileHnd blob;
  ASSERT_EQ(blob.create(*_blobs), 0);
  EXPECT_EQ(codec.encode_block(src, blob, 0, 100), Err_GENERIC_ERROR);
  EXPECT_EQ(codec.decode_block(src, blob, 0, 100), Err_GENERIC_ERROR);
  EXPECT_EQ(blob.get_length(), 0);
  src.close();
  blob.dispose();
}

} // namespace
