#include "kiv/tessor/sabl/CodecOggVorbis.h"

#include "CodecTestKit.h"
#include "kiv/tessor/sabl/Err.h"

#include <gtest/gtest.h>

namespace {

using namespace kiv::tessor::sabl;
using namespace kiv::tessor::sabl::test;

TEST(CodecOggVorbisTest, QualityIsTakenFromMinus02To1) {
  struct Case {
    float quality;
    int ret;
  };
  for (const Case c : {Case{-0.2f, 0}, Case{1.0f, 0}, Case{0.4f, 0}, Case{-0.21f, Err_GENERIC_ERROR},
                       Case{1.01f, Err_GENERIC_ERROR}}) {
    CodecOggVorbis codec;
    EXPECT_EQ(codec.setup_encoding_vbr(c.quality), c.ret) << c.quality;
  }
  // A refused quality changes nothing: still no set-up.
  CodecOggVorbis codec;
  EXPECT_EQ(codec.setup_encoding_vbr(1.01f), Err_GENERIC_ERROR);
  CodecInterface::ByteArray out;
  const std::vector<float> frames = make_frames(100, 2);
  EXPECT_EQ(codec.encode_block_raw(frames.data(), out, 2, 44100, 100), Err_GENERIC_ERROR);
}

TEST(CodecOggVorbisTest, ManagedBitratesAreAboveZeroOrUnset) {
  CodecOggVorbis codec;
  EXPECT_EQ(codec.setup_encoding_managed(128000, -1, -1), 0);
  EXPECT_EQ(codec.setup_encoding_managed(0, 128000, 192000), -1);
  EXPECT_EQ(codec.setup_encoding_managed(-2, -1, -1), -1);
  CodecOggVorbis managed;
  ASSERT_EQ(managed.setup_encoding_managed(-1, 128000, -1), 0);
  CodecInterface::ByteArray out;
  const std::vector<float> frames = make_frames(44100, 2);
  ASSERT_EQ(managed.encode_block_raw(frames.data(), out, 2, 44100, 44100), 0);
  CodecInterface::DataArray back;
  int chn = 0;
  double rate = 0;
  std::int64_t n = 0;
  ASSERT_EQ(managed.decode_block_raw(out.data(), back, std::int64_t(out.size()), chn, rate, n), 0);
  EXPECT_EQ(n, 44100);
}

TEST(CodecOggVorbisTest, WithoutASetUpNothingIsEncodedOrDecoded) {
  CodecOggVorbis codec;
  CodecInterface::ByteArray out;
  const std::vector<float> frames = make_frames(10, 1);
  EXPECT_EQ(codec.encode_block_raw(frames.data(), out, 1, 44100, 10), Err_GENERIC_ERROR);
  CodecInterface::DataArray back;
  int chn = 0;
  double rate = 0;
  std::int64_t n = 0;
  const std::uint8_t bytes[4] = {1, 2, 3, 4};
  EXPECT_EQ(codec.decode_block_raw(bytes, back, 4, chn, rate, n), Err_GENERIC_ERROR);
}

TEST(CodecOggVorbisTest, ZeroFramesGiveTheHeadersAndTheEndOfStream) {
  CodecOggVorbis codec;
  ASSERT_EQ(codec.setup_encoding_vbr(0.4f), 0);
  CodecInterface::ByteArray out;
  ASSERT_EQ(codec.encode_block_raw(nullptr, out, 2, 44100, 0), 0);
  const auto pages = ogg_pages(out);
  ASSERT_GE(pages.size(), 3u);
  EXPECT_EQ(pages[0].flags & 2, 2);
  EXPECT_EQ(pages[0].body.substr(0, 7), std::string("\x01vorbis", 7));
  EXPECT_EQ(pages[0].body.size(), 30u); // the identification header alone
  EXPECT_EQ(pages[1].body.substr(0, 7), std::string("\x03vorbis", 7));
  EXPECT_EQ(pages.back().flags & 4, 4);
  CodecInterface::DataArray back{1.0f};
  int chn = 0;
  double rate = 0;
  std::int64_t n = -1;
  ASSERT_EQ(codec.decode_block_raw(out.data(), back, std::int64_t(out.size()), chn, rate, n), 0);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(back.empty());
  EXPECT_EQ(chn, 2);
}

TEST(CodecOggVorbisTest, FramesReachTheAnalysisIn2048FrameChunks) {
  CodecOggVorbis codec;
  ASSERT_EQ(codec.setup_encoding_vbr(0.4f), 0);
  std::vector<int> chunks;
  codec.set_analysis_hook([](void *ctx, int n) { static_cast<std::vector<int> *>(ctx)->push_back(n); }, &chunks);
  const std::vector<float> frames = make_frames(5000, 2);
  CodecInterface::ByteArray out;
  ASSERT_EQ(codec.encode_block_raw(frames.data(), out, 2, 44100.4, 5000), 0);
  EXPECT_EQ(chunks, (std::vector<int>{2048, 2048, 904, 0}));
  const auto pages = ogg_pages(out);
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(pages.back().flags & 4, 4);
  CodecInterface::DataArray back;
  int chn = 0;
  double rate = 0;
  std::int64_t n = 0;
  ASSERT_EQ(codec.decode_block_raw(out.data(), back, std::int64_t(out.size()), chn, rate, n), 0);
  EXPECT_EQ(chn, 2);
  EXPECT_EQ(rate, 44100.0);
  EXPECT_EQ(n, 5000);
  ASSERT_EQ(back.size(), 10000u);
  // Lossy, yet close: the signal's energy survives.
  double err = 0;
  double sig = 0;
  for (std::size_t i = 0; i < back.size(); ++i) {
    err += (back[i] - frames[i]) * (back[i] - frames[i]);
    sig += frames[i] * frames[i];
  }
  EXPECT_LT(err, sig * 0.1);
}

TEST(CodecOggVorbisTest, BytesThatAreNoVorbisStreamAreRefused) {
  CodecOggVorbis codec;
  ASSERT_EQ(codec.setup_encoding_vbr(0.0f), 0);
  const std::vector<float> frames = make_frames(20000, 1);
  CodecInterface::ByteArray good;
  ASSERT_EQ(codec.encode_block_raw(frames.data(), good, 1, 48000, 20000), 0);
  CodecInterface::DataArray back;
  int chn = 0;
  double rate = 0;
  std::int64_t n = 0;
  const std::string text = "this is not an ogg stream at all, only words";
  EXPECT_EQ(codec.decode_block_raw(reinterpret_cast<const std::uint8_t *>(text.data()), back,
                                   std::int64_t(text.size()), chn, rate, n),
            Err_GENERIC_ERROR);
  EXPECT_EQ(codec.decode_block_raw(good.data(), back, 0, chn, rate, n), Err_GENERIC_ERROR);
  // Cut inside the headers.
  EXPECT_EQ(codec.decode_block_raw(good.data(), back, 100, chn, rate, n), Err_GENERIC_ERROR);
  // Corrupted audio pages: a code or fewer frames, never a crash.
  CodecInterface::ByteArray bad = good;
  for (std::size_t i = good.size() / 2; i < good.size(); i += 7) {
    bad[i] ^= 0x5A;
  }
  const int ret = codec.decode_block_raw(bad.data(), back, std::int64_t(bad.size()), chn, rate, n);
  EXPECT_TRUE(ret == 0 || ret == Err_GENERIC_ERROR) << ret;
  EXPECT_LE(n, 20000 + 2048);
  // Truncated stream: what came before the cut.
  EXPECT_EQ(codec.decode_block_raw(good.data(), back, std::int64_t(good.size() * 2 / 3), chn, rate, n), 0);
  EXPECT_LT(n, 20000);
}

} // namespace
