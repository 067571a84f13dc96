#include "kiv/zarn/Cache.h"
#include "kiv/zarn/Color.h"
#include "kiv/zarn/DirectXContext.h"
#include "kiv/zarn/DirectXEngine.h"
#include "kiv/zarn/ImageLoader.h"
#include "kiv/zarn/ImageManager.h"
#include "kiv/zarn/test/RenderRig.h"
#include "test_support/AllocCounter.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

namespace kiv::zarn {
namespace {

using kiv::zarw::Point;
using kiv::zarw::Rect;
using kiv::zarw::Size;

// A 200 × 100 view drawn headless: cleared white, a half-transparent red
// rectangle, a PNG 1:1, a nine-part frame round the view and a cache
// holding a blue square.
class GuiRenderEndToEnd : public ::testing::Test {
protected:
  GuiRenderEndToEnd() : _window(200, 100), _engine(_window), _context(_engine) {
    _context.set_context_size(Size(200, 100));
    // The picture: 10 × 10, a green left half and a yellow right half.
    Bitmap picture = test::solid(10, 10, PixArgbLE(255, 0, 255, 0));
    for (unsigned int y = 0; y < 10; ++y) {
      for (unsigned int x = 5; x < 10; ++x) {
        picture(x, y) = PixArgbLE(255, 255, 255, 0);
      }
    }
    EXPECT_TRUE(test::write_png_file(_picture_path, picture));
    // The frame: 9 × 9 with cells of 3; distinct corner colours, grey edges,
    // a transparent centre.
    Bitmap frame = test::solid(9, 9, PixArgbLE(255, 128, 128, 128));
    const auto paint = [&](unsigned int x0, unsigned int y0, const PixArgbLE &p) {
      for (unsigned int y = y0; y < y0 + 3; ++y) {
        for (unsigned int x = x0; x < x0 + 3; ++x) {
          frame(x, y) = p;
        }
      }
    };
    paint(0, 0, PixArgbLE(255, 255, 0, 0));
    paint(6, 0, PixArgbLE(255, 0, 255, 0));
    paint(0, 6, PixArgbLE(255, 0, 0, 255));
    paint(6, 6, PixArgbLE(255, 0, 0, 0));
    paint(3, 3, PixArgbLE(0, 0, 0, 0));
    EXPECT_TRUE(test::write_png_file(_frame_path, frame));
    // What the loader makes of them: premultiplied.
    EXPECT_TRUE(ImageLoader::use_instance().load(_picture, _picture_path, true));
    EXPECT_TRUE(ImageLoader::use_instance().load(_frame, _frame_path, true));
    _cache.resize(Size(20, 20));
  }

  // The themes ask the manager once, while preparing their display.
  void fetch_images() {
    ImageManager &manager = ImageManager::use_instance();
    _picture_image = manager.get_image(_context, _picture_path, nullptr, SprungMode_DISTEND, SprungMode_DISTEND,
                                       FilterMode_NEAREST);
    _frame_image = manager.get_sprung_image(_context, _frame_path, Rect(3, 3, 3, 3), nullptr, SprungMode_DISTEND,
                                            SprungMode_DISTEND, FilterMode_NEAREST);
  }
  ~GuiRenderEndToEnd() override { ImageManager::use_instance().release_all(); }

  void draw_frame() {
    if (_cache) {
      AutoContextState guard(_cache);
      _cache.clip(_cache.get_invalid_rect());
      _cache.set_clear_color(Color(0.0f, 0.0f, 0.0f, 0.0f));
      _cache.clear();
      _cache.set_fill_color(Color(1.0f, 0.0f, 0.0f, 1.0f));
      _cache.fill(Rect(0, 0, 20, 20));
      _cache.validate();
    }
    _context.set_clip_rect(Rect(0, 0, 200, 100));
    _context.set_clear_color(Color(1.0f, 1.0f, 1.0f, 1.0f));
    _context.clear();
    _context.set_fill_color(Color(0.5f, 1.0f, 0.0f, 0.0f));
    _context.fill(Rect(20, 10, 40, 30));
    _context.draw(_picture_image, Point(100, 10));
    _context.draw(_frame_image, Rect(0, 0, 200, 100));
    _context.draw(_cache.get_image(), Point(10, 60));
  }

  void expect_pixels() {
    Bitmap shot;
    _context.read(shot);
    ASSERT_EQ(200u, shot.get_width());
    ASSERT_EQ(100u, shot.get_height());
    EXPECT_EQ(0xFFFFFFFFu, shot(150, 50).word()); // cleared
    EXPECT_EQ(0xFFFF8080u, shot(30, 20).word());  // half red over white
    EXPECT_EQ(0xFFFFFFFFu, shot(60, 20).word());  // just right of it
    // The picture, 1:1: every pixel as loaded.
    for (unsigned int y = 0; y < 10; ++y) {
      for (unsigned int x = 0; x < 10; ++x) {
        EXPECT_EQ(_picture(x, y).word(), shot(100 + x, 10 + y).word()) << x << "," << y;
      }
    }
    EXPECT_NE(_picture(0, 0).word(), _picture(9, 0).word());
    EXPECT_EQ(0xFFFFFFFFu, shot(110, 10).word());
    // The frame's corners keep their 3 × 3 pixels; the edges stretch.
    for (unsigned int y = 0; y < 3; ++y) {
      for (unsigned int x = 0; x < 3; ++x) {
        EXPECT_EQ(_frame(x, y).word(), shot(x, y).word());
        EXPECT_EQ(_frame(6 + x, y).word(), shot(197 + x, y).word());
        EXPECT_EQ(_frame(x, 6 + y).word(), shot(x, 97 + y).word());
        EXPECT_EQ(_frame(6 + x, 6 + y).word(), shot(197 + x, 97 + y).word());
      }
    }
    const uint32_t edge = _frame(4, 0).word();
    EXPECT_EQ(edge, shot(3, 0).word());
    EXPECT_EQ(edge, shot(100, 1).word());
    EXPECT_EQ(edge, shot(196, 2).word());
    EXPECT_EQ(edge, shot(0, 50).word());
    EXPECT_EQ(edge, shot(199, 96).word());
    EXPECT_EQ(0xFFFFFFFFu, shot(3, 3).word());
    // The cache's blue square.
    EXPECT_EQ(0xFF0000FFu, shot(10, 60).word());
    EXPECT_EQ(0xFF0000FFu, shot(29, 79).word());
    EXPECT_EQ(0xFFFFFFFFu, shot(30, 70).word());
    EXPECT_EQ(0xFFFFFFFFu, shot(9, 70).word());
  }

  test::SoftRig _soft;
  kiv::test::TempDir _dir;
  std::string _picture_path = _dir / "picture.png";
  std::string _frame_path = _dir / "frame.png";
  Bitmap _picture;
  Bitmap _frame;
  Image _picture_image;
  SprungImage _frame_image;
  MemoryPresenter _window;
  DirectXEngine _engine;
  DirectXContext _context;
  Cache _cache{_context, SprungMode_DISTEND, SprungMode_DISTEND, FilterMode_NEAREST};
};

TEST_F(GuiRenderEndToEnd, AViewDrawsItsLayersAndPresentsThem) {
  fetch_images();
  ASSERT_TRUE(_engine.begin_scene());
  draw_frame();
  _engine.end_scene();
  expect_pixels();
  EXPECT_FALSE(_engine.present());
  EXPECT_EQ(1, _window.get_present_cnt());
  EXPECT_EQ(0xFFFF8080u, _window.get_frame_pixel(30, 20));
  EXPECT_EQ(0xFF0000FFu, _window.get_frame_pixel(15, 65));
}

TEST_F(GuiRenderEndToEnd, AfterALossThePresentAndARedrawBringTheSamePixelsBack) {
  fetch_images();
  ASSERT_TRUE(_engine.begin_scene());
  draw_frame();
  _engine.end_scene();
  static_cast<SoftDevice &>(*_engine.get_d3d_device()).simulate_device_lost(1);
  EXPECT_FALSE(_engine.present());
  EXPECT_FALSE(_engine.begin_scene());
  // While lost nothing is drawn; the next present resets and asks for all.
  draw_frame();
  EXPECT_TRUE(_engine.present());
  Bitmap white;
  _context.read(white);
  EXPECT_EQ(0xFFFFFFFFu, white(30, 20).word());
  ASSERT_TRUE(_engine.begin_scene());
  draw_frame();
  _engine.end_scene();
  expect_pixels();
  // Only this present reached the window: the first found the device lost,
  // the second reset it.
  EXPECT_FALSE(_engine.present());
  EXPECT_EQ(1, _window.get_present_cnt());
  EXPECT_EQ(0xFFFF8080u, _window.get_frame_pixel(30, 20));
  EXPECT_EQ(0xFF0000FFu, _window.get_frame_pixel(15, 65));
}

TEST_F(GuiRenderEndToEnd, SteadyDrawingAllocatesNothing) {
  fetch_images();
  for (int i = 0; i < 2; ++i) {
    _engine.begin_scene();
    draw_frame();
    _engine.end_scene();
    _engine.present();
  }
  _cache.invalidate_all();
  kiv::test::AllocCounter counter;
  _engine.begin_scene();
  draw_frame();
  _engine.end_scene();
  _engine.present();
  EXPECT_EQ(0, counter.stop());
}

} // namespace
} // namespace kiv::zarn
