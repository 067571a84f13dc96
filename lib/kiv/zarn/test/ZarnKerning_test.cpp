#include "kiv/zarn/Font.h"
#include "kiv/zarn/FontManager.h"
#include "kiv/zarn/FontTable.h"
#include "kiv/zarn/TypescriptMeasure.h"
#include "kiv/zarn/test/FontRig.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace kiv::zarn {
namespace {

constexpr const char *FONT_NAME = "ArialUnicodeMS";

// The shipped font without its "kern" table, under a name of its own.
struct NoKernFont {
  NoKernFont() {
    const auto font = test::read_font_file();
    if (!font.empty()) {
      _bytes = test::replace_table(test::replace_table(font, make_tag('k', 'e', 'r', 'n'), {}),
                                   make_tag('n', 'a', 'm', 'e'), test::make_name_table("KivTestNoKern"));
    }
    _entry = {"KIVTESTNOKERN.TTF", _bytes.data(), _bytes.size()};
  }
  std::vector<std::uint8_t> _bytes;
  kiv::sys::ResourceLoader::Entry _entry;
};

const NoKernFont no_kern_font;
const kiv::sys::ResourceLoader::Table no_kern_table(&no_kern_font._entry, 1);

std::vector<Glyph> make_glyphs(const Font &font, const std::u32string &text) {
  std::vector<Glyph> glyph_arr;
  for (char32_t c : text) {
    Glyph glyph;
    glyph._gid = static_cast<std::int32_t>(font.get_gid(static_cast<std::int32_t>(c)));
    glyph._separator_categ_class_flag = c == U' ';
    glyph_arr.push_back(glyph);
  }
  return glyph_arr;
}

std::vector<Glyph> make_gids(const std::vector<std::int32_t> &gid_arr) {
  std::vector<Glyph> glyph_arr;
  for (std::int32_t gid : gid_arr) {
    Glyph glyph;
    glyph._gid = gid;
    glyph_arr.push_back(glyph);
  }
  return glyph_arr;
}

// A version 0 "kern" table of one format 0 subtable.
std::vector<std::uint8_t> kern_v0(const std::vector<std::array<int, 3>> &pair_arr) {
  std::vector<std::uint8_t> t;
  test::put_u16(t, 0);
  test::put_u16(t, 1);
  test::put_u16(t, 0);
  test::put_u16(t, static_cast<std::uint32_t>(14 + 6 * pair_arr.size()));
  test::put_u16(t, 0x0001);
  test::put_u16(t, static_cast<std::uint32_t>(pair_arr.size()));
  test::put_u16(t, 0);
  test::put_u16(t, 0);
  test::put_u16(t, 0);
  for (const auto &pair : pair_arr) {
    test::put_u16(t, static_cast<std::uint32_t>(pair[0]));
    test::put_u16(t, static_cast<std::uint32_t>(pair[1]));
    test::put_u16(t, static_cast<std::uint32_t>(pair[2]) & 0xFFFF);
  }
  return t;
}

// The design value of a pair in the font's version 0, format 0 "kern" table,
// read straight from its bytes; 0 when absent.
int raw_kern_value(const std::vector<std::uint8_t> &font, std::uint32_t left, std::uint32_t right) {
  const auto u16 = [&](size_t pos) { return static_cast<std::uint32_t>(font[pos]) << 8 | font[pos + 1]; };
  const std::uint32_t nbr_tables = u16(4);
  for (std::uint32_t i = 0; i < nbr_tables; ++i) {
    const size_t rec = 12 + 16 * static_cast<size_t>(i);
    if (test::read_u32(font, rec) != make_tag('k', 'e', 'r', 'n')) {
      continue;
    }
    size_t pos = test::read_u32(font, rec + 8);
    EXPECT_EQ(0u, u16(pos));
    const std::uint32_t nbr_sub = u16(pos + 2);
    pos += 4;
    for (std::uint32_t sub = 0; sub < nbr_sub; ++sub) {
      const std::uint32_t length = u16(pos + 2);
      const std::uint32_t nbr_pairs = u16(pos + 6);
      for (std::uint32_t k = 0; k < nbr_pairs; ++k) {
        const size_t pair = pos + 14 + 6 * static_cast<size_t>(k);
        if (u16(pair) == left && u16(pair + 2) == right) {
          return static_cast<std::int16_t>(u16(pair + 4));
        }
      }
      pos += length;
    }
  }
  return 0;
}

TEST(ZarnKerning, AFontWithoutKernMeasuresThePlainSumOfAdvances) {
  test::FontThreads threads;
  const Font &font = FontManager::use_instance().get_font("KivTestNoKern", 20);
  ASSERT_TRUE(font.has_face());
  EXPECT_TRUE(font.get_kern_table().get_kern_map().empty());
  const auto glyph_arr = make_glyphs(font, U"AVATAR");
  TypescriptMeasure measure;
  font.measure(measure, glyph_arr, 0, glyph_arr.size());
  float sum = 0;
  for (const Glyph &glyph : glyph_arr) {
    sum += font.measure(static_cast<std::uint32_t>(glyph._gid));
  }
  EXPECT_GT(sum, 0);
  EXPECT_FLOAT_EQ(sum, measure._width);
  EXPECT_EQ(0, measure._padding);
}

TEST(ZarnKerning, TheEmbeddedFontsPairsNarrowTheMeasuredWidth) {
  test::FontThreads threads;
  const Font &font = FontManager::use_instance().get_font(FONT_NAME, 20);
  const auto &kern = font.get_kern_table();
  ASSERT_FALSE(kern.get_kern_map().empty());
  const auto glyph_arr = make_glyphs(font, U"AV");
  const float value = kern.get_kerning(static_cast<std::uint32_t>(glyph_arr[0]._gid),
                                       static_cast<std::uint32_t>(glyph_arr[1]._gid));
  ASSERT_LT(value, 0);
  TypescriptMeasure measure;
  font.measure(measure, glyph_arr, 0, 2);
  EXPECT_FLOAT_EQ(font.measure(static_cast<std::uint32_t>(glyph_arr[0]._gid)) +
                      font.measure(static_cast<std::uint32_t>(glyph_arr[1]._gid)) + value,
                  measure._width);
  // The table's own value scaled: size x value / units per em.
  const auto raw = test::load_embedded_font();
  const int design = raw_kern_value(raw, static_cast<std::uint32_t>(glyph_arr[0]._gid),
                                    static_cast<std::uint32_t>(glyph_arr[1]._gid));
  ASSERT_NE(0, design);
  EXPECT_FLOAT_EQ(20.0f * static_cast<float>(design) / static_cast<float>(font.get_units_per_em()), value);
}

TEST(ZarnKerning, ARangeOfSpacesGoesWhollyToPadding) {
  test::FontThreads threads;
  const Font &font = FontManager::use_instance().get_font(FONT_NAME, 16);
  const auto glyph_arr = make_glyphs(font, U"   ");
  TypescriptMeasure measure;
  font.measure(measure, glyph_arr, 0, 3);
  EXPECT_EQ(0, measure._width);
  EXPECT_FLOAT_EQ(3 * font.measure(static_cast<std::uint32_t>(glyph_arr[0]._gid)), measure._padding);
  EXPECT_GT(measure._padding, 0);
}

TEST(ZarnKerning, DesignUnitsScaleBySizeOverUnitsPerEm) {
  FontTableKern kern(kern_v0({{5, 6, -100}}), 2048, 20.48f);
  EXPECT_FLOAT_EQ(-1.0f, kern.get_kerning(5, 6));
  EXPECT_EQ(0, kern.get_kerning(6, 5));
}

TEST(ZarnKerning, TheFirstGlyphOfARangeAndPairsWithGlyphZeroAreNeverKerned) {
  FontTableKern kern(kern_v0({{5, 6, -100}, {0, 6, -200}, {6, 0, -300}}), 1000, 10);
  const auto glyph_arr = make_gids({5, 6, 0, 6, 0});
  TypescriptMeasure whole;
  kern.measure(whole, glyph_arr, 0, 5);
  EXPECT_FLOAT_EQ(-1.0f, whole._width);
  TypescriptMeasure from_one;
  kern.measure(from_one, glyph_arr, 1, 5);
  EXPECT_EQ(0, from_one._width);
}

TEST(ZarnKerning, ATableStartingWithOneIsVersionOneWithA32BitSubtableCount) {
  std::vector<std::uint8_t> t;
  test::put_u32(t, 0x00010000);
  test::put_u32(t, 2);
  // A subtable with a flag set, passed over by its length.
  test::put_u32(t, 8 + 8 + 6);
  test::put_u16(t, 0x8000);
  test::put_u16(t, 0);
  test::put_u16(t, 1);
  test::put_u16(t, 0);
  test::put_u16(t, 0);
  test::put_u16(t, 0);
  test::put_u16(t, 7);
  test::put_u16(t, 8);
  test::put_u16(t, 0xFF00);
  // A horizontal format 0 subtable.
  test::put_u32(t, 8 + 8 + 6);
  test::put_u16(t, 0);
  test::put_u16(t, 0);
  test::put_u16(t, 1);
  test::put_u16(t, 0);
  test::put_u16(t, 0);
  test::put_u16(t, 0);
  test::put_u16(t, 3);
  test::put_u16(t, 4);
  test::put_u16(t, static_cast<std::uint32_t>(-50) & 0xFFFF);
  FontTableKern kern(t, 100, 10);
  EXPECT_EQ(1u, kern.get_kern_map().size());
  EXPECT_FLOAT_EQ(-5.0f, kern.get_kerning(3, 4));
  EXPECT_EQ(0, kern.get_kerning(7, 8));
}

TEST(ZarnKerning, TruncatedAndLyingTablesReadNothingOutsideTheirBytes) {
  const std::vector<std::vector<std::uint8_t>> table_list = {
      {0x00},
      {0x00, 0x00, 0xFF, 0xFF},
      {0x00, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00},
      {0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x01, 0xFF, 0xFF, 0x00},
      {0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00},
  };
  for (const auto &table : table_list) {
    FontTableKern kern(table, 2048, 12);
    EXPECT_LE(kern.get_kern_map().size(), 1u);
  }
  // A truncated pair list keeps the pairs it holds whole.
  auto cut = kern_v0({{1, 2, -10}, {3, 4, -20}});
  cut.resize(cut.size() - 3);
  FontTableKern kern(cut, 10, 10);
  EXPECT_FLOAT_EQ(-10.0f, kern.get_kerning(1, 2));
}

TEST(ZarnKerning, PositioningStartsEachRangeAtZeroAndKerningShiftsEveryLaterGlyph) {
  test::FontThreads threads;
  const Font &font = FontManager::use_instance().get_font(FONT_NAME, 20);
  auto glyph_arr = make_glyphs(font, U"xAVAx");
  for (Glyph &glyph : glyph_arr) {
    glyph._x = 55;
  }
  TypescriptMeasure measure;
  font.measure(measure, glyph_arr, 1, 5);
  TypescriptMeasure placed;
  font.process_position(placed, glyph_arr, 1, 5);
  EXPECT_EQ(0, glyph_arr[1]._x);
  EXPECT_EQ(55, glyph_arr[0]._x);
  EXPECT_FLOAT_EQ(measure._width, placed._width);
  for (size_t i = 1; i + 1 < 5; ++i) {
    EXPECT_FLOAT_EQ(glyph_arr[i]._x + glyph_arr[i]._width, glyph_arr[i + 1]._x) << i;
  }
  EXPECT_FLOAT_EQ(placed._width, glyph_arr[4]._x + glyph_arr[4]._width);
  // The pair A V is kerned, so V starts before A's advance ends.
  EXPECT_LT(glyph_arr[2]._x, font.measure(static_cast<std::uint32_t>(glyph_arr[1]._gid)));
  EXPECT_LT(placed._image_left, placed._image_right);
  EXPECT_LT(placed._image_top, 0);
}

TEST(ZarnKerning, AGlyphNotMeasuredBeforeIsNotPlaced) {
  test::FontThreads threads;
  const Font &font = FontManager::use_instance().get_font("KivTestNoKern", 31);
  auto glyph_arr = make_glyphs(font, U"Q");
  glyph_arr[0]._x = 7;
  TypescriptMeasure placed;
  font.process_position(placed, glyph_arr, 0, 1);
  EXPECT_EQ(7, glyph_arr[0]._x);
  EXPECT_EQ(0, placed._width);
}

} // namespace
} // namespace kiv::zarn
