#include "kiv/zarn/Downsampler.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kiv::zarn {
namespace {

Bitmap pattern(unsigned w, unsigned h) {
  Bitmap b;
  b.resize(w, h);
  for (unsigned y = 0; y < h; ++y) {
    for (unsigned x = 0; x < w; ++x) {
      b(x, y) = PixArgbLE(255, static_cast<int>((x * 37 + y * 11) & 0xFF), static_cast<int>(x & 0xFF),
                          static_cast<int>(y & 0xFF));
    }
  }
  return b;
}

Bitmap constant(unsigned w, unsigned h, PixArgbLE p) {
  Bitmap b;
  b.resize(w, h);
  for (unsigned i = 0; i < b.size(); ++i) {
    b[i] = p;
  }
  return b;
}

TEST(ZarnDownsampler, NearestToTheSameSizeCopies) {
  const Bitmap src = pattern(4, 4);
  Bitmap dst;
  dst.resize(4, 4);
  Downsampler::process_nearest(dst, src);
  for (unsigned i = 0; i < 16; ++i) {
    EXPECT_EQ(dst[i], src[i]);
  }
}

TEST(ZarnDownsampler, LanczosGeometryFollowsTheScale) {
  const Downsampler::FilterGeometry g = Downsampler::get_filter_geometry(100, 400, 3);
  EXPECT_FLOAT_EQ(g._s, 99.0f / 399.0f);
  EXPECT_NEAR(g._step, 4.0303, 1e-4);
  EXPECT_EQ(g._half, 15);
  const Downsampler::FilterGeometry gy = Downsampler::get_filter_geometry(75, 300, 3);
  EXPECT_FLOAT_EQ(gy._s, 74.0f / 299.0f);
}

TEST(ZarnDownsampler, KernelsHaveTheirShapes) {
  EXPECT_EQ(Downsampler::box(0.99f), 1.0f);
  EXPECT_EQ(Downsampler::box(1.0f), 0.0f);
  EXPECT_FLOAT_EQ(Downsampler::tent(0.25f), 0.75f);
  EXPECT_EQ(Downsampler::lanczos3(0.0f), 1.0f);
  EXPECT_EQ(Downsampler::lanczos3(3.0f), 0.0f);
  EXPECT_NEAR(Downsampler::lanczos2(1.0f), 0.0f, 1e-6);
  EXPECT_EQ(Downsampler::sinc(0.0f), 1.0f);
}

TEST(ZarnDownsampler, LanczosKeepsAConstantImageAndItsSize) {
  const Bitmap src = constant(400, 300, PixArgbLE(200, 180, 90, 30));
  Bitmap dst;
  dst.resize(100, 75);
  Downsampler::process(dst, src, Downsampler::_lanczos3);
  ASSERT_EQ(dst.get_width(), 100u);
  ASSERT_EQ(dst.get_height(), 75u);
  // Each of the two passes truncates its bytes: at most one lost per pass.
  for (unsigned i = 0; i < dst.size(); ++i) {
    EXPECT_LE(std::abs(dst[i]._a - 200), 2);
    EXPECT_LE(std::abs(dst[i]._r - 180), 2);
    EXPECT_LE(std::abs(dst[i]._g - 90), 2);
    EXPECT_LE(std::abs(dst[i]._b - 30), 2);
  }
}

TEST(ZarnDownsampler, TurkowskiKeepsAConstantRow) {
  const Bitmap src = constant(9, 1, PixArgbLE(77, 10, 200, 255));
  Bitmap dst;
  Downsampler::process_turkowski_x(dst, src);
  ASSERT_EQ(dst.get_width(), 4u);
  for (unsigned i = 0; i < dst.size(); ++i) {
    EXPECT_EQ(dst[i], PixArgbLE(77, 10, 200, 255));
  }
  Bitmap col;
  Downsampler::process_turkowski_y(col, constant(1, 8, PixArgbLE(1, 2, 3, 4)));
  ASSERT_EQ(col.get_height(), 4u);
  EXPECT_EQ(col[3], PixArgbLE(1, 2, 3, 4));
}

TEST(ZarnDownsampler, TurkowskiHalvesWhileAHalfHoldsTheTarget) {
  const Bitmap src = pattern(100, 100);
  Bitmap dst;
  dst.resize(30, 30);
  Downsampler::process_turkowski(dst, src);
  EXPECT_EQ(dst.get_width(), 50u);
  EXPECT_EQ(dst.get_height(), 50u);
}

TEST(ZarnDownsampler, BilinearReadsInsideTheSource) {
  // Under the sanitizer any read past the source would fail the test.
  const Bitmap src = pattern(5, 3);
  Bitmap dst;
  dst.resize(17, 11);
  Downsampler::process_bilinear(dst, src);
  EXPECT_EQ(dst(0, 0), src(0, 0));
  // The far corner stays just inside the source's last pixel.
  EXPECT_LE(std::abs(dst(16, 10)._r - src(4, 2)._r), 2);
}

TEST(ZarnDownsampler, SinglePixelSidesReplicate) {
  const PixArgbLE p(255, 10, 20, 30);
  const Bitmap one = constant(1, 1, p);
  const Bitmap row = pattern(6, 1);
  for (auto run : {+[](Bitmap &d, const Bitmap &s) { Downsampler::process_nearest(d, s); },
                   +[](Bitmap &d, const Bitmap &s) { Downsampler::process_bilinear(d, s); },
                   +[](Bitmap &d, const Bitmap &s) { Downsampler::process(d, s, Downsampler::_lanczos3); }}) {
    Bitmap up;
    up.resize(3, 2);
    run(up, one);
    for (unsigned i = 0; i < up.size(); ++i) {
      EXPECT_LE(std::abs(up[i]._r - p._r), 2);
      EXPECT_LE(std::abs(up[i]._b - p._b), 2);
    }
    Bitmap down;
    down.resize(1, 1);
    run(down, row);
    Bitmap tall;
    tall.resize(6, 4);
    run(tall, row);
    EXPECT_LE(std::abs(tall(5, 3)._g - row(5, 0)._g), 2);
  }
}

} // namespace
} // namespace kiv::zarn
