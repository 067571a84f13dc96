#include "kiv/zarn/Bitmap.h"
#include "kiv/zarn/Color.h"
#include "kiv/zarn/ColorEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace kiv::zarn {
namespace {

TEST(ZarnColor, FullyTransparentColoursAreEqualOthersCompareExactly) {
  EXPECT_TRUE(Color(0.0f, 1.0f, 0.0f, 0.0f) == Color(0.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_FALSE(Color(1.0f, 1.0f, 0.0f, 0.0f) == Color(1.0f, 1.0f, 0.0f, 0.0001f));
  EXPECT_TRUE(Color(1.0f, 1.0f, 0.0f, 0.0f) != Color(1.0f, 1.0f, 0.0f, 0.0001f));
  EXPECT_TRUE(Color(0.5f, 1.0f, 1.0f, 1.0f) < Color(0.6f, 0.0f, 0.0f, 0.0f));
}

TEST(ZarnColor, ToPixArgbRoundsHalvesUpAndClamps) {
  struct Case {
    float v;
    int byte;
  };
  const Case cases[] = {{0.5f, 128}, {0.25f, 64}, {0.0f, 0}, {1.0f, 255},
                        {1.1f, 255}, {-0.2f, 0},  {NAN, 0}};
  for (const Case &c : cases) {
    const PixArgbLE p = Color(c.v, c.v, c.v, c.v).to_PixArgb();
    EXPECT_EQ(p._a, c.byte) << c.v;
    EXPECT_EQ(p._r, c.byte) << c.v;
    EXPECT_EQ(p._g, c.byte) << c.v;
    EXPECT_EQ(p._b, c.byte) << c.v;
  }
}

TEST(ZarnColor, IntegerConstructorsDivideBy255) {
  const Color c(255, 128, 0, 255);
  EXPECT_FLOAT_EQ(c._a, 1.0f);
  EXPECT_FLOAT_EQ(c._r, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(c._b, 1.0f);
  const Color grey(51);
  EXPECT_FLOAT_EQ(grey._a, 1.0f);
  EXPECT_FLOAT_EQ(grey._g, 0.2f);
  const Color rgb(0.25f, 0.5f, 0.75f);
  EXPECT_FLOAT_EQ(rgb._a, 1.0f);
  EXPECT_FLOAT_EQ(rgb._b, 0.75f);
}

TEST(ZarnColor, PixelLayoutsKeepTheirChannels) {
  const PixArgbLE le(0xAA, 0xBB, 0xCC, 0xDD);
  uint32_t word = 0;
  std::memcpy(&word, &le, 4);
  const uint8_t *bytes = reinterpret_cast<const uint8_t *>(&word);
  const uint32_t little = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24;
  EXPECT_EQ(little, 0xAABBCCDDu);
  EXPECT_EQ(le.word(), 0xAABBCCDDu);

  const PixArgbBE be(1, 2, 3, 4);
  const uint8_t *be_bytes = reinterpret_cast<const uint8_t *>(&be);
  EXPECT_EQ(be_bytes[0], 1);
  EXPECT_EQ(be_bytes[3], 4);
  PixArgbLE from_be;
  from_be = be;
  EXPECT_EQ(from_be, PixArgbLE(1, 2, 3, 4));
  EXPECT_TRUE(from_be != le);
}

TEST(ZarnColor, LabWhiteAndBlackConvert) {
  ColorEngine &engine = ColorEngine::use_instance();
  ColorXYZ xyz;
  engine.to_CIEXYZ(xyz, ColorLab(100, 0, 0));
  EXPECT_NEAR(xyz._X, 0.96422, 1e-6);
  EXPECT_NEAR(xyz._Y, 1.0, 1e-6);
  EXPECT_NEAR(xyz._Z, 0.82521, 1e-6);
  const Color white(ColorLab(100, 0, 0));
  EXPECT_NEAR(white._r, 1.0, 1e-6);
  EXPECT_NEAR(white._g, 1.0, 1e-6);
  EXPECT_NEAR(white._b, 1.0, 1e-6);
  EXPECT_EQ(white._a, 1.0f);
  Color black;
  black = ColorLab(0, 0, 0);
  EXPECT_NEAR(black._r, 0.0, 1e-6);
  EXPECT_NEAR(black._g, 0.0, 1e-6);
  EXPECT_NEAR(black._b, 0.0, 1e-6);
  EXPECT_EQ(black._a, 1.0f);
}

TEST(ZarnColor, InterpolationClamps) {
  const Color c = Color::interpolate(Color(0.5f, 0.0f, 0.5f, 1.0f), Color(1.0f, 1.0f, 0.0f, 0.5f), 2);
  for (float v : {c._a, c._r, c._g, c._b}) {
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
  }
  EXPECT_EQ(c._a, 1.0f);
  EXPECT_EQ(c._g, 0.0f);
  const ColorLab lab = ColorLab::interpolate(ColorLab(50, 0, 0), ColorLab(90, 100, -100), 2);
  EXPECT_EQ(lab._L, 100.0f);
  EXPECT_EQ(lab._a, 128.0f);
  EXPECT_EQ(lab._b, -128.0f);
}

TEST(ZarnColor, LabGradientHoldsItsEndsAndInterpolatesBetween) {
  Gradient<ColorLab> gradient;
  EXPECT_EQ(gradient.get(0.3f), ColorLab(0, 0, 0));
  const ColorLab first(20, 10, -10);
  const ColorLab second(80, -30, 40);
  gradient.add(0, first);
  EXPECT_EQ(gradient.get(5), first);
  gradient.add(1, second);
  EXPECT_EQ(gradient.get(-1), first);
  EXPECT_EQ(gradient.get(1), second);
  EXPECT_EQ(gradient.get(2), second);
  EXPECT_EQ(gradient.get(0.5f), ColorLab::interpolate(first, second, 0.5f));
  gradient.clear();
  EXPECT_EQ(gradient.get(0.5f), ColorLab(0, 0, 0));
}

Bitmap make_row(std::initializer_list<PixArgbLE> pixels) {
  Bitmap bitmap;
  bitmap.resize(static_cast<unsigned>(pixels.size()), 1);
  unsigned i = 0;
  for (const PixArgbLE &p : pixels) {
    bitmap[i++] = p;
  }
  return bitmap;
}

TEST(ZarnColor, ColourisationKeepsAlphaAndPremultiplies) {
  Bitmap bitmap = make_row({PixArgbLE(0, 200, 100, 50), PixArgbLE(255, 0, 0, 0),
                            PixArgbLE(128, 9, 9, 9)});
  ColorEngine::use_instance().colorize_premultiply_in_place(bitmap, PixArgbLE(0, 255, 128, 0));
  EXPECT_EQ(bitmap[0], PixArgbLE(0, 0, 0, 0));
  EXPECT_EQ(bitmap[1], PixArgbLE(255, 254, 127, 0));
  EXPECT_EQ(bitmap[2], PixArgbLE(128, 127, 64, 0));

  Bitmap by_color = make_row({PixArgbLE(255, 1, 2, 3)});
  Color(0.0f, 1.0f, 0.5f, 0.0f).colorize(by_color);
  // 0.5 x 255 truncates to 127.
  EXPECT_EQ(by_color[0], PixArgbLE(255, 254, 126, 0));
}

ColorEngine::PixArgbGradient ramp() {
  ColorEngine::PixArgbGradient g;
  for (int i = 0; i < 256; ++i) {
    g._pix_argb_arr[i] = PixArgbLE(255, i, 255 - i, i / 2);
  }
  return g;
}

TEST(ZarnColor, GradientColourisationIndexesByRed) {
  const ColorEngine::PixArgbGradient g = ramp();
  ColorEngine &engine = ColorEngine::use_instance();
  Bitmap plain = make_row({PixArgbLE(255, 10, 0, 0), PixArgbLE(128, 200, 0, 0)});
  Bitmap ranged = plain;
  engine.colorize_premultiply_in_place(plain, g);
  EXPECT_EQ(plain[0], PixArgbLE(255, 10 * 255 >> 8, 245 * 255 >> 8, 5 * 255 >> 8));
  EXPECT_EQ(plain[1], PixArgbLE(128, 200 * 128 >> 8, 55 * 128 >> 8, 100 * 128 >> 8));
  engine.colorize_premultiply_in_place(ranged, g, 0, 255);
  EXPECT_EQ(ranged[0], plain[0]);
  EXPECT_EQ(ranged[1], plain[1]);
}

TEST(ZarnColor, RangedColourisationMapsTheGreyRange) {
  const ColorEngine::PixArgbGradient g = ramp();
  ColorEngine &engine = ColorEngine::use_instance();
  // Small and large bitmaps (table form) agree.
  for (unsigned n : {3u, 300u}) {
    Bitmap same;
    same.resize(n, 1);
    for (unsigned i = 0; i < n; ++i) {
      same[i] = PixArgbLE(255, static_cast<int>(i % 256), 0, 0);
    }
    Bitmap ranged = same;
    engine.colorize_premultiply_in_place(same, g, 40, 40);
    for (unsigned i = 0; i < n; ++i) {
      EXPECT_EQ(same[i], PixArgbLE(255, 40 * 255 >> 8, 215 * 255 >> 8, 20 * 255 >> 8));
    }
    engine.colorize_premultiply_in_place(ranged, g, 100, 200);
    for (unsigned i = 0; i < n; ++i) {
      const int idx = 100 + static_cast<int>(i % 256) * 100 / 255;
      EXPECT_EQ(ranged[i]._r, idx * 255 >> 8) << i;
    }
  }
  // Out-of-range bounds stay within the gradient.
  Bitmap wild = make_row({PixArgbLE(255, 255, 0, 0)});
  engine.colorize_premultiply_in_place(wild, g, 300, 300);
  EXPECT_EQ(wild[0]._r, 255 * 255 >> 8);
}

TEST(ZarnColor, PixelLuminosityGradientRunsFromDarkToLight) {
  ColorEngine::PixArgbGradient g;
  ColorEngine::use_instance().make_cielab_d50_luminosity_gradient(g, 0, 0, 0, 100);
  EXPECT_EQ(g._pix_argb_arr[0], PixArgbLE(255, 0, 0, 0));
  // Truncation toward zero lets a white a hair under 1 end on 254.
  EXPECT_GE(g._pix_argb_arr[255]._r, 254);
  EXPECT_GE(g._pix_argb_arr[255]._b, 254);
  EXPECT_EQ(g._pix_argb_arr[255]._a, 255);
  for (int i = 1; i < 256; ++i) {
    EXPECT_GE(g._pix_argb_arr[i]._g, g._pix_argb_arr[i - 1]._g);
  }
}

} // namespace
} // namespace kiv::zarn
