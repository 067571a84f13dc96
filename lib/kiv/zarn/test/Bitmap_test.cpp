#include "kiv/zarn/Bitmap.h"
#include "kiv/zarn/BitmapContext.h"
#include "kiv/zarn/Color.h"
#include "kiv/zarn/Cropper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <vector>

namespace kiv::zarn {
namespace {

using kiv::zarw::Point;
using kiv::zarw::Rect;

Bitmap filled(unsigned w, unsigned h, PixArgbLE p) {
  Bitmap b;
  b.resize(w, h);
  for (unsigned i = 0; i < b.size(); ++i) {
    b[i] = p;
  }
  return b;
}

const PixArgbLE WHITE(255, 255, 255, 255);
const PixArgbLE RED(255, 255, 0, 0);

TEST(ZarnBitmap, PremultiplyShiftsByEight) {
  Bitmap b = filled(1, 1, PixArgbLE(128, 255, 255, 255));
  b.premultiply();
  EXPECT_EQ(b[0], PixArgbLE(128, 127, 127, 127));
}

TEST(ZarnBitmap, FullTransparencyNeedsEveryAlphaZero) {
  Bitmap none;
  EXPECT_TRUE(none.is_fully_transparent());
  Bitmap b = filled(3, 2, PixArgbLE(0, 9, 9, 9));
  EXPECT_TRUE(b.is_fully_transparent());
  b(2, 1)._a = 1;
  EXPECT_FALSE(b.is_fully_transparent());
}

TEST(ZarnBitmap, AHugeResizeFailsAsAnAllocationFailure) {
  Bitmap b;
  EXPECT_THROW(b.resize(1u << 15, 1u << 15), std::bad_alloc);
  EXPECT_EQ(b.size(), 0u);
  EXPECT_EQ(b.data(), nullptr);
}

TEST(ZarnBitmap, CopiesAreDeepAndSwapExchanges) {
  Bitmap a = filled(2, 2, RED);
  Bitmap b(a);
  b[0] = WHITE;
  EXPECT_EQ(a[0], RED);
  Bitmap c = filled(1, 1, WHITE);
  c = Bitmap();
  EXPECT_EQ(c.size(), 1u) << "assigning from a bitmap without pixels leaves the target";
  a.swap(c);
  EXPECT_EQ(a.size(), 1u);
  EXPECT_EQ(c.size(), 4u);
  c.release();
  EXPECT_EQ(c.data(), nullptr);
  EXPECT_EQ(c.get_width(), 2u);
}

TEST(ZarnBitmap, ClearRectStaysInsideTheBitmap) {
  Bitmap b = filled(4, 4, WHITE);
  b.clear_rect(2, 2, 10, 10);
  b.clear_rect(-5, -5, 6, 6);
  EXPECT_EQ(b(0, 0), PixArgbLE());
  EXPECT_EQ(b(1, 0), WHITE);
  EXPECT_EQ(b(3, 3), PixArgbLE());
  EXPECT_EQ(b(1, 2), WHITE);
}

TEST(ZarnBitmap, CropperPadsOutsideTheSourceWithTransparency) {
  Bitmap src;
  src.resize(3, 3);
  for (unsigned i = 0; i < 9; ++i) {
    src[i] = PixArgbLE(255, static_cast<int>(i), 0, 0);
  }
  Cropper cropper;
  cropper.set(-2, -2, 4, 4);
  Bitmap dst;
  cropper.process(dst, src);
  ASSERT_EQ(dst.get_width(), 4u);
  ASSERT_EQ(dst.get_height(), 4u);
  for (unsigned y = 0; y < 2; ++y) {
    for (unsigned x = 0; x < 2; ++x) {
      EXPECT_EQ(dst(x, y), PixArgbLE());
      EXPECT_EQ(dst(x + 2, y + 2), src(x, y));
    }
  }
  cropper.set(10, 10, 2, 2);
  cropper.process(dst, src);
  EXPECT_TRUE(dst.is_fully_transparent());
  EXPECT_EQ(dst.size(), 4u);
}

TEST(ZarnBitmap, MarkFinderAppendsRuns) {
  const PixArgbLE a(255, 0, 0, 0);
  const PixArgbLE b(255, 255, 0, 255);
  Bitmap src;
  src.resize(6, 2);
  const PixArgbLE row[6] = {a, a, b, b, b, a};
  for (unsigned x = 0; x < 6; ++x) {
    src(x, 0) = row[x];
    src(x, 1) = b;
  }
  std::vector<unsigned> cols;
  std::vector<unsigned> rows;
  MarkFinder().process(cols, rows, src);
  EXPECT_EQ(cols, (std::vector<unsigned>{2, 3, 1}));
  EXPECT_EQ(rows, (std::vector<unsigned>{1, 1}));

  Bitmap one = filled(1, 1, a);
  MarkFinder().process(cols, rows, one);
  EXPECT_EQ(cols, (std::vector<unsigned>{2, 3, 1, 1}));
  EXPECT_EQ(rows, (std::vector<unsigned>{1, 1, 1}));
  Bitmap none;
  MarkFinder().process(cols, rows, none);
  EXPECT_EQ(cols.size(), 4u);
}

TEST(ZarnBitmap, NormalDrawBlendsPremultipliedPixels) {
  struct Case {
    PixArgbLE src;
    PixArgbLE dst;
    PixArgbLE out;
  };
  const Case cases[] = {
      {RED, PixArgbLE(12, 3, 4, 5), RED},
      {RED, WHITE, RED},
      {PixArgbLE(128, 128, 0, 0), WHITE, PixArgbLE(254, 254, 126, 126)},
      {PixArgbLE(0, 0, 0, 0), WHITE, PixArgbLE(254, 254, 254, 254)},
  };
  for (const Case &c : cases) {
    Bitmap dst = filled(1, 1, c.dst);
    BitmapContext ctx(dst);
    ctx.draw(filled(1, 1, c.src), Point(0, 0));
    EXPECT_EQ(dst[0], c.out) << std::hex << c.src.word() << " over " << c.dst.word();
  }
}

TEST(ZarnBitmap, BlendModesFollowTheirEquations) {
  struct Case {
    void (BitmapContext::*mode)();
    PixArgbLE src;
    PixArgbLE dst;
    PixArgbLE out;
  };
  const Case cases[] = {
      {&BitmapContext::set_blend_mode_screen, WHITE, WHITE, WHITE},
      {&BitmapContext::set_blend_mode_multiply, WHITE, PixArgbLE(255, 100, 50, 0),
       PixArgbLE(254, 99, 49, 0)},
      {&BitmapContext::set_blend_mode_replace, PixArgbLE(10, 1, 2, 3), WHITE, PixArgbLE(10, 1, 2, 3)},
      {&BitmapContext::set_blend_mode_add, PixArgbLE(200, 200, 10, 0), PixArgbLE(100, 100, 10, 0),
       PixArgbLE(255, 255, 20, 0)},
      {&BitmapContext::set_blend_mode_max, PixArgbLE(10, 200, 10, 0), PixArgbLE(255, 100, 100, 0),
       PixArgbLE(244, 200, 95, 0)},
      {&BitmapContext::set_blend_mode_min, PixArgbLE(10, 200, 10, 0), PixArgbLE(255, 100, 100, 0),
       PixArgbLE(10, 95, 10, 0)},
  };
  for (const Case &c : cases) {
    Bitmap dst = filled(1, 1, c.dst);
    BitmapContext ctx(dst);
    (ctx.*c.mode)();
    ctx.draw(filled(1, 1, c.src), Point(0, 0));
    EXPECT_EQ(dst[0], c.out) << std::hex << dst[0].word();
  }
}

TEST(ZarnBitmap, FillCoversTheIntegralRectangle) {
  Bitmap dst;
  dst.resize(4, 4);
  BitmapContext ctx(dst);
  ctx.set_fill_color(Color::_red);
  ctx.fill(Rect(0.5f, 0.5f, 1, 1));
  for (unsigned y = 0; y < 4; ++y) {
    for (unsigned x = 0; x < 4; ++x) {
      EXPECT_EQ(dst(x, y), x < 2 && y < 2 ? RED : PixArgbLE()) << x << "," << y;
    }
  }
}

TEST(ZarnBitmap, FillAlphaAndClipApply) {
  Bitmap dst;
  dst.resize(4, 1);
  BitmapContext ctx(dst);
  ctx.set_blend_mode_replace();
  ctx.set_fill_color(Color::_white);
  ctx.set_alpha(0.5f);
  ctx.clip(Rect(1, 0, 2, 1));
  ctx.fill(Rect(-10, -10, 100, 100));
  EXPECT_EQ(dst[0], PixArgbLE());
  EXPECT_EQ(dst[1], PixArgbLE(127, 255, 255, 255));
  EXPECT_EQ(dst[3], PixArgbLE());
  ctx.set_alpha(NAN);
  ctx.set_fill_color(Color::_black);
  ctx.fill(Rect(0, 0, 4, 1));
  EXPECT_EQ(dst[1], PixArgbLE(127, 255, 255, 255));
  ctx.set_alpha(1.0f / 255.0f);
  ctx.fill(Rect(0, 0, 4, 1));
  EXPECT_EQ(dst[1], PixArgbLE(127, 255, 255, 255));
}

TEST(ZarnBitmap, StateAlphaDoesNotScaleDrawnBitmaps) {
  Bitmap dst;
  dst.resize(2, 1);
  BitmapContext ctx(dst);
  ctx.set_alpha(0.5f);
  ctx.draw(filled(1, 1, RED), Point(1, 0));
  EXPECT_EQ(dst[1], RED);
  EXPECT_EQ(dst[0], PixArgbLE());
  // Partly outside: only the overlap is written.
  ctx.draw(filled(3, 3, WHITE), Point(-1.5f, -1));
  EXPECT_EQ(dst[0], WHITE);
}

TEST(ZarnBitmap, ClearWritesTheClearColourInsideTheClip) {
  Bitmap dst = filled(3, 1, RED);
  BitmapContext ctx(dst);
  ctx.set_clear_color(Color(0.0f, 0.0f, 0.0f, 0.0f));
  ctx.clip(Rect(1, 0, 5, 1));
  ctx.set_blend_mode_add();
  ctx.clear();
  EXPECT_EQ(dst[0], RED);
  EXPECT_EQ(dst[1], PixArgbLE());
  EXPECT_EQ(dst[2], PixArgbLE());
  // The mode comes back after the clear.
  ctx.set_fill_color(Color::_red);
  ctx.fill(Rect(0, 0, 3, 1));
  EXPECT_EQ(dst[1], RED);
}

TEST(ZarnBitmap, MaxAsTheFirstModeUsesTheNormalPair) {
  Bitmap dst = filled(1, 1, PixArgbLE(255, 100, 100, 100));
  BitmapContext ctx(dst);
  ctx.set_blend_mode_max();
  ctx.draw(filled(1, 1, PixArgbLE(255, 50, 50, 50)), Point(0, 0));
  // Source term 50, destination term 100 x 0 >> 8 = 0.
  EXPECT_EQ(dst[0], PixArgbLE(255, 50, 50, 50));
}

TEST(ZarnBitmap, ZeroSizedBitmapsDoNothing) {
  Bitmap dst;
  BitmapContext ctx(dst);
  ctx.fill(Rect(0, 0, 5, 5));
  ctx.clear();
  ctx.draw(Bitmap(), Point(0, 0));
  EXPECT_EQ(dst.size(), 0u);
  Bitmap small = filled(1, 1, WHITE);
  BitmapContext ctx2(small);
  ctx2.draw(Bitmap(), Point(0, 0));
  ctx2.restore_graphic_state();
  EXPECT_EQ(small[0], WHITE);
}

} // namespace
} // namespace kiv::zarn
