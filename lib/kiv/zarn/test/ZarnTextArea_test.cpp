#include "kiv/zarn/AreaString.h"
#include "kiv/zarn/DirectXContext.h"
#include "kiv/zarn/DirectXEngine.h"
#include "kiv/zarn/Font.h"
#include "kiv/zarn/FontManager.h"
#include "kiv/zarn/LabelString.h"
#include "kiv/zarn/test/FontRig.h"
#include "kiv/zarn/test/RenderRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiv::zarn {
namespace {

constexpr const char *FONT_NAME = "ArialUnicodeMS";

class DrawRig {
public:
  DrawRig() : _rig(test::soft_caps()), _window(200, 100), _engine(_window), _context(_engine) {
    _context.set_context_size(kiv::zarw::Size(200, 100));
    _context.set_clip_rect(kiv::zarw::Rect(0, 0, 200, 100));
  }
  ~DrawRig() {
    for (const Font *font_ptr : _font_list) {
      font_ptr->release(_engine);
    }
  }
  RecordingDevice &device() { return *_rig.system().get_last_device(); }
  // The draws since the last call, their vertices flattened.
  std::vector<std::vector<float>> take_draws() {
    std::vector<std::vector<float>> draw_list;
    for (const auto &call : device().calls()) {
      if (call._op == "DrawPrimitiveUP") {
        draw_list.push_back(call._xy);
      }
    }
    device().clear_calls();
    return draw_list;
  }

  test::RecordingRig _rig;
  MemoryPresenter _window;
  DirectXEngine _engine;
  DirectXContext _context;
  std::vector<const Font *> _font_list;
};

void fill_area(AreaString &area, const Font &font, const std::string &text) {
  area.begin_edit();
  area.use_scripture().clear();
  area.use_scripture().clear_state_font();
  area.use_scripture().push_state_font(font);
  area.use_scripture().insert(0, text);
  area.end_edit();
}

TEST(ZarnTextArea, TextNeedingExactlyTheBoxHeightIsCropped) {
  test::FontThreads threads;
  const Font &font = FontManager::use_instance().get_font(FONT_NAME, 16);
  const float line_height = font.get_ascent() + font.get_descent();
  AreaString area;
  fill_area(area, font, "abc");
  DrawRig rig;
  rig._font_list.push_back(&font);
  area.set_bounds(kiv::zarw::Size(1000, line_height));
  EXPECT_TRUE(area.draw_text(rig._context));
  EXPECT_EQ(0u, area.get_typesetter().get_nbr_lines());
  EXPECT_TRUE(rig.take_draws().empty());
  area.set_bounds(kiv::zarw::Size(1000, line_height + 1));
  EXPECT_FALSE(area.draw_text(rig._context));
  EXPECT_EQ(1u, area.get_typesetter().get_nbr_lines());
  EXPECT_EQ(3u, rig.take_draws().size());
}

TEST(ZarnTextArea, AnEmptyAutoHeightAreaHasNoHeightAndDrawsNothing) {
  test::FontThreads threads;
  AreaString area;
  area.enable_auto_height(true);
  area.set_bounds(kiv::zarw::Size(100, 50));
  DrawRig rig;
  EXPECT_EQ(0, area.get_height());
  EXPECT_FALSE(area.draw_text(rig._context));
  EXPECT_TRUE(rig.take_draws().empty());
}

TEST(ZarnTextArea, AutoHeightGrowsWithTheLines) {
  test::FontThreads threads;
  const Font &font = FontManager::use_instance().get_font(FONT_NAME, 16);
  AreaString area;
  area.enable_auto_height(true);
  area.set_bounds(kiv::zarw::Size(1000, 1));
  fill_area(area, font, "one\ntwo");
  EXPECT_FLOAT_EQ(2 * (font.get_ascent() + font.get_descent()), area.get_height());
  EXPECT_EQ(2u, area.get_typesetter().get_nbr_lines());
}

TEST(ZarnTextArea, ShorteningTheTextShrinksTheImageBounds) {
  test::FontThreads threads;
  const Font &font = FontManager::use_instance().get_font(FONT_NAME, 16);
  AreaString area;
  area.set_bounds(kiv::zarw::Size(1000, 100));
  fill_area(area, font, "wide wide text");
  const kiv::zarw::Rect wide = area.get_image_bounds();
  fill_area(area, font, "wi");
  const kiv::zarw::Rect narrow = area.get_image_bounds();
  EXPECT_GT(wide._size._width, 0);
  EXPECT_LT(narrow._size._width, wide._size._width);
  EXPECT_GT(narrow._size._width, 0);
}

TEST(ZarnTextArea, BoundsAreNeverNegativeAndTheSameSizeLaysNothingOut) {
  test::FontThreads threads;
  const Font &font = FontManager::use_instance().get_font(FONT_NAME, 16);
  AreaString area;
  area.set_bounds(kiv::zarw::Size(-5, 20));
  EXPECT_EQ(0, area.get_bounds()._width);
  EXPECT_EQ(20, area.get_bounds()._height);
  fill_area(area, font, "abc def ghi");
  area.set_bounds(kiv::zarw::Size(1000, 500));
  area.get_height();
  const Typesetter::LineInfo *first_ptr = area.get_typesetter().begin_line()->get();
  area.set_bounds(kiv::zarw::Size(1000, 500));
  area.get_height();
  EXPECT_EQ(first_ptr, area.get_typesetter().begin_line()->get());
  // A new width lays the text out once, at that width.
  DrawRig rig;
  rig._font_list.push_back(&font);
  float width = 0;
  {
    Scripture probe;
    probe.push_state_font(font);
    probe.insert(0, std::string("abc "));
    probe.end_edit();
    Typesetter typesetter(probe);
    std::uint32_t end = 0;
    float height = 0;
    typesetter.suggest_line_break(end, height, 0, 1000);
    width = typesetter.layout_line({0, 4}, 1000, false, nullptr)->_width + 1;
  }
  area.set_bounds(kiv::zarw::Size(width, 500));
  area.draw_text(rig._context);
  EXPECT_EQ(3u, area.get_typesetter().get_nbr_lines());
  EXPECT_EQ(9u, rig.take_draws().size());
}

TEST(ZarnTextArea, CaretAndSelectionDrawOnlyWhatTheyShould) {
  test::FontThreads threads;
  const Font &font = FontManager::use_instance().get_font(FONT_NAME, 16);
  AreaString area;
  area.set_bounds(kiv::zarw::Size(1000, 100));
  fill_area(area, font, "select me");
  DrawRig rig;
  rig._font_list.push_back(&font);
  area.draw_caret(rig._context, 1, 3, Color(1.0f, 0.0f, 0.0f));
  EXPECT_TRUE(rig.take_draws().empty());
  area.draw_selection(rig._context, 2, 2, Color(1.0f, 0.0f, 0.0f));
  EXPECT_TRUE(rig.take_draws().empty());
  area.draw_caret(rig._context, 2, 2, Color(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(1u, rig.take_draws().size());
  area.draw_selection(rig._context, 0, 3, Color(0.0f, 0.0f, 1.0f));
  const auto forward = rig.take_draws();
  area.draw_selection(rig._context, 3, 0, Color(0.0f, 0.0f, 1.0f));
  const auto backward = rig.take_draws();
  EXPECT_EQ(3u, forward.size());
  EXPECT_EQ(forward, backward);
}

TEST(ZarnTextArea, ALabelShowsOnlyItsFirstLine) {
  test::FontThreads threads;
  const Font &font = FontManager::use_instance().get_font(FONT_NAME, 16);
  LabelString label(font, std::string("one\ntwo"), Color(1.0f, 0.0f, 0.0f));
  const kiv::zarw::Rect bounds = label.get_typographic_bounds();
  ASSERT_EQ(1u, label.get_typesetter().get_nbr_lines());
  const auto &line = **label.get_typesetter().begin_line();
  EXPECT_EQ(0u, line._scripture_range._start);
  EXPECT_EQ(4u, line._scripture_range._end);
  EXPECT_FLOAT_EQ(0, bounds._origin._x);
  EXPECT_FLOAT_EQ(-font.get_ascent(), bounds._origin._y);
  EXPECT_FLOAT_EQ(line._width, bounds._size._width);
  EXPECT_FLOAT_EQ(font.get_ascent() + font.get_descent(), bounds._size._height);
  const kiv::zarw::Rect ink = label.get_image_bounds();
  EXPECT_LT(ink._origin._y, 0);
  EXPECT_GT(ink._size._width, 0);
  DrawRig rig;
  rig._font_list.push_back(&font);
  // The label's origin is its baseline: move it into the view.
  rig._context.concat_translate(10, 40);
  label.draw(rig._context);
  // o, n, e and the line feed's missing glyph, which has no texture.
  EXPECT_GE(rig.take_draws().size(), 3u);
  // By name and size, from UTF-8: the same font.
  LabelString named(FONT_NAME, 16, std::string("x\xFFy"), Color(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(1u, named.use_scripture().size());
  EXPECT_EQ(&font, named.use_scripture().get_font(0));
  // An empty label lays nothing out.
  LabelString empty;
  EXPECT_EQ(0, empty.get_typographic_bounds()._size._width);
}

} // namespace
} // namespace kiv::zarn
