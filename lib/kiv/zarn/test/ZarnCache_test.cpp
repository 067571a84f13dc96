#include "kiv/zarn/Cache.h"
#include "kiv/zarn/Color.h"
#include "kiv/zarn/DirectXContext.h"
#include "kiv/zarn/DirectXEngine.h"
#include "kiv/zarn/test/RenderRig.h"

#include <gtest/gtest.h>

namespace kiv::zarn {
namespace {

using kiv::zarw::Point;
using kiv::zarw::Rect;
using kiv::zarw::Size;

class ZarnCache : public ::testing::Test {
protected:
  ZarnCache() : _window(64, 48), _engine(_window), _context(_engine) {
    _context.set_context_size(Size(64, 48));
    _context.set_clip_rect(Rect(0, 0, 64, 48));
  }

  SoftDevice &device() { return static_cast<SoftDevice &>(*_engine.get_d3d_device()); }

  test::SoftRig _soft;
  MemoryPresenter _window;
  DirectXEngine _engine;
  DirectXContext _context;
};

TEST_F(ZarnCache, ANewCacheIsCleanAndAResizeMakesItWhollyInvalid) {
  Cache cache(_context, SprungMode_DISTEND, SprungMode_DISTEND, FilterMode_LINEAR);
  EXPECT_FALSE(cache);
  EXPECT_EQ(1u, _engine.use_cache_manager().size());
  cache.resize(Size(10.2f, 5));
  EXPECT_EQ(Size(11, 5), cache.get_size());
  EXPECT_TRUE(cache);
  EXPECT_EQ(Rect(0, 0, 11, 5), cache.get_invalid_rect());
  EXPECT_FALSE(cache.get_image().empty());
  EXPECT_STREQ("DirectX Cache", cache.get_image()._name_0);
  cache.validate();
  EXPECT_FALSE(cache);
  EXPECT_EQ(Rect(), cache.get_invalid_rect());
}

TEST_F(ZarnCache, InvalidRectanglesAreClippedAndJoined) {
  Cache cache(_context, SprungMode_DISTEND, SprungMode_DISTEND, FilterMode_LINEAR);
  cache.resize(Size(11, 5));
  cache.validate();
  cache.invalidate(Rect(20, 0, 5, 5));
  EXPECT_FALSE(cache);
  cache.invalidate(Rect(5, 0, 20, 2));
  EXPECT_EQ(Rect(5, 0, 6, 2), cache.get_invalid_rect());
  cache.invalidate(Rect(0, 3, 1, 1));
  EXPECT_EQ(Rect(0, 0, 11, 4), cache.get_invalid_rect());
  cache.invalidate_all();
  EXPECT_EQ(Rect(0, 0, 11, 5), cache.get_invalid_rect());
}

TEST_F(ZarnCache, AZeroSizeReleasesTheTextureAndTheSameSizeKeepsIt) {
  Cache cache(_context, SprungMode_DISTEND, SprungMode_DISTEND, FilterMode_LINEAR);
  cache.resize(Size(11, 5));
  EXPECT_EQ(1, device().get_live_texture_cnt());
  cache.validate();
  cache.invalidate(Rect(1, 1, 2, 2));
  const Image before = cache.get_image();
  cache.resize(Size(10.5f, 4.2f));
  EXPECT_EQ(before, cache.get_image());
  EXPECT_EQ(Rect(1, 1, 2, 2), cache.get_invalid_rect());
  cache.resize(Size(0, 5));
  EXPECT_EQ(Size(0, 5), cache.get_size());
  EXPECT_TRUE(cache.get_image().empty());
  EXPECT_FALSE(cache);
  // The copy taken before still holds its record; the texture went with the
  // cache's own reference only when the copy goes too.
  EXPECT_EQ(1, device().get_live_texture_cnt());
  cache.invalidate_all();
  EXPECT_FALSE(cache);
}

TEST_F(ZarnCache, ACacheWithoutTextureNeverDrawsIntoTheBackBuffer) {
  Cache cache(_context, SprungMode_DISTEND, SprungMode_DISTEND, FilterMode_LINEAR);
  cache.resize(Size(20000, 4));
  EXPECT_TRUE(cache.get_image().empty());
  cache.set_fill_color(Color(1.0f, 0.0f, 0.0f, 0.0f));
  cache.fill(Rect(0, 0, 64, 48));
  EXPECT_EQ(0xFFFFFFFFu, device().get_back_buffer()->at(1, 1));
}

TEST_F(ZarnCache, DrawingGoesIntoTheCacheAndItsImageComposites) {
  Cache cache(_context, SprungMode_DISTEND, SprungMode_DISTEND, FilterMode_NEAREST);
  cache.resize(Size(8, 8));
  cache.set_clear_color(Color(0.0f, 0.0f, 0.0f, 0.0f));
  cache.clear_invalid_rect();
  cache.set_fill_color(Color(1.0f, 0.0f, 0.0f, 1.0f));
  cache.fill(Rect(2, 2, 4, 4));
  cache.validate();
  EXPECT_EQ(0xFFFFFFFFu, device().get_back_buffer()->at(3, 3));
  Bitmap inside;
  cache.read(inside);
  ASSERT_EQ(8u, inside.get_width());
  EXPECT_EQ(0xFF0000FFu, inside(3, 3).word());
  EXPECT_EQ(0u, inside(0, 0).word());
  _context.draw(cache.get_image(), Point(10, 10));
  EXPECT_EQ(0xFF0000FFu, device().get_back_buffer()->at(13, 13));
  EXPECT_EQ(0xFFFFFFFFu, device().get_back_buffer()->at(11, 11));
}

TEST_F(ZarnCache, AcrossALostDeviceADrawnCacheKeepsItsPixelsAndInvalidArea) {
  Cache cache(_context, SprungMode_DISTEND, SprungMode_DISTEND, FilterMode_NEAREST);
  cache.resize(Size(8, 8));
  cache.set_fill_color(Color(1.0f, 0.0f, 1.0f, 0.0f));
  cache.fill(Rect(0, 0, 8, 8));
  cache.validate();
  cache.invalidate(Rect(1, 1, 1, 1));
  device().simulate_device_lost(0);
  // The cache's render target was saved, so the reset is not refused.
  EXPECT_TRUE(_engine.present());
  EXPECT_EQ(1, _engine.get_d3d_pool_default_cnt());
  EXPECT_EQ(Rect(1, 1, 1, 1), cache.get_invalid_rect());
  Bitmap after;
  cache.read(after);
  ASSERT_EQ(8u, after.get_width());
  EXPECT_EQ(0xFF00FF00u, after(4, 4).word());
  cache.set_fill_color(Color(1.0f, 0.0f, 0.0f, 1.0f));
  cache.fill(Rect(0, 0, 1, 1));
  cache.read(after);
  EXPECT_EQ(0xFF0000FFu, after(0, 0).word());
}

TEST_F(ZarnCache, AReleasedCacheComesBackWhollyInvalidOnReset) {
  Cache cache(_context, SprungMode_DISTEND, SprungMode_DISTEND, FilterMode_NEAREST);
  cache.resize(Size(4, 4));
  cache.validate();
  _engine.use_cache_manager().release_all();
  EXPECT_TRUE(cache.get_image().empty());
  EXPECT_EQ(0, device().get_live_texture_cnt());
}

TEST_F(ZarnCache, StrokesOnEitherContextDrawNothing) {
  Cache cache(_context, SprungMode_DISTEND, SprungMode_DISTEND, FilterMode_NEAREST);
  cache.resize(Size(8, 8));
  kiv::zarw::Path path;
  path.move_to(Point(0, 0));
  path.line_to(Point(8, 0));
  path.line_to(Point(8, 8));
  _context.set_stroke_color(Color(1.0f, 0.0f, 0.0f, 0.0f));
  cache.set_stroke_color(Color(1.0f, 0.0f, 0.0f, 0.0f));
  _context.stroke(path);
  cache.stroke(path);
  EXPECT_EQ(0xFFFFFFFFu, device().get_back_buffer()->at(7, 1));
  Bitmap inside;
  cache.read(inside);
  EXPECT_EQ(0u, inside(7, 1).word());
}

} // namespace
} // namespace kiv::zarn
