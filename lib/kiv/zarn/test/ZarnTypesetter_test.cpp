#include "kiv/zarn/Font.h"
#include "kiv/zarn/FontManager.h"
#include "kiv/zarn/Scripture.h"
#include "kiv/zarn/Typesetter.h"
#include "kiv/zarn/TypescriptMeasure.h"
#include "kiv/zarn/DirectXContext.h"
#include "kiv/zarn/DirectXEngine.h"
#include "kiv/zarn/test/FontRig.h"
#include "kiv/zarn/test/RenderRig.h"

#include <gtest/gtest.h>

#include <string>

namespace kiv::zarn {
namespace {

constexpr const char *FONT_NAME = "ArialUnicodeMS";

// The width of a plain string in a font, advances and kerning.
float width_of(const Font &font, const std::u32string &str) {
  std::vector<Glyph> glyph_arr;
  for (char32_t c : str) {
    Glyph glyph;
    glyph._gid = static_cast<std::int32_t>(font.get_gid(static_cast<std::int32_t>(c)));
    glyph._separator_categ_class_flag = c == U' ';
    glyph_arr.push_back(glyph);
  }
  TypescriptMeasure measure;
  font.measure(measure, glyph_arr, 0, glyph_arr.size());
  return measure._width + measure._padding;
}

Scripture make_text(const Font &font, const std::u32string &str) {
  Scripture text;
  text.push_state_font(font);
  text.begin_edit();
  text.insert(0, str);
  text.end_edit();
  return text;
}

TEST(ZarnTypesetter, ALineEndsAfterTheLastWordThatFitsWithoutItsTrailingSpace) {
  test::FontThreads threads;
  const Font &font = FontManager::use_instance().get_font(FONT_NAME, 16);
  const Scripture text = make_text(font, U"abc def");
  Typesetter typesetter(text);
  const float abc = width_of(font, U"abc");
  const float room = width_of(font, U"abc ") + 1;
  ASSERT_LT(room, width_of(font, U"abc def"));
  std::uint32_t end = 0;
  float height = 0;
  EXPECT_FLOAT_EQ(abc, typesetter.suggest_line_break(end, height, 0, room));
  EXPECT_EQ(4u, end);
  EXPECT_FLOAT_EQ(font.get_ascent() + font.get_descent(), height);
  typesetter.suggest_line_break(end, height, 4, room);
  EXPECT_EQ(7u, end);
  // A segment ending exactly at the width is taken.
  EXPECT_FLOAT_EQ(abc, typesetter.suggest_line_break(end, height, 0, abc));
  EXPECT_EQ(4u, end);
  // A word wider than the width comes whole.
  EXPECT_FLOAT_EQ(abc, typesetter.suggest_line_break(end, height, 0, 1));
  EXPECT_EQ(4u, end);
  // Breaking between clusters fits "a" only.
  const float a = width_of(font, U"a");
  EXPECT_FLOAT_EQ(a, typesetter.suggest_char_break(end, height, 0, a + 0.5f));
  EXPECT_EQ(1u, end);
}

TEST(ZarnTypesetter, AnEmptyTextBreaksAtZero) {
  test::FontThreads threads;
  Scripture text;
  text.end_edit();
  Typesetter typesetter(text);
  std::uint32_t end = 9;
  float height = 9;
  EXPECT_EQ(0, typesetter.suggest_line_break(end, height, 0, 100));
  EXPECT_EQ(0u, end);
  EXPECT_EQ(0, height);
  // No lines: the caret at the origin, one main-font ascent lower.
  kiv::zarw::Point caret;
  typesetter.get_caret_location(caret, 0, kiv::zarw::Point(3, 4));
  EXPECT_FLOAT_EQ(3, caret._x);
  EXPECT_FLOAT_EQ(4 + FontManager::use_instance().get_font(FONT_NAME, 12).get_ascent(), caret._y);
}

TEST(ZarnTypesetter, ATrailingLineFeedAddsAnEmptyExplicitLine) {
  test::FontThreads threads;
  const Font &font = FontManager::use_instance().get_font(FONT_NAME, 16);
  const Scripture text = make_text(font, U"abc\n");
  Typesetter typesetter(text);
  const auto *line_ptr = typesetter.layout_line({0, 4}, 1000, false, nullptr);
  ASSERT_NE(nullptr, line_ptr);
  ASSERT_EQ(2u, typesetter.get_nbr_lines());
  const auto &empty = **(typesetter.begin_line() + 1);
  EXPECT_EQ(4u, empty._scripture_range._start);
  EXPECT_EQ(4u, empty._scripture_range._end);
  EXPECT_TRUE(empty._explicit_line_break_flag);
  EXPECT_FALSE(line_ptr->_explicit_line_break_flag);
  EXPECT_TRUE(empty._run_arr.empty());
  kiv::zarw::Point first;
  kiv::zarw::Point second;
  typesetter.get_caret_location(first, 0, kiv::zarw::Point(0, 0));
  typesetter.get_caret_location(second, 4, kiv::zarw::Point(0, 0));
  EXPECT_FLOAT_EQ(first._y + line_ptr->get_height(), second._y);
  EXPECT_FLOAT_EQ(0, second._x);
}

TEST(ZarnTypesetter, TheCaretAtTheEndSitsAfterTheLastGlyph) {
  test::FontThreads threads;
  const Font &font = FontManager::use_instance().get_font(FONT_NAME, 16);
  const Scripture text = make_text(font, U"abc");
  Typesetter typesetter(text);
  const auto *line_ptr = typesetter.layout_line({0, 3}, 1000, false, nullptr);
  EXPECT_FLOAT_EQ(width_of(font, U"abc"), line_ptr->_width);
  kiv::zarw::Point caret;
  typesetter.get_caret_location(caret, 3, kiv::zarw::Point(10, 20));
  EXPECT_FLOAT_EQ(10 + line_ptr->_width, caret._x);
  EXPECT_FLOAT_EQ(20 + font.get_ascent(), caret._y);
  typesetter.get_caret_location(caret, 1, kiv::zarw::Point(10, 20));
  EXPECT_FLOAT_EQ(10 + width_of(font, U"a"), caret._x);
  // Hit tests round to the nearer side of a glyph.
  const float a = width_of(font, U"a");
  EXPECT_EQ(0u, typesetter.location_to_position(kiv::zarw::Point(a * 0.25f, 5)));
  EXPECT_EQ(1u, typesetter.location_to_position(kiv::zarw::Point(a * 0.75f, 5)));
  EXPECT_EQ(3u, typesetter.location_to_position(kiv::zarw::Point(1000, 5)));
  EXPECT_EQ(0u, typesetter.location_to_position(kiv::zarw::Point(-5, 5)));
}

TEST(ZarnTypesetter, ARightToLeftRunIsStoredInVisualOrder) {
  test::FontThreads threads;
  const Font &font = FontManager::use_instance().get_font(FONT_NAME, 16);
  const Scripture text = make_text(font, U"\u05D3\u05D4\u05D5");
  ASSERT_EQ(1, text.get_direction(0));
  Typesetter typesetter(text);
  EXPECT_EQ(0u, typesetter.scripture_pos_to_char_pos(2));
  EXPECT_EQ(2u, typesetter.scripture_pos_to_char_pos(0));
  typesetter.layout_line({0, 3}, 1000, false, nullptr);
  const Glyph &leftmost = typesetter.get_glyph(0);
  EXPECT_EQ(2u, leftmost._scripture_index);
  EXPECT_EQ(3u, typesetter.location_to_position(kiv::zarw::Point(leftmost._width * 0.25f, 0)));
  EXPECT_EQ(2u, typesetter.location_to_position(kiv::zarw::Point(leftmost._width * 0.75f, 0)));
}

TEST(ZarnTypesetter, MixedDirectionsMakeOneRunEach) {
  test::FontThreads threads;
  const Font &font = FontManager::use_instance().get_font(FONT_NAME, 16);
  const Scripture text = make_text(font, U"ab \u05D3\u05D4");
  Typesetter typesetter(text);
  const auto *line_ptr = typesetter.layout_line({0, 5}, 1000, false, nullptr);
  ASSERT_EQ(2u, line_ptr->_run_arr.size());
  EXPECT_FLOAT_EQ(line_ptr->_run_arr[0]->_width + line_ptr->_run_arr[1]->_width, line_ptr->_width);
  float w = 0;
  float pad = 0;
  float asc = 0;
  float desc = 0;
  typesetter.measure(w, pad, asc, desc, {0, 5});
  EXPECT_FLOAT_EQ(line_ptr->_width, w + pad);
}

// The first vertex of every textured draw, and its colour.
struct DrawAt {
  float _x;
  float _y;
  std::uint32_t _color;
};

std::vector<DrawAt> textured_draws(const RecordingDevice &device) {
  std::vector<DrawAt> draw_list;
  for (const auto &call : device.calls()) {
    if (call._op == "DrawPrimitiveUP" && !call._xy.empty() && !call._color.empty()) {
      draw_list.push_back({call._xy[0], call._xy[1], call._color[0]});
    }
  }
  return draw_list;
}

class DrawRig {
public:
  DrawRig() : _rig(test::soft_caps()), _window(64, 48), _engine(_window), _context(_engine) {
    _context.set_context_size(kiv::zarw::Size(64, 48));
    _context.set_clip_rect(kiv::zarw::Rect(0, 0, 64, 48));
  }
  RecordingDevice &device() { return *_rig.system().get_last_device(); }

  test::RecordingRig _rig;
  MemoryPresenter _window;
  DirectXEngine _engine;
  DirectXContext _context;
};

TEST(ZarnTypesetter, CarvedAndBorderedStylesDrawTheSecondColourAroundTheGlyph) {
  test::FontThreads threads;
  const Font &font = FontManager::use_instance().get_font(FONT_NAME, 20);
  struct Case {
    Scripture::CharStyle _style;
    std::vector<std::pair<float, float>> _offset_arr;
  };
  const std::vector<Case> case_arr = {
      {Scripture::CharStyle_NORMAL, {{0, 0}}},
      {Scripture::CharStyle_CARVED, {{0, 1}, {0, -1}, {0, 0}}},
      {Scripture::CharStyle_BORDERED, {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {0, 0}}},
  };
  for (const Case &c : case_arr) {
    DrawRig rig;
    Scripture text;
    text.push_state_font(font);
    text.set_state_char_style(c._style);
    text.set_state_color(Color(1.0f, 0.0f, 0.0f));
    text.set_state_second_color(Color(1.0f, 0.0f, 0.0f, 1.0f));
    text.insert(0, std::string("H"));
    text.end_edit();
    Typesetter typesetter(text);
    const auto *line_ptr = typesetter.layout_line({0, 1}, 100, false, nullptr);
    rig.device().clear_calls();
    typesetter.draw(rig._context, kiv::zarw::Point(10, 30), *line_ptr);
    const auto draw_list = textured_draws(rig.device());
    ASSERT_EQ(c._offset_arr.size(), draw_list.size()) << c._style;
    const DrawAt &main = draw_list.back();
    for (size_t i = 0; i < draw_list.size(); ++i) {
      EXPECT_FLOAT_EQ(main._x + c._offset_arr[i].first, draw_list[i]._x) << c._style << " " << i;
      EXPECT_FLOAT_EQ(main._y + c._offset_arr[i].second, draw_list[i]._y) << c._style << " " << i;
      if (i + 1 < draw_list.size()) {
        EXPECT_NE(main._color, draw_list[i]._color);
        EXPECT_EQ(draw_list[0]._color, draw_list[i]._color);
      }
    }
    // The mask was made once; drawing again makes no texture.
    const long textures = rig.device().count("CreateTexture");
    typesetter.draw(rig._context, kiv::zarw::Point(10, 30), *line_ptr);
    EXPECT_EQ(textures, rig.device().count("CreateTexture"));
    FontManager::use_instance().release(rig._engine);
    font.release(rig._engine);
  }
}

TEST(ZarnTypesetter, AnImageRunDrawsItsImagesAtThePen) {
  test::FontThreads threads;
  const Font &font = FontManager::use_instance().get_font(FONT_NAME, 20);
  DrawRig rig;
  Image image;
  rig._engine.prepare(image, 6, 5);
  auto *buffer = new PixArgbLE[static_cast<size_t>(image._scanline_width) * image._tex_height]();
  for (size_t i = 0; i < static_cast<size_t>(image._scanline_width) * image._tex_height; ++i) {
    buffer[i] = PixArgbLE(255, 10, 20, 30);
  }
  rig._engine.create(image, buffer, Image::Conf{}, true);
  ASSERT_FALSE(image.empty());
  Scripture text;
  text.push_state_font(font);
  text.insert(0, std::string("H"));
  text.insert(1, image);
  text.insert(2, image);
  text.end_edit();
  Typesetter typesetter(text);
  const auto *line_ptr = typesetter.layout_line({0, 3}, 100, false, nullptr);
  ASSERT_EQ(2u, line_ptr->_run_arr.size());
  EXPECT_FLOAT_EQ(12, line_ptr->_run_arr[1]->_width);
  EXPECT_FLOAT_EQ(5, line_ptr->_run_arr[1]->_ascent);
  // The images' draws are those of the image drawn at the pen directly.
  const float pen = line_ptr->_run_arr[0]->_width;
  rig.device().clear_calls();
  rig._context.draw(image, kiv::zarw::Point(10 + pen, 30));
  rig._context.draw(image, kiv::zarw::Point(10 + pen + 6, 30));
  const auto direct = textured_draws(rig.device());
  rig.device().clear_calls();
  typesetter.draw(rig._context, kiv::zarw::Point(10, 30), *line_ptr->_run_arr[1]);
  const auto via_run = textured_draws(rig.device());
  ASSERT_EQ(2u, direct.size());
  ASSERT_EQ(2u, via_run.size());
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_FLOAT_EQ(direct[i]._x, via_run[i]._x + pen) << i;
    EXPECT_FLOAT_EQ(direct[i]._y, via_run[i]._y) << i;
  }
  font.release(rig._engine);
}

} // namespace
} // namespace kiv::zarn
