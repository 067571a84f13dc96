#include "sperl_apic/PngToApic.h"

#include "sperl/ApicFormat.h"
#include "sperl/FontInterface.h"
#include "sperl/PicDataFactory.h"
#include "sperl/PicDataInterface.h"
#include "sperl/Rect.h"

#include "../../sperl/test/PixelTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using sperl::AlphaRGB;
using sperl::PngToApic;
using sperl::test::MemBuffer;
using sperl::test::same;

const std::string DIR = KIV_SPERL_APIC_SKIN_DIR;

std::vector<std::uint8_t> convert_ok(const std::string &file, PngToApic::Mode mode) {
  std::vector<std::uint8_t> apic;
  std::string err_txt;
  EXPECT_TRUE(PngToApic::convert(DIR + "/" + file, mode, apic, err_txt)) << err_txt;
  return apic;
}

sperl::ApicHeader header_of(const std::vector<std::uint8_t> &apic) {
  sperl::ApicHeader header;
  EXPECT_TRUE(header.read(apic.data(), apic.size()));
  return header;
}

// Draws the whole picture over white.
std::unique_ptr<MemBuffer> draw(const std::vector<std::uint8_t> &apic) {
  std::unique_ptr<sperl::PicDataInterface> pic(sperl::PicDataFactory::create_from_bytes(apic.data(), apic.size()));
  EXPECT_NE(pic, nullptr);
  const sperl::Coord2D size = pic != nullptr ? pic->get_size() : sperl::Coord2D(1, 1);
  auto buf = std::make_unique<MemBuffer>(size._x, size._y, AlphaRGB{255, 255, 255, 255});
  if (pic != nullptr) {
    const sperl::Rect all(0, 0, size._x, size._y);
    pic->blit(all, *buf, all);
  }
  return buf;
}

// The colours make_test_skin.py paints, as blue, green, red.
AlphaRGB bkg_colour(int x, int y) {
  const int i = ((x / 20) + (y / 20) * 15) % 150;
  return AlphaRGB{static_cast<std::uint8_t>((i * 13 + 40) % 256), static_cast<std::uint8_t>((i * 91) % 256),
                  static_cast<std::uint8_t>((i * 37) % 256), 255};
}

TEST(ApicPictureFromPng, APalettePngBecomesAnOpaque8BitPictureOfTheSameColours) {
  const auto apic = convert_ok("bkg.png", PngToApic::Mode_PALETTE);
  const sperl::ApicHeader header = header_of(apic);
  EXPECT_EQ(header._kind, sperl::ApicHeader::Kind_OPAQUE);
  EXPECT_EQ(header._bits, 8);
  EXPECT_EQ(header._width, 300);
  EXPECT_EQ(header._height, 200);
  EXPECT_EQ(header._palette_count, 150);
  // Palette at 36, pixels right after it, as the shipped files lay them out.
  EXPECT_EQ(header._palette_ptr, apic.data() + 36);
  EXPECT_EQ(header._pixel_ptr, apic.data() + 36 + 150 * 4);
  EXPECT_EQ(apic.size(), 36u + 150 * 4 + 300 * 200);
  const auto buf_ptr = draw(apic);
  MemBuffer &buf = *buf_ptr;
  int nbr_wrong = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 300; ++x) {
      nbr_wrong += same(buf.at(x, y), bkg_colour(x, y)) ? 0 : 1;
    }
  }
  EXPECT_EQ(nbr_wrong, 0);
}

TEST(ApicPictureFromPng, AnRgbPngBecomesAnOpaque32BitPictureWithAFullFourthByte) {
  const auto apic = convert_ok("panel.png", PngToApic::Mode_RGB);
  const sperl::ApicHeader header = header_of(apic);
  EXPECT_EQ(header._kind, sperl::ApicHeader::Kind_OPAQUE);
  EXPECT_EQ(header._bits, 24);
  EXPECT_EQ(header._palette_count, 0);
  EXPECT_EQ(apic.size(), 36u + 120 * 60 * 4);
  const auto buf_ptr = draw(apic);
  MemBuffer &buf = *buf_ptr;
  int nbr_wrong = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 120; ++x) {
      const AlphaRGB want{static_cast<std::uint8_t>((x + y) % 256), static_cast<std::uint8_t>(y * 4),
                          static_cast<std::uint8_t>(x * 2), 255};
      nbr_wrong += same(buf.at(x, y), want) ? 0 : 1;
    }
  }
  EXPECT_EQ(nbr_wrong, 0);
}

TEST(ApicPictureFromPng, AnRgbaPngKeepsItsAlphaInTheFourthByte) {
  const auto apic = convert_ok("knob.png", PngToApic::Mode_RGB_ALPHA);
  const sperl::ApicHeader header = header_of(apic);
  EXPECT_EQ(header._kind, sperl::ApicHeader::Kind_ALPHA);
  EXPECT_EQ(header._bits, 24);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      const double d = std::hypot(x - 19.5, y - 19.5);
      const int a = std::max(0, std::min(255, static_cast<int>((18.0 - d) * 128 + 128)));
      const int shade = std::max(0, std::min(255, 230 - static_cast<int>(d * 6)));
      const std::uint8_t *p = header._pixel_ptr + (y * 40 + x) * 4;
      ASSERT_EQ(p[0], 60) << x << "," << y;
      ASSERT_EQ(p[1], shade / 2);
      ASSERT_EQ(p[2], shade);
      ASSERT_EQ(p[3], a);
    }
  }
  // Drawn: the clear corner leaves white, the opaque centre is copied.
  const auto buf_ptr = draw(apic);
  MemBuffer &buf = *buf_ptr;
  EXPECT_TRUE(same(buf.at(0, 0), AlphaRGB{255, 255, 255, 255}));
  const int shade = 230 - static_cast<int>(std::hypot(0.5, 0.5) * 6);
  EXPECT_TRUE(same(buf.at(20, 20), AlphaRGB{60, static_cast<std::uint8_t>(shade / 2),
                                            static_cast<std::uint8_t>(shade), 255}));
}

TEST(ApicPictureFromPng, APalettePngWithTransparencyBecomesAnAlpha8BitPicture) {
  const auto apic = convert_ok("spot.png", PngToApic::Mode_PALETTE_ALPHA);
  const sperl::ApicHeader header = header_of(apic);
  EXPECT_EQ(header._kind, sperl::ApicHeader::Kind_ALPHA);
  EXPECT_EQ(header._bits, 8);
  EXPECT_EQ(header._palette_count, 3);
  EXPECT_EQ(apic.size(), 36u + 3 * 4 + 8 * 8 * 2);
  // Corner: clear; centre: opaque; ring: half.
  const auto alpha_at = [&](int x, int y) { return header._pixel_ptr[(y * 8 + x) * 2 + 1]; };
  EXPECT_EQ(alpha_at(0, 0), 0);
  EXPECT_EQ(alpha_at(3, 3), 255);
  EXPECT_EQ(alpha_at(1, 3), 128);
  const auto buf_ptr = draw(apic);
  MemBuffer &buf = *buf_ptr;
  EXPECT_TRUE(same(buf.at(0, 0), AlphaRGB{255, 255, 255, 255}));
  EXPECT_TRUE(same(buf.at(3, 3), AlphaRGB{250, 250, 250, 255}));
  // (0, 200, 255) half over white: 255 + ((0 - 255) * 128 >> 8) = 127 for blue.
  EXPECT_TRUE(same(buf.at(1, 3), AlphaRGB{127, 227, 255, 255}));
}

TEST(ApicPictureFromPng, AGreyPngBecomesAFontWhoseBottomRowSeparatesTheGlyphs) {
  const auto apic = convert_ok("font.png", PngToApic::Mode_FONT);
  const sperl::ApicHeader header = header_of(apic);
  EXPECT_EQ(header._kind, sperl::ApicHeader::Kind_FONT);
  EXPECT_EQ(header._bits, 0);
  std::unique_ptr<sperl::FontInterface> font(sperl::FontFactory::create_from_bytes(apic.data(), apic.size()));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->get_text_height(), 7);
  const auto &glyphs = font->use_char_list();
  ASSERT_EQ(glyphs.size(), 128u);
  EXPECT_EQ(glyphs[31]._width, 1);
  EXPECT_EQ(glyphs[31]._start, 31);
  EXPECT_EQ(glyphs['A']._width, 5);
  EXPECT_EQ(glyphs['A']._start, 32 + ('A' - 32) * 5);
  // Dark ink is full coverage: white in the PNG is none.
  EXPECT_EQ(header._pixel_ptr[0], 0);
}

TEST(ApicPictureFromPng, BadInputIsRefusedWithAReason) {
  struct Case {
    std::string file;
    PngToApic::Mode mode;
    std::string reason;
  };
  const Case cases[] = {
      {"panel.png", PngToApic::Mode_PALETTE, "more than 256 colours"},
      {"panel.png", PngToApic::Mode_PALETTE_ALPHA, "more than 256 colours"},
      {"no_such.png", PngToApic::Mode_RGB, "cannot open"},
      {"make_test_skin.py", PngToApic::Mode_RGB, "not a readable PNG"},
  };
  for (const Case &c : cases) {
    std::vector<std::uint8_t> apic{1, 2, 3};
    std::string err_txt;
    EXPECT_FALSE(PngToApic::convert(DIR + "/" + c.file, c.mode, apic, err_txt)) << c.file;
    EXPECT_NE(err_txt.find(c.reason), std::string::npos) << err_txt;
  }
  std::vector<std::uint8_t> apic;
  std::string err_txt;
  EXPECT_FALSE(PngToApic::convert(nullptr, 0, PngToApic::Mode_RGB, apic, err_txt));
  EXPECT_TRUE(apic.empty());
}

TEST(ApicPictureFromPng, ModesAreReadByTheirNames) {
  PngToApic::Mode mode = PngToApic::Mode_RGB;
  EXPECT_TRUE(PngToApic::parse_mode("palette_alpha", mode));
  EXPECT_EQ(mode, PngToApic::Mode_PALETTE_ALPHA);
  EXPECT_TRUE(PngToApic::parse_mode("font", mode));
  EXPECT_EQ(mode, PngToApic::Mode_FONT);
  EXPECT_FALSE(PngToApic::parse_mode("Font", mode));
  EXPECT_FALSE(PngToApic::parse_mode("", mode));
  EXPECT_EQ(mode, PngToApic::Mode_FONT);
}

} // namespace
