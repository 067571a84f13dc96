#include "kiv/zarn/GraphicContextBase.h"

#include "kiv/zarn/Bitmap.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kiv::zarn {
namespace {

using kiv::zarw::Point;
using kiv::zarw::Quad;
using kiv::zarw::Rect;
using kiv::zarw::Size;

// Logs every hook it is given.
class RecordingContext : public GraphicContextBase {
public:
  struct Call {
    std::string hook;
    Rect box;       // the shape's or destination's bounding box
    Rect src_box;   // the source quad's bounding box of draws
    Color color;    // fill, stroke and coloured draw colour
    float alpha = -1;
    const Image *image_ptr = nullptr;
    BlendMode blend = BlendMode_NORMAL;
  };

  Size _size = Size(40, 30);
  std::vector<Call> _calls;
  BlendMode _last_blend = BlendMode_NORMAL;
  int _updates = 0;

  std::vector<Call> draws() const {
    std::vector<Call> out;
    for (const Call &c : _calls) {
      if (c.hook != "update") {
        out.push_back(c);
      }
    }
    return out;
  }

protected:
  DirectXEngine &do_use_engine() override { return *reinterpret_cast<DirectXEngine *>(this); }
  void do_update_context(const GraphicState &state) override {
    ++_updates;
    _last_blend = state._blend_mode;
    _calls.push_back({"update", {}, {}, {}, -1, nullptr, state._blend_mode});
  }
  const Size &do_get_context_size() const override { return _size; }
  void do_fill(const Quad &quad, const Color &color) override {
    Rect r;
    quad.get_bounding_box(r);
    _calls.push_back({"fill_quad", r, {}, color, -1, nullptr, _last_blend});
  }
  void do_fill(const Rect &rect, const Color &color) override {
    _calls.push_back({"fill_rect", rect, {}, color, -1, nullptr, _last_blend});
  }
  void do_fill(const kiv::zarw::Path &path, const Color &color) override {
    _calls.push_back({"fill_path", path.get_integral_bounding_box(), {}, color, -1, nullptr, _last_blend});
  }
  void do_stroke(const kiv::zarw::Path &path, const Color &color) override {
    _calls.push_back({"stroke", path.get_integral_bounding_box(), {}, color, -1, nullptr, _last_blend});
  }
  void do_draw(const Image &image, const Quad &dst, const Quad &src, const Color &color) override {
    Rect d;
    Rect s;
    dst.get_bounding_box(d);
    src.get_bounding_box(s);
    _calls.push_back({"draw_color", d, s, color, -1, &image, _last_blend});
  }
  void do_draw(const Image &image, const Quad &dst, const Quad &src, float alpha) override {
    Rect d;
    Rect s;
    dst.get_bounding_box(d);
    src.get_bounding_box(s);
    _calls.push_back({"draw_alpha", d, s, {}, alpha, &image, _last_blend});
  }
  void do_read(Bitmap &bitmap) override {
    bitmap.resize(1, 1);
    _calls.push_back({"read", {}, {}, {}, -1, nullptr, _last_blend});
  }
};

// Never freed: counted far above what the tests take.
Image::Data g_data{nullptr, 1u << 30, nullptr, false, nullptr};

Image make_image(unsigned w, unsigned h) {
  Image image;
  image._width = w;
  image._height = h;
  image._tex_width = w;
  image._tex_height = h;
  image._tex_s = 1;
  image._tex_t = 1;
  image._data_ref = &g_data;
  return image;
}

TEST(ZarnGraphicContext, AFreshContextOrAnEmptyClipCallsNoHook) {
  RecordingContext ctx;
  const Image image = make_image(4, 4);
  ctx.fill(Rect(0, 0, 10, 10));
  ctx.draw(image, Point(1, 1));
  ctx.clear();
  EXPECT_TRUE(ctx._calls.empty());
  ctx.set_clip_rect(Rect(0, 0, 100, 100));
  ctx.set_clip_rect(Rect(5, 5, 0, 0));
  ctx.fill(Rect(0, 0, 10, 10));
  ctx.draw(image, Rect(0, 0, 10, 10));
  EXPECT_TRUE(ctx._calls.empty());
}

TEST(ZarnGraphicContext, AlphaDecidesWhetherAndHowAFillIsDrawn) {
  struct Case {
    float alpha;
    bool drawn;
    float color_alpha;
  };
  const Case cases[] = {{1.0f / 255.0f, false, 0},
                        {254.0f / 255.0f, true, 0.8f},
                        {0.5f, true, 0.4f},
                        {NAN, false, 0}};
  for (const Case &c : cases) {
    RecordingContext ctx;
    ctx.set_clip_rect(Rect(0, 0, 100, 100));
    ctx.set_fill_color(Color(0.8f, 1.0f, 0.0f, 0.0f));
    ctx.set_alpha(c.alpha);
    ctx.fill(Rect(1, 1, 5, 5));
    const auto draws = ctx.draws();
    ASSERT_EQ(draws.size(), c.drawn ? 1u : 0u) << c.alpha;
    if (c.drawn) {
      EXPECT_EQ(draws[0].hook, "fill_rect");
      EXPECT_FLOAT_EQ(draws[0].color._a, c.color_alpha);
      EXPECT_EQ(draws[0].color._r, 1.0f);
    }
  }
}

TEST(ZarnGraphicContext, ImageDrawsWithAColourAlwaysScaleItsAlpha) {
  RecordingContext ctx;
  ctx.set_clip_rect(Rect(0, 0, 100, 100));
  ctx.set_alpha(254.0f / 255.0f);
  const Image image = make_image(4, 4);
  ctx.draw(image, Point(2, 2), Color(0.5f, 1.0f, 1.0f, 1.0f));
  const auto draws = ctx.draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].hook, "draw_color");
  EXPECT_FLOAT_EQ(draws[0].color._a, 0.5f * 254.0f / 255.0f);
  EXPECT_EQ(draws[0].box, Rect(2, 2, 4, 4));
  ctx._calls.clear();
  ctx.draw(Image(), Point(2, 2), Color::_white);
  EXPECT_TRUE(ctx._calls.empty());
}

TEST(ZarnGraphicContext, AShapeThatOnlyTouchesTheClipIsSkipped) {
  RecordingContext ctx;
  ctx.set_clip_rect(Rect(10, 10, 10, 10));
  ctx.fill(Rect(0, 0, 10, 10));
  ctx.fill(Rect(20, 10, 5, 5));
  EXPECT_TRUE(ctx._calls.empty());
  // The integral box of (9.5, 9.5, 0.6, 0.6) reaches into the clip.
  ctx.fill(Rect(9.5f, 9.5f, 0.6f, 0.6f));
  EXPECT_EQ(ctx.draws().size(), 1u);
}

TEST(ZarnGraphicContext, ARectangularQuadReachesTheRectangleFill) {
  RecordingContext ctx;
  ctx.set_clip_rect(Rect(0, 0, 100, 100));
  ctx.fill(Quad(Rect(1, 2, 3, 4)));
  ctx.fill(Quad(Point(0, 0), Point(10, 2), Point(12, 12), Point(1, 9)));
  const auto draws = ctx.draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].hook, "fill_rect");
  EXPECT_EQ(draws[0].box, Rect(1, 2, 3, 4));
  EXPECT_EQ(draws[1].hook, "fill_quad");
}

TEST(ZarnGraphicContext, ClipsShrinkInContextCoordinates) {
  RecordingContext ctx;
  ctx.set_clip_rect(Rect(0, 0, 100, 100));
  ctx.concat_translate(10, 0);
  ctx.clip(Rect(0, 0, 5, 5));
  EXPECT_EQ(ctx.use_stack_top()._global_clip_rect, Rect(10, 0, 5, 5));
  EXPECT_EQ(ctx.get_clip_bounding_box(), Rect(0, 0, 5, 5));
  ctx.concat_translate(3, 4);
  EXPECT_EQ(ctx.get_clip_bounding_box(), Rect(-3, -4, 5, 5));
  ctx.set_clip_rect(Rect(1, 1, 2, 2));
  EXPECT_EQ(ctx.use_stack_top()._total_translation, Point(0, 0));
  EXPECT_EQ(ctx.get_clip_bounding_box(), Rect(1, 1, 2, 2));
}

TEST(ZarnGraphicContext, RestoreReturnsEveryField) {
  RecordingContext ctx;
  ctx.set_clip_rect(Rect(0, 0, 50, 50));
  ctx.concat_translate(2, 3);
  ctx.set_alpha(0.7f);
  const GraphicState before = ctx.use_stack_top();
  ctx.save_graphic_state();
  ctx.set_alpha(0.1f);
  ctx.set_stroke_color(Color::_red);
  ctx.set_fill_color(Color::_white);
  ctx.set_clear_color(Color::_yellow);
  ctx.set_blend_mode_screen();
  ctx.concat_translate(5, 5);
  ctx.clip(Rect(0, 0, 1, 1));
  ctx.set_fragment_local_vars(1, 2, 3, 4);
  ctx.restore_graphic_state();
  const GraphicState &after = ctx.use_stack_top();
  EXPECT_EQ(after._alpha, before._alpha);
  EXPECT_EQ(after._stroke_color, before._stroke_color);
  EXPECT_EQ(after._fill_color, before._fill_color);
  EXPECT_EQ(after._clear_color, before._clear_color);
  EXPECT_EQ(after._blend_mode, before._blend_mode);
  EXPECT_EQ(after._local_clip_rect, before._local_clip_rect);
  EXPECT_EQ(after._global_clip_rect, before._global_clip_rect);
  EXPECT_EQ(after._total_translation, before._total_translation);
  EXPECT_EQ(after._fragment_var_arr[3], 0.0f);
}

TEST(ZarnGraphicContext, RestoringTheBaseStateIsLoggedAndKeepsIt) {
  RecordingContext ctx;
  ctx.set_clip_rect(Rect(0, 0, 50, 50));
  kiv::test::LogCapture capture;
  ctx.restore_graphic_state();
  EXPECT_TRUE(capture.contains("GraphicContextBase::restore_graphic_state()"));
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0].level, 2);
  EXPECT_EQ(ctx.get_clip_bounding_box(), Rect(0, 0, 50, 50));
  ctx.fill(Rect(0, 0, 5, 5));
  EXPECT_EQ(ctx.draws().size(), 1u);
}

TEST(ZarnGraphicContext, ClearFillsTheContextInReplaceModeUnderTheClip) {
  RecordingContext ctx;
  ctx.set_clip_rect(Rect(0, 0, 100, 100));
  ctx.concat_translate(5, 5);
  ctx.set_clear_color(Color(0.5f, 0.1f, 0.2f, 0.3f));
  ctx.clear();
  const auto draws = ctx.draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].hook, "fill_rect");
  EXPECT_EQ(draws[0].box, Rect(0, 0, 40, 30));
  EXPECT_EQ(draws[0].blend, BlendMode_REPLACE);
  EXPECT_EQ(draws[0].color, Color(0.5f, 0.1f, 0.2f, 0.3f));
  EXPECT_EQ(ctx.use_stack_top()._blend_mode, BlendMode_NORMAL);
}

TEST(ZarnGraphicContext, SoftwareRepeatDrawsWholeTiles) {
  RecordingContext ctx;
  ctx.set_clip_rect(Rect(0, 0, 100, 100));
  Image image = make_image(10, 10);
  image._sprung_mode_x = SprungMode_REPEAT;
  image._software_wrap_repeat_x_flag = true;
  ctx.draw(image, Rect(0, 0, 25, 10));
  const auto draws = ctx.draws();
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].box, Rect(0, 0, 10, 10));
  EXPECT_EQ(draws[2].box, Rect(20, 0, 10, 10));
  EXPECT_EQ(draws[2].box.get_right(), 30.0f);
  EXPECT_EQ(ctx._updates, 1);

  // Both axes repeating: rows of tiles, left to right.
  RecordingContext both;
  both.set_clip_rect(Rect(0, 0, 100, 100));
  image._sprung_mode_y = SprungMode_REPEAT;
  both.draw(image, Rect(0, 0, 15, 15));
  const auto tiles = both.draws();
  ASSERT_EQ(tiles.size(), 4u);
  EXPECT_EQ(tiles[1].box, Rect(10, 0, 10, 10));
  EXPECT_EQ(tiles[2].box, Rect(0, 10, 10, 10));
}

TEST(ZarnGraphicContext, HardwareRepeatStretchesTheSourceQuad) {
  RecordingContext ctx;
  ctx.set_clip_rect(Rect(0, 0, 100, 100));
  Image image = make_image(10, 10);
  image._tex_s = 0.625f;
  image._tex_t = 0.625f;
  image._sprung_mode_x = SprungMode_REPEAT;
  ctx.draw(image, Rect(0, 0, 25, 10));
  const auto draws = ctx.draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_FLOAT_EQ(draws[0].src_box._size._width, 2.5f * 0.625f);
  EXPECT_FLOAT_EQ(draws[0].src_box._size._height, 0.625f);
  EXPECT_EQ(draws[0].box, Rect(0, 0, 25, 10));
}

SprungImage make_sprung() {
  SprungImage sprung;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      sprung(col, row) = make_image(4, 4);
    }
  }
  sprung._col_width[0] = 4;
  sprung._col_width[1] = 4;
  sprung._col_width[2] = 6;
  sprung._row_height[0] = 3;
  sprung._row_height[1] = 4;
  sprung._row_height[2] = 5;
  return sprung;
}

int count_at(const std::vector<RecordingContext::Call> &draws, const SprungImage &s, int col, int row) {
  int n = 0;
  for (const auto &d : draws) {
    n += d.image_ptr == &s(col, row) ? 1 : 0;
  }
  return n;
}

TEST(ZarnGraphicContext, SprungImageLaysOutNineCells) {
  RecordingContext ctx;
  ctx.set_clip_rect(Rect(0, 0, 100, 100));
  const SprungImage sprung = make_sprung();
  ctx.draw(sprung, Rect(0, 0, 30, 20));
  const auto draws = ctx.draws();
  ASSERT_EQ(draws.size(), 9u);
  EXPECT_EQ(draws[0].box, Rect(0, 0, 4, 3));
  EXPECT_EQ(draws[1].box, Rect(4, 0, 20, 3));
  EXPECT_EQ(draws[2].box, Rect(24, 0, 6, 3));
  EXPECT_EQ(draws.back().box, Rect(24, 15, 6, 5));
}

TEST(ZarnGraphicContext, SprungImageWithoutMiddleDrawsOnlyEnds) {
  const SprungImage sprung = make_sprung();
  // Exactly as wide as the ends; then narrower (both ends still drawn).
  for (float width : {10.0f, 7.0f}) {
    RecordingContext ctx;
    ctx.set_clip_rect(Rect(0, 0, 100, 100));
    ctx.draw(sprung, Rect(0, 0, width, 20));
    const auto draws = ctx.draws();
    for (int row = 0; row < 3; ++row) {
      EXPECT_EQ(count_at(draws, sprung, 1, row), 0) << width;
      EXPECT_EQ(count_at(draws, sprung, 0, row), 1) << width;
      EXPECT_EQ(count_at(draws, sprung, 2, row), 1) << width;
    }
  }
  // Zero middle height: no middle row, the bottom row right under the top.
  RecordingContext ctx;
  ctx.set_clip_rect(Rect(0, 0, 100, 100));
  ctx.draw(sprung, Rect(0, 0, 30, 8), Color::_white);
  const auto draws = ctx.draws();
  ASSERT_EQ(draws.size(), 6u);
  for (int col = 0; col < 3; ++col) {
    EXPECT_EQ(count_at(draws, sprung, col, 1), 0);
  }
  EXPECT_EQ(draws[3].box, Rect(0, 3, 4, 5));
  EXPECT_EQ(draws[3].hook, "draw_color");
}

TEST(ZarnGraphicContext, ReadUpdatesThenReads) {
  RecordingContext ctx;
  Bitmap bitmap;
  ctx.read(bitmap);
  ASSERT_EQ(ctx._calls.size(), 2u);
  EXPECT_EQ(ctx._calls[0].hook, "update");
  EXPECT_EQ(ctx._calls[1].hook, "read");
  EXPECT_EQ(bitmap.size(), 1u);
}

} // namespace
} // namespace kiv::zarn
