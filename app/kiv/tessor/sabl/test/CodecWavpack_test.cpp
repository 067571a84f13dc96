#include "kiv/tessor/sabl/CodecWavpack.h"

#include "CodecTestKit.h"
#include "kiv/tessor/sabl/Err.h"

#include <gtest/gtest.h>
#include <wavpack/wavpack.h>

#include <cstring>

namespace {

using namespace kiv::tessor::sabl;
using namespace kiv::tessor::sabl::test;

struct Decoded {
  int ret;
  CodecInterface::DataArray frames;
  int chn = 0;
  double rate = 0;
  std::int64_t n = 0;
};

Decoded decode(const CodecInterface::ByteArray &bytes, std::int64_t len = -1) {
  CodecWavpack codec;
  Decoded d{};
  d.ret = codec.decode_block_raw(bytes.data(), d.frames, len < 0 ? std::int64_t(bytes.size()) : len, d.chn, d.rate,
                                 d.n);
  return d;
}

// The channel mask the stream carries.
int stream_mask(const CodecInterface::ByteArray &bytes) {
  struct R {
    const CodecInterface::ByteArray *b;
    std::int64_t pos;
  } r{&bytes, 0};
  WavpackStreamReader64 reader{};
  reader.read_bytes = [](void *id, void *data, int32_t n) -> int32_t {
    R &s = *static_cast<R *>(id);
    const std::int64_t k = std::min<std::int64_t>(n, std::int64_t(s.b->size()) - s.pos);
    std::memcpy(data, s.b->data() + s.pos, std::size_t(k));
    s.pos += k;
    return int32_t(k);
  };
  reader.get_pos = [](void *id) -> int64_t { return static_cast<R *>(id)->pos; };
  reader.set_pos_abs = [](void *id, int64_t p) -> int {
    static_cast<R *>(id)->pos = p;
    return 0;
  };
  reader.set_pos_rel = [](void *id, int64_t d, int mode) -> int {
    R &s = *static_cast<R *>(id);
    s.pos = (mode == SEEK_SET ? 0 : mode == SEEK_CUR ? s.pos : std::int64_t(s.b->size())) + d;
    return 0;
  };
  reader.push_back_byte = [](void *id, int c) -> int {
    --static_cast<R *>(id)->pos;
    return c;
  };
  reader.get_length = [](void *id) -> int64_t { return std::int64_t(static_cast<R *>(id)->b->size()); };
  reader.can_seek = [](void *) -> int { return 1; };
  char err[81];
  WavpackContext *wpc = WavpackOpenFileInputEx64(&reader, &r, nullptr, err, 0, 0);
  if (wpc == nullptr) {
    return -1;
  }
  const int mask = WavpackGetChannelMask(wpc);
  WavpackCloseFile(wpc);
  return mask;
}

TEST(CodecWavpackTest, FloatFramesRoundTripBitForBit) {
  for (const int chn : {1, 2, 5}) {
    const std::int64_t nbr = 30000;
    std::vector<float> frames = make_frames(nbr, chn);
    frames[3] = 1e-38f; // denormal-ish and extreme values survive too
    frames[4] = -1.0f;
    CodecWavpack codec;
    CodecInterface::ByteArray out;
    ASSERT_EQ(codec.encode_block_raw(frames.data(), out, chn, 44099.6, nbr), 0);
    const Decoded d = decode(out);
    ASSERT_EQ(d.ret, 0);
    EXPECT_EQ(d.chn, chn);
    EXPECT_EQ(d.rate, 44100.0);
    EXPECT_EQ(d.n, nbr);
    ASSERT_EQ(d.frames.size(), frames.size());
    EXPECT_EQ(std::memcmp(d.frames.data(), frames.data(), frames.size() * sizeof(float)), 0) << chn;
  }
}

TEST(CodecWavpackTest, TheChannelMaskFollowsTheChannelCount) {
  struct Case {
    int chn;
    int mask;
  };
  for (const Case c : {Case{1, 4}, Case{2, 3}, Case{3, 7}, Case{6, 63}}) {
    const std::vector<float> frames = make_frames(100, c.chn);
    CodecWavpack codec;
    CodecInterface::ByteArray out;
    ASSERT_EQ(codec.encode_block_raw(frames.data(), out, c.chn, 48000, 100), 0);
    EXPECT_EQ(stream_mask(out), c.mask) << c.chn;
  }
}

TEST(CodecWavpackTest, AbsurdFrameCountsAndForeignBytesAreRefused) {
  CodecWavpack codec;
  CodecInterface::ByteArray out;
  const float one = 0.0f;
  EXPECT_EQ(codec.encode_block_raw(&one, out, 1, 44100, 2147483648LL), Err_GENERIC_ERROR);
  const std::string text = "wvpk? no: just text that pretends to be a stream of samples";
  CodecInterface::ByteArray bytes(text.begin(), text.end());
  EXPECT_EQ(decode(bytes).ret, Err_GENERIC_ERROR);
  EXPECT_EQ(decode({}).ret, Err_GENERIC_ERROR);
  // A good stream cut short or damaged: a code, never an over-read.
  const std::vector<float> frames = make_frames(50000, 2);
  ASSERT_EQ(codec.encode_block_raw(frames.data(), out, 2, 44100, 50000), 0);
  EXPECT_EQ(decode(out, std::int64_t(out.size() / 2)).ret, Err_GENERIC_ERROR);
  CodecInterface::ByteArray bad = out;
  for (std::size_t i = 64; i < bad.size(); i += 13) {
    bad[i] ^= 0x33;
  }
  const Decoded d = decode(bad);
  EXPECT_TRUE(d.ret == 0 || d.ret == Err_GENERIC_ERROR);
}

TEST(CodecWavpackTest, AHeaderAnnouncingTooManyFloatsIsRefusedBeforeAllocating) {
  // A stream whose header claims 2^31 frames of 2 channels.
  CodecInterface::ByteArray out;
  CodecWavpack codec;
  const std::vector<float> frames = make_frames(10, 2);
  ASSERT_EQ(codec.encode_block_raw(frames.data(), out, 2, 44100, 10), 0);
  // Block header: "wvpk", size, version, block_index_u8, total_samples_u8, total_samples (u32 at 12).
  ASSERT_EQ(std::string(out.begin(), out.begin() + 4), "wvpk");
  out[12] = 0x00;
  out[13] = 0x00;
  out[14] = 0x00;
  out[15] = 0x80; // 2^31 frames
  const Decoded d = decode(out);
  EXPECT_EQ(d.ret, Err_GENERIC_ERROR);
  EXPECT_TRUE(d.frames.empty());
}

TEST(CodecWavpackTest, IntegerStreamsAreScaledToFullScaleOne) {
  // A 16-bit integer stream made with the library directly.
  CodecInterface::ByteArray bytes;
  WavpackConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.bytes_per_sample = 2;
  cfg.bits_per_sample = 16;
  cfg.num_channels = 1;
  cfg.channel_mask = 4;
  cfg.sample_rate = 22050;
  WavpackContext *wpc = WavpackOpenFileOutput(
      [](void *id, void *data, int32_t n) -> int {
        auto *b = static_cast<CodecInterface::ByteArray *>(id);
        b->insert(b->end(), static_cast<std::uint8_t *>(data), static_cast<std::uint8_t *>(data) + n);
        return 1;
      },
      &bytes, nullptr);
  ASSERT_NE(wpc, nullptr);
  ASSERT_TRUE(WavpackSetConfiguration64(wpc, &cfg, 4, nullptr));
  ASSERT_TRUE(WavpackPackInit(wpc));
  int32_t samples[4] = {16384, -32768, 0, 32767};
  ASSERT_TRUE(WavpackPackSamples(wpc, samples, 4));
  ASSERT_TRUE(WavpackFlushSamples(wpc));
  WavpackCloseFile(wpc);
  const Decoded d = decode(bytes);
  ASSERT_EQ(d.ret, 0);
  EXPECT_EQ(d.rate, 22050.0);
  EXPECT_EQ(d.frames, (CodecInterface::DataArray{0.5f, -1.0f, 0.0f, 32767.0f / 32768.0f}));
}

} // namespace
