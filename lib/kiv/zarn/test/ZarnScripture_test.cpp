#include "kiv/zarn/Font.h"
#include "kiv/zarn/FontManager.h"
#include "kiv/zarn/Image.h"
#include "kiv/zarn/Scripture.h"
#include "kiv/zarn/test/FontRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiv::zarn {
namespace {

constexpr const char *FONT_NAME = "ArialUnicodeMS";

TEST(ZarnScripture, AnEmptyFontListGivesTheInterfaceFontAtTwelve) {
  test::FontThreads threads;
  Scripture text;
  text.insert(0, std::string("ab"));
  ASSERT_EQ(2u, text.size());
  const Font &fallback = FontManager::use_instance().get_font(FONT_NAME, 12);
  EXPECT_EQ(&fallback, text.get_font(0));
  EXPECT_EQ(&fallback, text.get_font(1));
  EXPECT_EQ(&fallback, &text.get_main_state_font());
}

TEST(ZarnScripture, ACharacterTheMainFontLacksGoesToAFallbackThatHasIt) {
  test::FontThreads threads;
  auto &manager = FontManager::use_instance();
  // A font without a face has no glyph at all.
  const Font &faceless = manager.get_font("NoSuchFont", 12);
  const Font &real = manager.get_font(FONT_NAME, 14);
  Scripture text;
  text.push_state_font(faceless);
  text.push_state_font(real);
  text.insert(0, std::u32string(U"a\U00004E00"));
  EXPECT_EQ(&real, text.get_font(0));
  // Nobody has it: the main font.
  EXPECT_EQ(&faceless, text.get_font(1));
}

TEST(ZarnScripture, MalformedUtf8EndsTheInsertion) {
  test::FontThreads threads;
  Scripture text;
  text.insert(0, "a\xFF" "b");
  EXPECT_EQ(1u, text.size());
  EXPECT_EQ('a', text.get_char(0));
}

TEST(ZarnScripture, AnImageIsTheObjectReplacementCharacterWithoutFont) {
  test::FontThreads threads;
  Scripture text;
  Image image;
  text.set_state_color(Color(0.5f, 0.25f, 0.75f));
  text.insert(0, std::string("x"));
  text.insert(1, image);
  ASSERT_EQ(2u, text.size());
  EXPECT_EQ(0xFFFC, text.get_char(1));
  EXPECT_EQ(nullptr, text.get_font(1));
  EXPECT_EQ(&image, text.get_image(1));
  EXPECT_EQ(nullptr, text.get_image(0));
  EXPECT_EQ(Color(0.5f, 0.25f, 0.75f), text.get_color(1));
}

TEST(ZarnScripture, OutsideTheTextColourIsOpaqueBlackAndStyleNormal) {
  test::FontThreads threads;
  Scripture text;
  text.set_state_color(Color(0.5f, 0.5f, 0.5f));
  text.set_state_char_style(Scripture::CharStyle_CARVED);
  text.insert(0, std::string("ab"));
  EXPECT_EQ(Color(1.0f, 0.0f, 0.0f, 0.0f), text.get_color(text.size()));
  EXPECT_EQ(Color(1.0f, 0.0f, 0.0f, 0.0f), text.get_second_color(text.size()));
  EXPECT_EQ(Scripture::CharStyle_NORMAL, text.get_char_style(text.size()));
  EXPECT_EQ(Scripture::CharStyle_CARVED, text.get_char_style(0));
  EXPECT_EQ(nullptr, text.get_font(text.size()));
  EXPECT_EQ(nullptr, text.get_image(text.size()));
}

TEST(ZarnScripture, LineBreaksComeFromTheUnicodeBreaker) {
  test::FontThreads threads;
  Scripture text;
  text.begin_edit();
  text.insert(0, std::string("xy\nzw"));
  text.end_edit();
  ASSERT_EQ(5u, text.get_line_break_arr().size());
  EXPECT_EQ(Scripture::LineBreak_PROHIBITED, text.get_line_break(1));
  EXPECT_EQ(Scripture::LineBreak_EXPLICIT, text.get_line_break(2));
  EXPECT_EQ(Scripture::LineBreak_EXPLICIT, text.get_line_break(4));
  EXPECT_EQ(3u, text.get_next_run(0));
  EXPECT_EQ(3u, text.get_next_explicit_break(0));
  EXPECT_EQ(5u, text.get_next_run(3));
  EXPECT_EQ(6u, text.get_next_run(5));
  // A space allows a break after it.
  Scripture words;
  words.insert(0, std::string("ab cd"));
  words.end_edit();
  EXPECT_EQ(3u, words.get_next_possible_line_break(0));
}

TEST(ZarnScripture, AnEmptyTextHasNoDerivedEntries) {
  Scripture text;
  text.end_edit();
  EXPECT_TRUE(text.get_line_break_arr().empty());
  EXPECT_TRUE(text.get_direction_arr().empty());
}

TEST(ZarnScripture, ASpaceBetweenDirectionsTakesTheParagraphDirection) {
  test::FontThreads threads;
  Scripture text;
  text.insert(0, std::u32string(U"abc \u05D3\u05D4\u05D5"));
  text.end_edit();
  const std::vector<std::uint8_t> expected = {0, 0, 0, 0, 1, 1, 1};
  EXPECT_EQ(expected, text.get_direction_arr());
  EXPECT_EQ(4u, text.get_next_direction(0));
  EXPECT_EQ(4u, text.get_next_run(0));
  // A right-to-left paragraph: the space between two Hebrew words is right
  // to left too.
  Scripture hebrew;
  hebrew.insert(0, std::u32string(U"\u05D3\u05D4 \u05D5"));
  hebrew.end_edit();
  EXPECT_EQ((std::vector<std::uint8_t>{1, 1, 1, 1}), hebrew.get_direction_arr());
}

TEST(ZarnScripture, ClusterBoundariesKeepACombiningMarkWithItsBase) {
  test::FontThreads threads;
  Scripture text;
  text.insert(0, std::u32string(U"e\u0301x"));
  EXPECT_EQ(0u, text.get_previous_cluster_boundary(2));
  EXPECT_EQ(2u, text.get_previous_cluster_boundary(3));
  EXPECT_EQ(0u, text.get_previous_cluster_boundary(0));
  EXPECT_EQ(2u, text.get_next_cluster_boundary(0));
  EXPECT_EQ(3u, text.get_next_cluster_boundary(2));
  EXPECT_EQ(4u, text.get_next_cluster_boundary(3));
}

TEST(ZarnScripture, EqualityIgnoresStateAndStaleDerivedArrays) {
  test::FontThreads threads;
  Scripture a;
  a.insert(0, std::string("same"));
  Scripture b = a;
  b.end_edit();
  b.set_state_color(Color(0.3f, 0.3f, 0.3f));
  b.set_state_char_style(Scripture::CharStyle_BORDERED);
  EXPECT_TRUE(a == b);
  b.set_color(0, 1, Color(0.3f, 0.3f, 0.3f));
  EXPECT_TRUE(a != b);
}

TEST(ZarnScripture, EmptyErasuresChangeNothing) {
  test::FontThreads threads;
  Scripture text;
  text.insert(0, std::string("abcdefgh"));
  const Scripture before = text;
  text.erase(5, 5);
  text.erase(6, 2);
  text.truncate(text.size());
  text.truncate(text.size() + 3);
  EXPECT_EQ(before, text);
  text.erase(1, 3);
  EXPECT_EQ("adefgh", text.get_utf8_str());
  text.truncate(2);
  EXPECT_EQ("ad", text.get_utf8_str());
  text.clear();
  EXPECT_EQ(0u, text.size());
}

TEST(ZarnScripture, Utf8LeavesOutWhatTheCodecRefuses) {
  test::FontThreads threads;
  Scripture text;
  text.insert(0, std::u32string(U"a\u00E9"));
  text.insert(2, static_cast<std::int32_t>(0x110000));
  text.insert(3, static_cast<std::int32_t>(-5));
  text.insert(4, std::u32string(U"\U0001F600"));
  EXPECT_EQ(5u, text.size());
  EXPECT_EQ("a\xC3\xA9\xF0\x9F\x98\x80", text.get_utf8_str());
}

TEST(ZarnScripture, ASnapshotReadsBackEqualAndAShortOneIsRefused) {
  test::FontThreads threads;
  Scripture text;
  Image image;
  text.set_state_second_color(Color(0.5f, 0.1f, 0.2f, 0.3f));
  text.insert(0, std::string("snap shot"));
  text.insert(4, image);
  text.set_char_style(0, 2, Scripture::CharStyle_BORDERED);
  text.end_edit();
  std::vector<std::uint8_t> data;
  text.write(data);
  Scripture copy;
  ASSERT_TRUE(copy.read(data.data(), data.size()));
  EXPECT_EQ(text, copy);
  EXPECT_EQ(text.get_line_break_arr(), copy.get_line_break_arr());
  EXPECT_EQ(text.get_direction_arr(), copy.get_direction_arr());
  EXPECT_EQ(text.get_state_second_color(), copy.get_state_second_color());
  EXPECT_EQ(&image, copy.get_image(4));
  // Every shorter buffer is refused and leaves the text as it was.
  Scripture other;
  other.insert(0, std::string("kept"));
  const Scripture kept = other;
  for (std::size_t len = 0; len < data.size(); ++len) {
    EXPECT_FALSE(other.read(data.data(), len)) << len;
    EXPECT_EQ(kept, other);
  }
  // A count that claims more than the bytes left.
  std::vector<std::uint8_t> lying = data;
  lying[0] = 0xFF;
  lying[1] = 0xFF;
  EXPECT_FALSE(other.read(lying.data(), lying.size()));
  EXPECT_EQ(kept, other);
}

TEST(ZarnScripture, ConvertFontsMovesEveryFontToTheCallingThread) {
  test::FontThreads threads;
  auto &manager = FontManager::use_instance();
  const Font &small = manager.get_font(FONT_NAME, 11);
  const Font &big = manager.get_font(FONT_NAME, 18);
  Scripture text;
  Image image;
  text.push_state_font(small);
  text.insert(0, std::string("ab"));
  text.set_font(1, 2, big);
  text.insert(2, image);
  const Font *vt_small = nullptr;
  const Font *vt_big = nullptr;
  Scripture converted = text;
  ASSERT_TRUE(threads.on_video([&] {
    converted.convert_fonts();
    vt_small = &manager.get_font(FONT_NAME, 11);
    vt_big = &manager.get_font(FONT_NAME, 18);
  }));
  EXPECT_EQ(vt_small, converted.get_font(0));
  EXPECT_EQ(vt_big, converted.get_font(1));
  EXPECT_EQ(nullptr, converted.get_font(2));
  EXPECT_NE(&small, vt_small);
}

} // namespace
} // namespace kiv::zarn
