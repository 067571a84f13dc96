#include "kiv/zarn/Font.h"
#include "kiv/zarn/FontManager.h"
#include "kiv/zarn/Scripture.h"
#include "kiv/zarn/Typesetter.h"
#include "kiv/zarn/TypescriptMeasure.h"
#include "kiv/zarn/DirectXContext.h"
#include "kiv/zarn/DirectXEngine.h"
#include "kiv/zarn/test/FontRig.h"
#include "kiv/zarn/test/RenderRig.h"

#include "kiv/txt/unicode/CharData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

TEST(ZarnTypesetter, TheCaretAtTheSecondCharacterOfAFinalLigatureGoesToTheLinesEnd) {
  test::FontThreads threads;
  const Font &font = FontManager::use_instance().get_font(FONT_NAME, 16);
  const Scripture text = make_text(font, U"xfi");
  Typesetter typesetter(text);
  // f and i make one glyph.
  ASSERT_EQ(2u, typesetter.get_nbr_glyphs());
  const auto *line_ptr = typesetter.layout_line({0, 3}, 1000, false, nullptr);
  ASSERT_NE(nullptr, line_ptr);
  const kiv::zarw::Point origin(10, 20);
  kiv::zarw::Point caret;
  typesetter.get_caret_location(caret, 1, origin);
  EXPECT_FLOAT_EQ(10 + typesetter.get_glyph(1)._x, caret._x);
  EXPECT_LT(caret._x, 10 + line_ptr->_width);
  typesetter.get_caret_location(caret, 2, origin);
  EXPECT_FLOAT_EQ(10 + line_ptr->_width, caret._x);
  EXPECT_FLOAT_EQ(20 + font.get_ascent(), caret._y);
  typesetter.get_caret_location(caret, 3, origin);
  EXPECT_FLOAT_EQ(10 + line_ptr->_width, caret._x);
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

// What a typesetter holds after substitution, made the plain way: the
// glyphs of every run in one array, each removed glyph erased from it at
// once, every character's glyph index and every run's range mended on each
// erasure.
struct PlainSubstitution {
  std::vector<Glyph> _glyph_arr;
  std::vector<std::uint32_t> _char_glyph_arr;
  std::vector<std::uint32_t> _scripture_char_arr;
  std::vector<std::pair<std::uint32_t, GlyphRange>> _run_arr; // first scripture position, glyphs
};

bool is_space_categ(std::int32_t cp) {
  const auto categ = kiv::txt::unicode::CharData::get_categ(cp);
  return categ == kiv::txt::unicode::Categ_Zs || categ == kiv::txt::unicode::Categ_Zl ||
         categ == kiv::txt::unicode::Categ_Zp;
}

PlainSubstitution substitute_plainly(const Scripture &text) {
  PlainSubstitution out;
  const std::uint32_t size = text.size();
  out._glyph_arr.resize(size);
  out._char_glyph_arr.resize(size);
  out._scripture_char_arr.resize(size);
  for (std::uint32_t o = 0; o < size;) {
    const std::uint32_t t = std::min(std::max(text.get_next_run(o), o + 1), size);
    const Font *font_ptr = text.get_font(o);
    const bool rtl = text.get_direction(o) == 1;
    out._run_arr.push_back({o, GlyphRange{o, t}});
    for (std::uint32_t j = 0; j < t - o; ++j) {
      const std::uint32_t ci = o + j;
      const std::uint32_t s = rtl ? t - 1 - j : o + j;
      out._char_glyph_arr[ci] = ci;
      out._scripture_char_arr[s] = ci;
      Glyph &glyph = out._glyph_arr[ci];
      glyph._gid = font_ptr != nullptr ? static_cast<std::int32_t>(font_ptr->get_gid(text.get_char(s))) : 0;
      glyph._char_index = ci;
      glyph._scripture_index = s;
      glyph._direction = rtl;
      glyph._separator_categ_class_flag = is_space_categ(text.get_char(s));
    }
    for (std::uint32_t w = 0; w < t - o; ++w) {
      Glyph &glyph = out._glyph_arr[o + w];
      bool &lead_flag = rtl ? glyph._final_flag : glyph._initial_flag;
      bool &tail_flag = rtl ? glyph._initial_flag : glyph._final_flag;
      lead_flag = w == 0 || out._glyph_arr[o + w - 1]._separator_categ_class_flag;
      tail_flag = w + 1 == t - o || out._glyph_arr[o + w + 1]._separator_categ_class_flag;
    }
    o = t;
  }
  for (auto &run : out._run_arr) {
    const Font *font_ptr = text.get_font(run.first);
    if (font_ptr == nullptr) {
      continue;
    }
    GlyphRange range = run.second;
    font_ptr->process_substitution(out._glyph_arr, range, [&](std::size_t index, GlyphRange &caller_range) {
      const std::uint32_t k = out._glyph_arr[index]._char_index;
      for (std::size_t c = static_cast<std::size_t>(k) + 1; c < size; ++c) {
        --out._char_glyph_arr[c];
      }
      for (auto &other : out._run_arr) {
        if (other.second._start > index) {
          --other.second._start;
          --other.second._end;
        } else if (other.second._end > index) {
          --other.second._end;
        }
      }
      out._glyph_arr.erase(out._glyph_arr.begin() + static_cast<std::ptrdiff_t>(index));
      --caller_range._end;
    });
  }
  return out;
}

TEST(ZarnTypesetter, SubstitutingRunByRunGivesWhatErasingInPlaceGives) {
  test::FontThreads threads;
  const Font &font = FontManager::use_instance().get_font(FONT_NAME, 16);
  const Font &big = FontManager::use_instance().get_font(FONT_NAME, 22);
  std::u32string long_text;
  while (long_text.size() < 3000) {
    long_text += U"office affine fifty waffle ";
  }
  const std::vector<std::u32string> text_arr = {
      U"", U"f", U"fi", U"office", U"office affine fifty", U"ffi\nffl\nfi", U"a fi\u00A0fl ff",
      U"\u0644\u0627 \u0633\u0644\u0627\u0645", U"abc \u05D3\u05D4\u05D5 office \u0644\u0627 fin",
      U"\u05E9\u05DC\u05D5\u05DD fifty", long_text};
  for (const std::u32string &str : text_arr) {
    for (const bool two_fonts : {false, true}) {
      SCOPED_TRACE(testing::Message() << "text of " << str.size() << " characters starting "
                                      << (str.empty() ? 0 : static_cast<unsigned>(str[0]))
                                      << (two_fonts ? ", two fonts" : ""));
      Scripture text;
      text.push_state_font(font);
      text.begin_edit();
      text.insert(0, str);
      if (two_fonts) {
        // The same text again in another font: runs of both.
        text.clear_state_font();
        text.push_state_font(big);
        text.insert(text.size(), str);
      }
      text.end_edit();
      const Typesetter typesetter(text);
      const PlainSubstitution plain = substitute_plainly(text);
      ASSERT_EQ(plain._glyph_arr.size(), typesetter.get_nbr_glyphs());
      for (std::uint32_t i = 0; i < plain._glyph_arr.size(); ++i) {
        const Glyph &a = plain._glyph_arr[i];
        const Glyph &b = typesetter.get_glyph(i);
        EXPECT_EQ(a._gid, b._gid) << i;
        EXPECT_EQ(a._char_index, b._char_index) << i;
        EXPECT_EQ(a._scripture_index, b._scripture_index) << i;
        EXPECT_EQ(a._initial_flag, b._initial_flag) << i;
        EXPECT_EQ(a._final_flag, b._final_flag) << i;
      }
      for (std::uint32_t s = 0; s < text.size(); ++s) {
        EXPECT_EQ(plain._char_glyph_arr[plain._scripture_char_arr[s]], typesetter.scripture_pos_to_glyph_pos(s)) << s;
      }
      for (const auto &run : plain._run_arr) {
        // Every position lies in a run.
        const auto it = typesetter.find_run(run.first);
        ASSERT_EQ(run.first, it->_scripture_range._start);
        EXPECT_EQ(run.second._start, it->_glyph_range._start) << run.first;
        EXPECT_EQ(run.second._end, it->_glyph_range._end) << run.first;
      }
    }
  }
}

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
