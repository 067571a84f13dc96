#include "kiv/mesk/SplFileBitFmtConv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using kiv::mesk::SplFileBitFmtConv;
using Bytes = std::vector<std::uint8_t>;

constexpr int native = SplFileBitFmtConv::BYTE_ORDER_NATIVE;

TEST(SplFileBitFmtConv, FloatsToIntegersClipAndRoundHalvesToEven) {
  struct Case {
    const char *name;
    void (*conv)(std::uint8_t *, const float *, long, float);
    int nbr_bytes;
    bool is_unsigned;
    float val;
    float scale;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"s16 full scale clips", SplFileBitFmtConv::conv_n_to_s16, 2, false, 1.0f, 32768.0f, 32767},
      {"s16 minus full scale", SplFileBitFmtConv::conv_n_to_s16, 2, false, -1.0f, 32768.0f, -32768},
      {"s16 1.5 to even", SplFileBitFmtConv::conv_n_to_s16, 2, false, 1.5f, 1.0f, 2},
      {"s16 2.5 to even", SplFileBitFmtConv::conv_n_to_s16, 2, false, 2.5f, 1.0f, 2},
      {"s16 -2.5 to even", SplFileBitFmtConv::conv_n_to_s16, 2, false, -2.5f, 1.0f, -2},
      {"s16 far above clips", SplFileBitFmtConv::conv_n_to_s16, 2, false, 7.0f, 32768.0f, 32767},
      {"u8 silence", SplFileBitFmtConv::conv_n_to_u8, 1, true, 0.0f, 128.0f, 128},
      {"u8 minus full scale", SplFileBitFmtConv::conv_n_to_u8, 1, true, -1.0f, 128.0f, 0},
      {"u8 full scale", SplFileBitFmtConv::conv_n_to_u8, 1, true, 1.0f, 128.0f, 255},
      {"s8 full scale", SplFileBitFmtConv::conv_n_to_s8, 1, false, 1.0f, 128.0f, 127},
      {"s8 peak quantisation", SplFileBitFmtConv::conv_n_to_s8, 1, false, -0.5f, 127.0f, -64},
      {"s24 full scale", SplFileBitFmtConv::conv_n_to_s24, 3, false, 1.0f, 8388608.0f, 8388607},
      {"s24 minus full scale", SplFileBitFmtConv::conv_n_to_s24, 3, false, -1.0f, 8388608.0f, -8388608},
      {"s32 full scale", SplFileBitFmtConv::conv_n_to_s32, 4, false, 1.0f, 2147483648.0f, 2147483647},
      {"s32 minus full scale", SplFileBitFmtConv::conv_n_to_s32, 4, false, -1.0f, 2147483648.0f,
       -2147483648LL},
  };
  for (const Case &c : cases) {
    Bytes out(8, 0xAA);
    c.conv(out.data(), &c.val, 1, c.scale);
    std::int64_t v = 0;
    for (int b = c.nbr_bytes - 1; b >= 0; --b) {
      v = (v << 8) | out[std::size_t(b)];
    }
    if (!c.is_unsigned && (out[std::size_t(c.nbr_bytes - 1)] & 0x80) != 0) {
      v -= std::int64_t(1) << (8 * c.nbr_bytes);
    }
    EXPECT_EQ(v, c.expected) << c.name;
    EXPECT_EQ(out[std::size_t(c.nbr_bytes)], 0xAA) << c.name << ": wrote past the sample";
  }
}

TEST(SplFileBitFmtConv, LongRunsConvertLikeSingleSamples) {
  // Runs of several samples take a four-at-a-time path; each value must come
  // out as it does alone.
  const float vals[] = {0.5f,  1.5f,   2.5f,     -2.5f,    -0.5f,  3.5f,  1e9f, -1e9f,
                        NAN,   0.49f, -32768.6f, 32767.4f, 100.0f, -7.5f, 0.0f,
                        // Halves and bounds after a power-of-two scale, infinities, a denormal.
                        std::ldexp(2.5f, -23), std::ldexp(-3.5f, -23), std::ldexp(8388607.5f, -23), -1.0f, 1.0f,
                        INFINITY, -INFINITY, 1e-40f, -0.0f, std::ldexp(-8388608.5f, -23)};
  constexpr long n = long(sizeof(vals) / sizeof(vals[0]));
  struct Case {
    const char *name;
    void (*conv)(std::uint8_t *, const float *, long, float);
    int nbr_bytes;
    float scale;
  };
  const Case cases[] = {
      {"u8", SplFileBitFmtConv::conv_n_to_u8, 1, 1.0f},   {"s8", SplFileBitFmtConv::conv_n_to_s8, 1, 1.0f},
      {"s16", SplFileBitFmtConv::conv_n_to_s16, 2, 1.0f}, {"s24", SplFileBitFmtConv::conv_n_to_s24, 3, 300.0f},
      {"s24, power-of-two scale", SplFileBitFmtConv::conv_n_to_s24, 3, 8388608.0f},
      {"s24, scale 1", SplFileBitFmtConv::conv_n_to_s24, 3, 1.0f},
      {"s32", SplFileBitFmtConv::conv_n_to_s32, 4, 1.0f},
  };
  for (const Case &c : cases) {
    Bytes run(std::size_t(n * c.nbr_bytes));
    c.conv(run.data(), vals, n, c.scale);
    for (long i = 0; i < n; ++i) {
      Bytes one(std::size_t(c.nbr_bytes));
      c.conv(one.data(), &vals[i], 1, c.scale);
      EXPECT_EQ(Bytes(run.begin() + i * c.nbr_bytes, run.begin() + (i + 1) * c.nbr_bytes), one)
          << c.name << " value " << i;
    }
  }
}

TEST(SplFileBitFmtConv, RunsOfAnyLengthStayInsideTheirBuffers) {
  // Lengths around the four-, eight- and sixteen-sample steps of the vector
  // paths, with guard bytes after each buffer.
  for (long n = 1; n <= 41; ++n) {
    std::vector<float> src(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) {
      src[std::size_t(i)] = float(i % 21) / 16.0f - 0.6f;
    }
    Bytes bytes(std::size_t(n * 3 + 8), 0xA5);
    SplFileBitFmtConv::conv_n_to_s24(bytes.data(), src.data(), n, 8388608.0f);
    for (std::size_t k = std::size_t(n * 3); k < bytes.size(); ++k) {
      ASSERT_EQ(bytes[k], 0xA5) << "length " << n;
    }
    for (long i = 0; i < n; ++i) {
      Bytes one(3);
      SplFileBitFmtConv::conv_n_to_s24(one.data(), &src[std::size_t(i)], 1, 8388608.0f);
      ASSERT_EQ(Bytes(bytes.begin() + i * 3, bytes.begin() + i * 3 + 3), one) << "length " << n << " sample " << i;
    }
    std::vector<float> back(std::size_t(n + 2), 42.0f);
    SplFileBitFmtConv::conv_s24_to_n(back.data(), bytes.data(), n, 1.0f / 8388608.0f);
    for (long i = 0; i < n; ++i) {
      ASSERT_NEAR(back[std::size_t(i)], src[std::size_t(i)], 1.0 / 8388608.0) << "length " << n;
      float one = 0.0f;
      SplFileBitFmtConv::conv_s24_to_n(&one, bytes.data() + i * 3, 1, 1.0f / 8388608.0f);
      ASSERT_EQ(back[std::size_t(i)], one) << "length " << n << " sample " << i;
    }
    EXPECT_EQ(back[std::size_t(n)], 42.0f);
  }
}

TEST(SplFileBitFmtConv, IntegersToFloatsDecodeEachEncoding) {
  struct Case {
    const char *name;
    void (*conv)(float *, const std::uint8_t *, long, float);
    Bytes bytes;
    float scale;
    float expected;
  };
  const Case cases[] = {
      {"s24 most negative", SplFileBitFmtConv::conv_s24_to_n, {0x00, 0x00, 0x80}, 1.0f / 8388608.0f, -1.0f},
      {"s24 most positive", SplFileBitFmtConv::conv_s24_to_n, {0xFF, 0xFF, 0x7F}, 1.0f / 8388608.0f,
       8388607.0f / 8388608.0f},
      {"u8 zero byte", SplFileBitFmtConv::conv_u8_to_n, {0x00}, 1.0f / 128.0f, -1.0f},
      {"u8 silence", SplFileBitFmtConv::conv_u8_to_n, {0x80}, 1.0f / 128.0f, 0.0f},
      {"s8 signed", SplFileBitFmtConv::conv_s8_to_n, {0x80}, 1.0f / 128.0f, -1.0f},
      {"s16 little-endian", SplFileBitFmtConv::conv_s16_to_n, {0x02, 0x01}, 1.0f, 258.0f},
      {"s32 most negative", SplFileBitFmtConv::conv_s32_to_n, {0x00, 0x00, 0x00, 0x80}, 1.0f / 2147483648.0f, -1.0f},
  };
  for (const Case &c : cases) {
    float out[2] = {99.0f, 99.0f};
    c.conv(out, c.bytes.data(), 1, c.scale);
    EXPECT_EQ(out[0], c.expected) << c.name;
    EXPECT_EQ(out[1], 99.0f) << c.name;
  }
}

TEST(SplFileBitFmtConv, StridedShapesFollowBothSteps) {
  // Every other float, one 16-bit sample every 4 bytes.
  const Bytes src = {0x01, 0x00, 0xEE, 0xEE, 0x02, 0x00, 0xEE, 0xEE, 0x03, 0x00};
  float dst[6] = {-1, -1, -1, -1, -1, -1};
  SplFileBitFmtConv::conv_s16_to_n(dst, src.data(), 3, 2, 4, 1.0f);
  EXPECT_EQ(dst[0], 1.0f);
  EXPECT_EQ(dst[2], 2.0f);
  EXPECT_EQ(dst[4], 3.0f);
  EXPECT_EQ(dst[1], -1.0f);
  EXPECT_EQ(dst[3], -1.0f);

  Bytes back(10, 0xEE);
  SplFileBitFmtConv::conv_n_to_s16(back.data(), dst, 3, 4, 2, 1.0f);
  EXPECT_EQ(back, src);

  float none = 5.0f;
  SplFileBitFmtConv::conv_s16_to_n(&none, src.data(), 0, 1, 2, 1.0f);
  EXPECT_EQ(none, 5.0f);
}

TEST(SplFileBitFmtConv, WideFramesLeaveTheirExtraBytesAlone) {
  // Two 16-bit channels in 6-byte frames: bytes 4 and 5 are not samples.
  Bytes frames = {0x01, 0x00, 0x02, 0x00, 0x7F, 0x7F, 0x03, 0x00, 0x04, 0x00, 0x7F, 0x7F};
  float out[4] = {};
  SplFileBitFmtConv::conv_s16_to_n_generic(native, out, frames.data(), 2, 2, 6, 1.0f);
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[1], 2.0f);
  EXPECT_EQ(out[2], 3.0f);
  EXPECT_EQ(out[3], 4.0f);

  Bytes written(12, 0x55);
  SplFileBitFmtConv::conv_n_to_s16_generic(native, written.data(), out, 2, 2, 6, 1.0f);
  const Bytes expected = {0x01, 0x00, 0x02, 0x00, 0x55, 0x55, 0x03, 0x00, 0x04, 0x00, 0x55, 0x55};
  EXPECT_EQ(written, expected);

  // Foreign byte order: only the samples are reversed in place. The buffer
  // ends right after the last frame's samples, so a pass that touched the
  // padding of that frame would run past it.
  Bytes foreign = {0x00, 0x01, 0x00, 0x02, 0x11, 0x22, 0x00, 0x03, 0x00, 0x04};
  float back[4] = {};
  SplFileBitFmtConv::conv_s16_to_n_generic(0, back, foreign.data(), 2, 2, 6, 1.0f);
  EXPECT_EQ(back[0], 1.0f);
  EXPECT_EQ(back[1], 2.0f);
  EXPECT_EQ(back[2], 3.0f);
  EXPECT_EQ(back[3], 4.0f);
  EXPECT_EQ(foreign, (Bytes{0x01, 0x00, 0x02, 0x00, 0x11, 0x22, 0x03, 0x00, 0x04, 0x00}));

  Bytes foreign_out(10, 0x55);
  SplFileBitFmtConv::conv_n_to_s16_generic(0, foreign_out.data(), back, 2, 2, 6, 1.0f);
  EXPECT_EQ(foreign_out, (Bytes{0x00, 0x01, 0x00, 0x02, 0x55, 0x55, 0x00, 0x03, 0x00, 0x04}));

  Bytes swap_only = {0x01, 0x02, 0x03, 0x04, 0x11, 0x22, 0x05, 0x06, 0x07, 0x08};
  SplFileBitFmtConv::swap_endian_16_generic(0, swap_only.data(), 2, 2, 6);
  EXPECT_EQ(swap_only, (Bytes{0x02, 0x01, 0x04, 0x03, 0x11, 0x22, 0x06, 0x05, 0x08, 0x07}));
}

TEST(SplFileBitFmtConv, ForeignByteOrderIsReversedInPlace) {
  Bytes src = {0x01, 0x02};
  float out = 0.0f;
  SplFileBitFmtConv::conv_s16_to_n_generic(0, &out, src.data(), 1, 1, 2, 1.0f);
  EXPECT_EQ(out, float(0x0102));
  EXPECT_EQ(src, (Bytes{0x02, 0x01}));

  // Writing reverses the destination after conversion.
  const float val = float(0x010203);
  Bytes dst(3, 0);
  SplFileBitFmtConv::conv_n_to_s24_generic(1, dst.data(), &val, 1, 1, 3, 1.0f);
  EXPECT_EQ(dst, (Bytes{0x01, 0x02, 0x03}));
  SplFileBitFmtConv::conv_n_to_s24_generic(native, dst.data(), &val, 1, 1, 3, 1.0f);
  EXPECT_EQ(dst, (Bytes{0x03, 0x02, 0x01}));

  Bytes words = {1, 2, 3, 4, 5, 6, 7, 8};
  SplFileBitFmtConv::swap_endian_32(native, words.data(), 2);
  EXPECT_EQ(words, (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
  SplFileBitFmtConv::swap_endian_32(0, words.data(), 2);
  EXPECT_EQ(words, (Bytes{4, 3, 2, 1, 8, 7, 6, 5}));
  SplFileBitFmtConv::swap_endian_16(0, words.data(), 2, 4);
  EXPECT_EQ(words, (Bytes{3, 4, 2, 1, 7, 8, 6, 5}));
  Bytes frame = {1, 2, 3, 4, 5, 6, 9, 9};
  SplFileBitFmtConv::swap_endian_24_generic(0, frame.data(), 1, 2, 8);
  EXPECT_EQ(frame, (Bytes{3, 2, 1, 6, 5, 4, 9, 9}));
}

TEST(SplFileBitFmtConv, EveryEncodingRoundTripsThroughInterleavedFrames) {
  using ToN = void (*)(int, float *, std::uint8_t *, long, int, int, float);
  using FromN = void (*)(int, std::uint8_t *, const float *, long, int, int, float);
  struct Case {
    const char *name;
    ToN to_n;
    FromN from_n;
    int nbr_bytes;
    double nominal;
  };
  const Case cases[] = {
      {"s16", SplFileBitFmtConv::conv_s16_to_n_generic, SplFileBitFmtConv::conv_n_to_s16_generic, 2, 32768.0},
      {"s24", SplFileBitFmtConv::conv_s24_to_n_generic, SplFileBitFmtConv::conv_n_to_s24_generic, 3, 8388608.0},
      {"s32", SplFileBitFmtConv::conv_s32_to_n_generic, SplFileBitFmtConv::conv_n_to_s32_generic, 4, 2147483648.0},
      {"f32", SplFileBitFmtConv::conv_f32_to_n_generic, SplFileBitFmtConv::conv_n_to_f32_generic, 4, 1.0},
  };
  constexpr int nbr_chn = 3;
  constexpr long nbr_frames = 37;
  std::vector<float> src(nbr_chn * nbr_frames);
  for (std::size_t i = 0; i < src.size(); ++i) {
    src[i] = float(std::sin(double(i) * 0.37) * 0.9);
  }
  for (const Case &c : cases) {
    for (const int extra : {0, 5}) {
      for (const int order : {native, 0}) {
        const int frame_bytes = nbr_chn * c.nbr_bytes + extra;
        Bytes buf(std::size_t(frame_bytes * nbr_frames), 0);
        c.from_n(order, buf.data(), src.data(), nbr_frames, nbr_chn, frame_bytes, float(c.nominal));
        std::vector<float> back(src.size(), 7.0f);
        c.to_n(order, back.data(), buf.data(), nbr_frames, nbr_chn, frame_bytes, float(1.0 / c.nominal));
        for (std::size_t i = 0; i < src.size(); ++i) {
          ASSERT_NEAR(back[i], src[i], 1.0 / c.nominal) << c.name << " extra " << extra << " order " << order;
        }
      }
    }
  }

  Bytes u8(nbr_frames * nbr_chn);
  SplFileBitFmtConv::conv_n_to_u8_generic(u8.data(), src.data(), nbr_frames, nbr_chn, nbr_chn, 128.0f);
  std::vector<float> back(src.size());
  SplFileBitFmtConv::conv_u8_to_n_generic(back.data(), u8.data(), nbr_frames, nbr_chn, nbr_chn, 1.0f / 128.0f);
  for (std::size_t i = 0; i < src.size(); ++i) {
    ASSERT_NEAR(back[i], src[i], 1.0 / 128.0);
  }
}

TEST(SplFileBitFmtConv, PackedFloatsAreCopiedWithTheScale) {
  const float src[4] = {0.5f, -0.25f, 1.5f, -2.0f};
  Bytes buf(16);
  SplFileBitFmtConv::conv_n_to_f32_generic(native, buf.data(), src, 2, 2, 8, 2.0f);
  float back[4] = {};
  SplFileBitFmtConv::conv_f32_to_n_generic(native, back, buf.data(), 2, 2, 8, 1.0f);
  EXPECT_EQ(back[0], 1.0f);
  EXPECT_EQ(back[1], -0.5f);
  EXPECT_EQ(back[2], 3.0f); // no clip on the way to floats
  EXPECT_EQ(back[3], -4.0f);
}

} // namespace
