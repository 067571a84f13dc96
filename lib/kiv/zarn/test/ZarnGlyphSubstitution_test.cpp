#include "kiv/zarn/Font.h"
#include "kiv/zarn/FontManager.h"
#include "kiv/zarn/FontTableGlyphSubstitution.h"
#include "kiv/zarn/test/FontRig.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiv::zarn {
namespace {

using Bytes = std::vector<std::uint8_t>;

void u16(Bytes &b, std::uint32_t v) { test::put_u16(b, v); }

void append(Bytes &b, const Bytes &tail) { b.insert(b.end(), tail.begin(), tail.end()); }

void patch16(Bytes &b, size_t pos, size_t v) {
  b[pos] = static_cast<std::uint8_t>(v >> 8);
  b[pos + 1] = static_cast<std::uint8_t>(v);
}

Bytes coverage1(const std::vector<std::uint16_t> &gid_arr) {
  Bytes b;
  u16(b, 1);
  u16(b, static_cast<std::uint32_t>(gid_arr.size()));
  for (auto gid : gid_arr) {
    u16(b, gid);
  }
  return b;
}

Bytes single1(const std::vector<std::uint16_t> &covered, std::uint16_t delta) {
  Bytes b;
  u16(b, 1);
  u16(b, 6);
  u16(b, delta);
  append(b, coverage1(covered));
  return b;
}

Bytes single2(const Bytes &coverage, const std::vector<std::uint16_t> &substitute_arr) {
  Bytes b;
  u16(b, 2);
  u16(b, static_cast<std::uint32_t>(6 + 2 * substitute_arr.size()));
  u16(b, static_cast<std::uint32_t>(substitute_arr.size()));
  for (auto gid : substitute_arr) {
    u16(b, gid);
  }
  append(b, coverage);
  return b;
}

struct Lig {
  std::uint16_t _gid;
  std::vector<std::uint16_t> _rest;
};

// One ligature set per covered first glyph.
Bytes ligature(const std::vector<std::uint16_t> &first_arr, const std::vector<std::vector<Lig>> &set_arr) {
  Bytes b;
  u16(b, 1);
  u16(b, 0); // coverage offset, patched
  u16(b, static_cast<std::uint32_t>(set_arr.size()));
  const size_t set_off_pos = b.size();
  for (size_t i = 0; i < set_arr.size(); ++i) {
    u16(b, 0);
  }
  for (size_t i = 0; i < set_arr.size(); ++i) {
    const size_t set_start = b.size();
    patch16(b, set_off_pos + 2 * i, set_start);
    u16(b, static_cast<std::uint32_t>(set_arr[i].size()));
    const size_t lig_off_pos = b.size();
    for (size_t j = 0; j < set_arr[i].size(); ++j) {
      u16(b, 0);
    }
    for (size_t j = 0; j < set_arr[i].size(); ++j) {
      patch16(b, lig_off_pos + 2 * j, b.size() - set_start);
      u16(b, set_arr[i][j]._gid);
      u16(b, static_cast<std::uint32_t>(set_arr[i][j]._rest.size() + 1));
      for (auto gid : set_arr[i][j]._rest) {
        u16(b, gid);
      }
    }
  }
  patch16(b, 2, b.size());
  append(b, coverage1(first_arr));
  return b;
}

struct LookupDef {
  std::uint16_t _type;
  std::vector<Bytes> _subtable_arr;
};

struct FeatureDef {
  std::uint32_t _tag;
  std::vector<std::uint16_t> _lookup_arr;
};

// A GSUB of one script whose default language system lists default_arr and
// whose one other language system lists lang_arr (feature indices).
Bytes make_gsub(const std::vector<FeatureDef> &feature_arr, const std::vector<LookupDef> &lookup_arr,
                const std::vector<std::uint16_t> &default_arr, const std::vector<std::uint16_t> &lang_arr = {}) {
  Bytes b;
  test::put_u32(b, 0x00010000);
  u16(b, 0);
  u16(b, 0);
  u16(b, 0);
  // Script list.
  patch16(b, 4, b.size());
  const size_t script_list = b.size();
  u16(b, 1);
  test::put_u32(b, make_tag('l', 'a', 't', 'n'));
  u16(b, 8);
  const size_t script = b.size();
  u16(b, 0); // default offset, patched
  u16(b, 1);
  test::put_u32(b, make_tag('T', 'R', 'K', ' '));
  u16(b, 0); // language offset, patched
  patch16(b, script, b.size() - script);
  u16(b, 0);
  u16(b, 0xFFFF);
  u16(b, static_cast<std::uint32_t>(default_arr.size()));
  for (auto index : default_arr) {
    u16(b, index);
  }
  patch16(b, script + 8, b.size() - script);
  u16(b, 0);
  u16(b, 0xFFFF);
  u16(b, static_cast<std::uint32_t>(lang_arr.size()));
  for (auto index : lang_arr) {
    u16(b, index);
  }
  (void)script_list;
  // Feature list.
  patch16(b, 6, b.size());
  const size_t feature_list = b.size();
  u16(b, static_cast<std::uint32_t>(feature_arr.size()));
  for (size_t i = 0; i < feature_arr.size(); ++i) {
    test::put_u32(b, feature_arr[i]._tag);
    u16(b, 0);
  }
  for (size_t i = 0; i < feature_arr.size(); ++i) {
    patch16(b, feature_list + 2 + 6 * i + 4, b.size() - feature_list);
    u16(b, 0);
    u16(b, static_cast<std::uint32_t>(feature_arr[i]._lookup_arr.size()));
    for (auto index : feature_arr[i]._lookup_arr) {
      u16(b, index);
    }
  }
  // Lookup list.
  patch16(b, 8, b.size());
  const size_t lookup_list = b.size();
  u16(b, static_cast<std::uint32_t>(lookup_arr.size()));
  for (size_t i = 0; i < lookup_arr.size(); ++i) {
    u16(b, 0);
  }
  for (size_t i = 0; i < lookup_arr.size(); ++i) {
    const size_t lookup = b.size();
    patch16(b, lookup_list + 2 + 2 * i, lookup - lookup_list);
    u16(b, lookup_arr[i]._type);
    u16(b, 0);
    u16(b, static_cast<std::uint32_t>(lookup_arr[i]._subtable_arr.size()));
    const size_t sub_off_pos = b.size();
    for (size_t j = 0; j < lookup_arr[i]._subtable_arr.size(); ++j) {
      u16(b, 0);
    }
    for (size_t j = 0; j < lookup_arr[i]._subtable_arr.size(); ++j) {
      patch16(b, sub_off_pos + 2 * j, b.size() - lookup);
      append(b, lookup_arr[i]._subtable_arr[j]);
    }
  }
  return b;
}

std::vector<Glyph> run_of(const std::vector<std::int32_t> &gid_arr, bool rtl = false) {
  std::vector<Glyph> glyph_arr;
  for (size_t i = 0; i < gid_arr.size(); ++i) {
    Glyph glyph;
    glyph._gid = gid_arr[i];
    glyph._direction = rtl;
    glyph._initial_flag = i == 0;
    glyph._final_flag = i + 1 == gid_arr.size();
    glyph_arr.push_back(glyph);
  }
  return glyph_arr;
}

std::vector<std::int32_t> gids(const std::vector<Glyph> &glyph_arr, const GlyphRange &range) {
  std::vector<std::int32_t> out;
  for (size_t i = range._start; i < range._end; ++i) {
    out.push_back(glyph_arr[i]._gid);
  }
  return out;
}

constexpr std::uint16_t F = 10, I = 11, FFI = 20, FF = 21, FI = 22;

FontTableGlyphSubstitution liga_table() {
  return FontTableGlyphSubstitution(make_gsub(
      {{make_tag('l', 'i', 'g', 'a'), {0}}},
      {{4, {ligature({F}, {{{FFI, {F, I}}, {FF, {F}}, {FI, {I}}}})}}}, {0}));
}

TEST(ZarnGlyphSubstitution, TheFirstMatchingLigatureOfASetIsFormed) {
  const auto table = liga_table();
  auto glyph_arr = run_of({F, F, I, I});
  GlyphRange range{0, 4};
  table.process_substitution(glyph_arr, range);
  EXPECT_EQ((std::vector<std::int32_t>{FFI, I}), gids(glyph_arr, range));
  EXPECT_EQ(2u, range._end);
  EXPECT_EQ(2u, glyph_arr.size());
}

TEST(ZarnGlyphSubstitution, ALigatureRunningPastTheRangeIsNotFormed) {
  const auto table = liga_table();
  auto glyph_arr = run_of({I, F, F, I});
  GlyphRange range{0, 3};
  table.process_substitution(glyph_arr, range);
  // f f i would match with the glyph after the range: f f forms instead.
  EXPECT_EQ((std::vector<std::int32_t>{I, FF}), gids(glyph_arr, range));
  EXPECT_EQ(I, glyph_arr[2]._gid);
}

TEST(ZarnGlyphSubstitution, ARightToLeftLigatureReplacesTheCoveredGlyphAndRemovesTheOneBefore) {
  constexpr std::uint16_t LAM = 30, ALEF = 31, LAM_ALEF = 40;
  const FontTableGlyphSubstitution table(make_gsub({{make_tag('l', 'i', 'g', 'a'), {0}}},
                                                   {{4, {ligature({LAM}, {{{LAM_ALEF, {ALEF}}}})}}}, {0}));
  auto glyph_arr = run_of({ALEF, LAM}, true);
  GlyphRange range{0, 2};
  table.process_substitution(glyph_arr, range);
  EXPECT_EQ(1u, range._end);
  EXPECT_EQ((std::vector<std::int32_t>{LAM_ALEF}), gids(glyph_arr, range));
}

TEST(ZarnGlyphSubstitution, PositionalFormsFollowThePlaceInTheWord) {
  // Each feature adds its own delta: isol 1, init 2, medi 3, fina 4; liga
  // turns 100 into 200 wherever it stands.
  const std::vector<std::uint16_t> base = {50};
  const FontTableGlyphSubstitution table(make_gsub(
      {{make_tag('i', 's', 'o', 'l'), {0}},
       {make_tag('i', 'n', 'i', 't'), {1}},
       {make_tag('m', 'e', 'd', 'i'), {2}},
       {make_tag('f', 'i', 'n', 'a'), {3}},
       {make_tag('l', 'i', 'g', 'a'), {4}}},
      {{1, {single1(base, 1)}},
       {1, {single1(base, 2)}},
       {1, {single1(base, 3)}},
       {1, {single1(base, 4)}},
       {1, {single1({100}, 100)}}},
      {0, 1, 2, 3, 4}));
  auto one = run_of({50});
  GlyphRange one_range{0, 1};
  table.process_substitution(one, one_range);
  EXPECT_EQ((std::vector<std::int32_t>{51}), gids(one, one_range));
  auto word = run_of({50, 50, 50, 50, 100});
  word[4]._final_flag = false;
  word[3]._final_flag = true;
  GlyphRange word_range{0, 5};
  table.process_substitution(word, word_range);
  EXPECT_EQ((std::vector<std::int32_t>{52, 53, 53, 54, 200}), gids(word, word_range));
}

TEST(ZarnGlyphSubstitution, ADeltaOfFFFFWrapsAroundSixteenBits) {
  const FontTableGlyphSubstitution table(
      make_gsub({{make_tag('l', 'i', 'g', 'a'), {0}}}, {{1, {single1({0, 10}, 0xFFFF)}}}, {0}));
  auto glyph_arr = run_of({10, 0});
  GlyphRange range{0, 2};
  table.process_substitution(glyph_arr, range);
  EXPECT_EQ((std::vector<std::int32_t>{9, 65535}), gids(glyph_arr, range));
}

TEST(ZarnGlyphSubstitution, CoverageFormatTwoCountsFromTheRangesStartIndex) {
  Bytes coverage;
  u16(coverage, 2);
  u16(coverage, 2);
  for (std::uint32_t v : {10u, 20u, 0u, 30u, 35u, 11u}) {
    u16(coverage, v);
  }
  std::vector<std::uint16_t> substitute_arr;
  for (std::uint16_t i = 0; i < 17; ++i) {
    substitute_arr.push_back(static_cast<std::uint16_t>(1000 + i));
  }
  // One index beyond the array leaves its glyph alone.
  substitute_arr.resize(16);
  const FontTableGlyphSubstitution table(
      make_gsub({{make_tag('l', 'i', 'g', 'a'), {0}}}, {{2 - 1, {single2(coverage, substitute_arr)}}}, {0}));
  auto glyph_arr = run_of({32, 25, 10, 35, 20});
  GlyphRange range{0, 5};
  table.process_substitution(glyph_arr, range);
  EXPECT_EQ((std::vector<std::int32_t>{1013, 25, 1000, 35, 1010}), gids(glyph_arr, range));
}

TEST(ZarnGlyphSubstitution, ALookupOnlyALanguageListsNeverApplies) {
  const FontTableGlyphSubstitution table(make_gsub(
      {{make_tag('l', 'i', 'g', 'a'), {0}}, {make_tag('l', 'i', 'g', 'a'), {1}}},
      {{1, {single1({5}, 1)}}, {1, {single1({5}, 100)}}}, {0}, {1}));
  auto glyph_arr = run_of({5});
  GlyphRange range{0, 1};
  table.process_substitution(glyph_arr, range);
  EXPECT_EQ((std::vector<std::int32_t>{6}), gids(glyph_arr, range));
  EXPECT_EQ(0u, table.get_look_ups()[1]->_feature_tag);
}

TEST(ZarnGlyphSubstitution, OtherFeaturesAreNotApplied) {
  const FontTableGlyphSubstitution table(
      make_gsub({{make_tag('c', 'c', 'm', 'p'), {0}}}, {{1, {single1({5}, 1)}}}, {0}));
  auto glyph_arr = run_of({5});
  GlyphRange range{0, 1};
  table.process_substitution(glyph_arr, range);
  EXPECT_EQ(5, glyph_arr[0]._gid);
}

TEST(ZarnGlyphSubstitution, UnimplementedKindsWarnOrStaySilent) {
  Bytes format3;
  u16(format3, 3);
  u16(format3, 6);
  append(format3, coverage1({1}));
  Bytes format1_stub;
  u16(format1_stub, 1);
  u16(format1_stub, 6);
  append(format1_stub, coverage1({1}));
  struct Case {
    std::uint16_t _type;
    Bytes _subtable;
    const char *_warning;
  };
  const std::vector<Case> case_arr = {
      {1, format3, "Single Substitution Format 3 not implemented"},
      {4, format3, "Ligature Substitution Format 3 not implemented"},
      {3, format1_stub, "Alternate Substitution Format 1 not implemented"},
      {8, format1_stub, "Reverse Chaining Contextual Single Substitution Format 1 not implemented"},
      {2, format1_stub, nullptr},
      {5, format1_stub, nullptr},
      {6, format1_stub, nullptr},
      {7, format1_stub, nullptr},
      {9, format1_stub, nullptr},
      {0, format1_stub, nullptr},
  };
  for (const Case &c : case_arr) {
    kiv::test::LogCapture log;
    const FontTableGlyphSubstitution table(
        make_gsub({{make_tag('l', 'i', 'g', 'a'), {0}}}, {{c._type, {c._subtable}}}, {0}));
    ASSERT_EQ(1u, table.get_look_ups().size());
    EXPECT_EQ(nullptr, table.get_look_ups()[0]->_st_look_up_sptr_arr.at(0).get()) << c._type;
    const auto lines = log.lines();
    if (c._warning != nullptr) {
      ASSERT_EQ(1u, lines.size()) << c._type;
      EXPECT_EQ(kiv::odbg::Debugger::Level_WARNING, lines[0].level);
      EXPECT_NE(std::string::npos, lines[0].text.find(c._warning)) << lines[0].text;
    } else {
      EXPECT_TRUE(lines.empty()) << c._type;
    }
  }
}

TEST(ZarnGlyphSubstitution, LyingTablesReadNothingOutsideTheirBytes) {
  const Bytes good = make_gsub({{make_tag('l', 'i', 'g', 'a'), {0, 7}}},
                               {{4, {ligature({F, 99}, {{{FFI, {F, I}}, {FF, {}}}})}}}, {0, 5});
  // Every cut of a good table, and the table with each byte set to 0xFF.
  for (size_t len = 0; len < good.size(); ++len) {
    FontTableGlyphSubstitution table(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(len)));
    auto glyph_arr = run_of({F, F, I});
    GlyphRange range{0, 3};
    table.process_substitution(glyph_arr, range);
    EXPECT_LE(range._end, 3u);
  }
  for (size_t pos = 0; pos < good.size(); ++pos) {
    Bytes bad = good;
    bad[pos] = 0xFF;
    FontTableGlyphSubstitution table(bad);
    auto glyph_arr = run_of({F, F, I, 99});
    GlyphRange range{0, 4};
    table.process_substitution(glyph_arr, range);
    EXPECT_LE(range._end, 4u);
    EXPECT_EQ(range._end, glyph_arr.size());
  }
}

// The glyphs of a text of 'f', 'i' and ' ' in the crafted ids (F, I, 0),
// each word flagged at its ends, the whole run in one direction.
std::vector<Glyph> words_of(const std::string &str, bool rtl = false) {
  std::vector<Glyph> glyph_arr;
  for (size_t i = 0; i < str.size(); ++i) {
    Glyph glyph;
    glyph._gid = str[i] == 'f' ? F : str[i] == 'i' ? I : 0;
    glyph._char_index = static_cast<std::uint32_t>(i);
    glyph._direction = rtl;
    glyph._separator_categ_class_flag = str[i] == ' ';
    glyph_arr.push_back(glyph);
  }
  for (size_t i = 0; i < glyph_arr.size(); ++i) {
    glyph_arr[i]._initial_flag = i == 0 || glyph_arr[i - 1]._separator_categ_class_flag;
    glyph_arr[i]._final_flag = i + 1 == glyph_arr.size() || glyph_arr[i + 1]._separator_categ_class_flag;
  }
  return glyph_arr;
}

bool same_glyphs(const std::vector<Glyph> &a, const std::vector<Glyph> &b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i]._gid != b[i]._gid || a[i]._char_index != b[i]._char_index || a[i]._direction != b[i]._direction ||
        a[i]._initial_flag != b[i]._initial_flag || a[i]._final_flag != b[i]._final_flag ||
        a[i]._separator_categ_class_flag != b[i]._separator_categ_class_flag) {
      return false;
    }
  }
  return true;
}

// Substitutes [start, end) of glyph_arr both ways: without an owner (the
// removed glyphs left out as the walk goes) and with an owner erasing each
// at once, as a run's owner does; both must agree.
template <typename Table>
void expect_both_ways_agree(const Table &table, const std::vector<Glyph> &glyph_arr, size_t start, size_t end) {
  auto fast_arr = glyph_arr;
  GlyphRange fast_range{start, end};
  table.process_substitution(fast_arr, fast_range);
  auto general_arr = glyph_arr;
  GlyphRange general_range{start, end};
  size_t nbr_erased = 0;
  table.process_substitution(general_arr, general_range, [&](std::size_t pos, GlyphRange &range) {
    general_arr.erase(general_arr.begin() + static_cast<std::ptrdiff_t>(pos));
    --range._end;
    ++nbr_erased;
  });
  EXPECT_EQ(general_range._start, fast_range._start);
  EXPECT_EQ(general_range._end, fast_range._end);
  EXPECT_TRUE(same_glyphs(general_arr, fast_arr));
  EXPECT_EQ(glyph_arr.size() - nbr_erased, fast_arr.size());
}

TEST(ZarnGlyphSubstitution, LeavingRemovedGlyphsOutAsTheWalkGoesGivesWhatErasingEachGives) {
  constexpr std::uint16_t I_FINA = 13;
  // Positional forms before and after the ligatures, and ligatures of
  // every length, over words of every shape.
  const FontTableGlyphSubstitution mixed(make_gsub(
      {{make_tag('i', 'n', 'i', 't'), {0}}, {make_tag('l', 'i', 'g', 'a'), {1}}, {make_tag('f', 'i', 'n', 'a'), {2}}},
      {{1, {single1({I}, 3)}},
       {4, {ligature({F}, {{{FFI, {F, I}}, {FF, {F}}, {FI, {I}}}})}},
       {1, {single1({I, FI, FF}, static_cast<std::uint16_t>(I_FINA - I))}}},
      {0, 1, 2}));
  const auto liga = liga_table();
  std::string long_text;
  std::uint32_t seed = 12345;
  for (int i = 0; i < 400; ++i) {
    seed = seed * 1103515245u + 12345u;
    const std::uint32_t r = (seed >> 16) % 7;
    long_text += r < 4 ? 'f' : r < 6 ? 'i' : ' ';
  }
  const std::vector<std::string> text_arr = {"",      "f",         "i",          "ff",         "fi",
                                             "ffi",   "ffii",      "fffff",      "ffffi",      "fiffi fi",
                                             "i ffi", " ff fi ii", "ffi ffi ffi", "f f f i i i", long_text};
  for (const std::string &text : text_arr) {
    for (const bool rtl : {false, true}) {
      SCOPED_TRACE(testing::Message() << "\"" << text << "\"" << (rtl ? " right to left" : ""));
      const auto glyph_arr = words_of(text, rtl);
      expect_both_ways_agree(liga, glyph_arr, 0, glyph_arr.size());
      expect_both_ways_agree(mixed, glyph_arr, 0, glyph_arr.size());
      // A range amid other glyphs, which stay as they are.
      auto framed_arr = words_of("ffi " + text + " ffi", rtl);
      expect_both_ways_agree(liga, framed_arr, 4, 4 + text.size());
      expect_both_ways_agree(mixed, framed_arr, 4, 4 + text.size());
    }
  }
}

TEST(ZarnGlyphSubstitution, TheEmbeddedFontGivesTheSameGlyphsBothWays) {
  test::FontThreads threads;
  const Font &font = FontManager::use_instance().get_font("ArialUnicodeMS", 12);
  const std::vector<std::u32string> text_arr = {
      U"office affine fifty", U"ffi ffl fi fl ff", U"fff ffff fffff", U"waffle baffled",
      U"\u0644\u0627 \u0633\u0644\u0627\u0645 \u0628\u064A\u062A", U"\u05E9\u05DC\u05D5\u05DD"};
  for (const std::u32string &text : text_arr) {
    std::vector<Glyph> glyph_arr;
    for (size_t i = 0; i < text.size(); ++i) {
      Glyph glyph;
      glyph._gid = static_cast<std::int32_t>(font.get_gid(static_cast<std::int32_t>(text[i])));
      glyph._char_index = static_cast<std::uint32_t>(i);
      glyph._separator_categ_class_flag = text[i] == U' ';
      glyph_arr.push_back(glyph);
    }
    for (size_t i = 0; i < glyph_arr.size(); ++i) {
      glyph_arr[i]._initial_flag = i == 0 || glyph_arr[i - 1]._separator_categ_class_flag;
      glyph_arr[i]._final_flag = i + 1 == glyph_arr.size() || glyph_arr[i + 1]._separator_categ_class_flag;
    }
    expect_both_ways_agree(font, glyph_arr, 0, glyph_arr.size());
    expect_both_ways_agree(font, glyph_arr, 2, glyph_arr.size() - 1);
  }
}

TEST(ZarnGlyphSubstitution, TheEmbeddedFontGivesItsPresentationFormLigatures) {
  test::FontThreads threads;
  const Font &font = FontManager::use_instance().get_font("ArialUnicodeMS", 12);
  struct Case {
    const char *_text;
    std::int32_t _ligature_cp;
  };
  const Case case_arr[] = {{"fi", 0xFB01}, {"fl", 0xFB02}, {"ffi", 0xFB03}, {"ffl", 0xFB04}, {"ff", 0xFB00}};
  for (const Case &c : case_arr) {
    SCOPED_TRACE(c._text);
    std::vector<Glyph> glyph_arr;
    for (const char *p = c._text; *p != 0; ++p) {
      Glyph glyph;
      glyph._gid = static_cast<std::int32_t>(font.get_gid(*p));
      glyph_arr.push_back(glyph);
    }
    glyph_arr.front()._initial_flag = true;
    glyph_arr.back()._final_flag = true;
    GlyphRange range{0, glyph_arr.size()};
    font.process_substitution(glyph_arr, range);
    const std::uint32_t ligature_gid = font.get_gid(c._ligature_cp);
    ASSERT_NE(0u, ligature_gid);
    ASSERT_EQ(1u, range._end);
    EXPECT_EQ(static_cast<std::int32_t>(ligature_gid), glyph_arr[0]._gid);
  }
}

TEST(ZarnGlyphSubstitution, TheEmbeddedFontFormsItsStandardLigatures) {
  test::FontThreads threads;
  const Font &font = FontManager::use_instance().get_font("ArialUnicodeMS", 12);
  std::vector<Glyph> glyph_arr;
  for (char c : std::string("ffi")) {
    Glyph glyph;
    glyph._gid = static_cast<std::int32_t>(font.get_gid(c));
    glyph_arr.push_back(glyph);
  }
  glyph_arr.front()._initial_flag = true;
  glyph_arr.back()._final_flag = true;
  GlyphRange range{0, 3};
  font.process_substitution(glyph_arr, range);
  EXPECT_GE(range._end, 1u);
  EXPECT_EQ(range._end, glyph_arr.size());
}

} // namespace
} // namespace kiv::zarn
