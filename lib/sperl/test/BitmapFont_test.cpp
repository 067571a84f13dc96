#include "sperl/FontInterface.h"
#include "sperl/RenderingBufferInterface.h"
#include "sperl/TextFrame.h"
#include "PixelTestKit.h"

#include "test_support/AllocCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using sperl::AlphaRGB;
using sperl::Coord2D;
using sperl::Rect;

using sperl::test::MemBuffer;
using sperl::test::put32;
using sperl::test::unicolor_apic;

std::unique_ptr<sperl::FontInterface> read(const std::vector<std::uint8_t> &bytes) {
  return std::unique_ptr<sperl::FontInterface>(sperl::FontFactory::create_from_bytes(bytes.data(), bytes.size()));
}

// Codes 0 to 'A', each 10 pixels wide, 7 rows of the given coverage.
std::vector<std::uint8_t> wide_font(std::uint8_t coverage) {
  const int nbr = 'A' + 1;
  const int w = nbr * 10;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * 8, coverage);
  for (int x = 0; x < w; ++x) {
    pixels[static_cast<std::size_t>(7 * w + x)] = (x / 10) % 2 == 0 ? 0 : 255;
  }
  return unicolor_apic(w, 8, pixels);
}

TEST(BitmapFont, TheSeparatorRowCutsTheGlyphs) {
  const auto bytes = unicolor_apic(7, 2, {9, 9, 9, 9, 9, 9, 9, 0, 0, 0, 0, 255, 255, 0});
  auto font = read(bytes);
  ASSERT_NE(font, nullptr);
  const auto &chars = font->use_char_list();
  ASSERT_EQ(chars.size(), 3u);
  EXPECT_EQ(chars[0]._width, 4);
  EXPECT_EQ(chars[0]._start, 0);
  EXPECT_EQ(chars[1]._width, 2);
  EXPECT_EQ(chars[1]._start, 4);
  EXPECT_EQ(chars[2]._width, 1);
  EXPECT_EQ(chars[2]._start, 6);
  EXPECT_EQ(font->get_text_height(), 1);
}

int first_dark_column(MemBuffer &buf) {
  for (int x = 0; x < buf.get_size()._x; ++x) {
    if (buf.at(x, 0)._b != 255) {
      return x;
    }
  }
  return -1;
}

TEST(BitmapFont, JustificationPlacesTheLine) {
  const auto bytes = wide_font(255);
  auto font = read(bytes);
  ASSERT_NE(font, nullptr);
  sperl::TextFrame frame;
  frame.set_text("AAAA");
  frame.set_font_color(0);
  EXPECT_EQ(font->get_line_width(frame), 40);
  const std::pair<int, sperl::TextFrame::Justification> cases[] = {
      {0, sperl::TextFrame::Justification_LEFT},
      {30, sperl::TextFrame::Justification_CENTER},
      {60, sperl::TextFrame::Justification_RIGHT},
  };
  for (const auto &[start, just] : cases) {
    MemBuffer buf(128, 8);
    frame.set_size(Coord2D(100, 8));
    frame.set_justification(just);
    font->print(Rect(0, 0, 128, 8), buf, frame);
    EXPECT_EQ(first_dark_column(buf), start) << just;
  }
  MemBuffer buf(128, 8);
  frame.set_size(Coord2D(101, 8));
  frame.set_justification(sperl::TextFrame::Justification_CENTER);
  font->print(Rect(0, 0, 128, 8), buf, frame);
  EXPECT_EQ(first_dark_column(buf), 30);
}

TEST(BitmapFont, CoverageWeightsTheColour) {
  for (const auto &[coverage, expected] : {std::pair<int, int>{255, 0}, {128, 127}, {0, 255}}) {
    const auto bytes = wide_font(static_cast<std::uint8_t>(coverage));
    auto font = read(bytes);
    sperl::TextFrame frame;
    frame.set_text("A");
    frame.set_size(Coord2D(10, 7));
    frame.set_font_color(0x000000);
    MemBuffer buf(10, 7);
    font->print(Rect(0, 0, 10, 7), buf, frame);
    EXPECT_EQ(buf.at(3, 3)._r, expected) << coverage;
    EXPECT_EQ(buf.at(3, 3)._a, 9);
  }
}

TEST(BitmapFont, AFrameWiderThanTheTileIsCutAtItsEdges) {
  const auto bytes = wide_font(255);
  auto font = read(bytes);
  sperl::TextFrame frame;
  frame.set_text("AAAAAA");
  frame.set_size(Coord2D(60, 20));
  frame.set_font_color(0);
  // A 25-pixel tile from frame column 15: glyphs 1 (part), 2, 3 (part).
  MemBuffer buf(25, 30);
  font->print(Rect(15, 0, 40, 30), buf, frame);
  for (int x = 0; x < 25; ++x) {
    EXPECT_EQ(buf.at(x, 0)._b, 0) << x;
  }
  // 7 rows of text in a 20-pixel frame.
  EXPECT_EQ(buf.at(0, 6)._b, 0);
  EXPECT_EQ(buf.at(0, 7)._b, 255);
  // Far outside: nothing.
  MemBuffer other(10, 10);
  font->print(Rect(-1000, -1000, -990, -990), other, frame);
  font->print(Rect(2000000000, 0, 2000000010, 10), other, frame);
  EXPECT_EQ(other.at(0, 0)._b, 255);
}

TEST(BitmapFont, FontColoursAndOutlines) {
  sperl::TextFrame frame;
  frame.set_font_color(255, 128, 0);
  EXPECT_EQ(frame.get_font_color(), 0xFF8000u);

  sperl::OutlineRect outline;
  outline.set_color(AlphaRGB{1, 2, 3, 4});
  MemBuffer buf(128, 128);
  outline.draw(buf, Rect(0, 0, 10, 5));
  int nbr = 0;
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      const bool set = buf.at(x, y)._b == 1;
      const bool expected = ((y == 0 || y == 4) && x <= 9) || ((x == 0 || x == 9) && y <= 4);
      EXPECT_EQ(set, expected) << x << "," << y;
      nbr += set ? 1 : 0;
    }
  }
  EXPECT_EQ(nbr, 2 * 10 + 2 * 3);
  outline.draw(buf, Rect(-50, -50, 500, 500));
}

TEST(BitmapFont, AMulticolourFontDrawsItsPaletteByInverseAlpha) {
  // Kind 1, 8 bits: one 1-pixel glyph row over a separator row.
  std::vector<std::uint8_t> bytes(36 + 4 + 4);
  const std::int32_t header[9] = {-1, 36, 1, 8, 1, 2, 1, 40, 36};
  for (int i = 0; i < 9; ++i) {
    put32(bytes, static_cast<std::size_t>(i) * 4, header[i]);
  }
  const std::uint8_t palette[4] = {0, 0, 0, 0};
  std::memcpy(bytes.data() + 36, palette, 4);
  bytes[40] = 0;
  bytes[41] = 0;
  auto font = read(bytes);
  ASSERT_NE(font, nullptr);
  MemBuffer buf(1, 1);
  font->blit_char(Rect(0, 0, 1, 1), Coord2D(0, 0), buf, 0xFFFFFF);
  EXPECT_EQ(buf.at(0, 0)._g, 0);
  EXPECT_EQ(buf.at(0, 0)._a, 9);
}

TEST(BitmapFont, MalformedFontsGiveNothing) {
  auto good = unicolor_apic(2, 2, {1, 1, 0, 255});
  ASSERT_NE(read(good), nullptr);
  auto picture_kind = good;
  put32(picture_kind, 8, 0);
  EXPECT_EQ(read(picture_kind), nullptr);
  auto no_rows = good;
  put32(no_rows, 20, 0);
  EXPECT_EQ(read(no_rows), nullptr);
  auto too_big = good;
  put32(too_big, 16, 3000);
  EXPECT_EQ(read(too_big), nullptr);
  EXPECT_EQ(std::unique_ptr<sperl::FontInterface>(sperl::FontFactory::get_instance().create("no such font")), nullptr);
}

TEST(BitmapFont, PrintingAfterSetTextAllocatesNothing) {
  const auto bytes = wide_font(255);
  auto font = read(bytes);
  sperl::TextFrame frame;
  frame.set_size(Coord2D(100, 8));
  MemBuffer buf(128, 8);
  kiv::test::AllocCounter counter;
  frame.set_text("AA A");
  font->print(Rect(0, 0, 128, 8), buf, frame);
  frame.set_text("AAAAAAA");
  font->print(Rect(0, 0, 128, 8), buf, frame);
  EXPECT_EQ(counter.stop(), 0);
}

} // namespace
