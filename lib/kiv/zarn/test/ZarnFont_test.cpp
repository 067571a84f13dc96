#include "kiv/sys/ThreadMgr.h"
#include "kiv/zarn/DirectXEngine.h"
#include "kiv/zarn/Font.h"
#include "kiv/zarn/FontManager.h"
#include "kiv/zarn/test/FontRig.h"
#include "kiv/zarn/test/RenderRig.h"
#include "test_support/LogCapture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kiv::zarn {
namespace {

constexpr const char *FONT_NAME = "ArialUnicodeMS";

PixArgbLE pixel_of(const Image &image, unsigned int x, unsigned int y) {
  return image._data_ref->_buf_ptr[static_cast<size_t>(y) * image._scanline_width + x];
}

TEST(ZarnFont, OneNameAndSizeGivesOneFontPerThreadWithEqualMetrics) {
  test::FontThreads threads;
  auto &manager = FontManager::use_instance();
  const Font &ui_font = manager.get_font(FONT_NAME, 14);
  EXPECT_EQ(&ui_font, &manager.get_font(FONT_NAME, 14));
  EXPECT_EQ(&ui_font, &manager.get_font_for_thread(ui_font));
  EXPECT_TRUE(ui_font.has_face());
  EXPECT_GT(ui_font.get_ascent(), 0);
  EXPECT_GT(ui_font.get_descent(), 0);
  const Font *vt_font_ptr = nullptr;
  const Font *converted_ptr = nullptr;
  ASSERT_TRUE(threads.on_video([&] {
    vt_font_ptr = &manager.get_font(FONT_NAME, 14);
    converted_ptr = &manager.get_font_for_thread(ui_font);
  }));
  ASSERT_NE(nullptr, vt_font_ptr);
  EXPECT_NE(&ui_font, vt_font_ptr);
  EXPECT_EQ(vt_font_ptr, converted_ptr);
  EXPECT_NE(ui_font.get_thread_id(), vt_font_ptr->get_thread_id());
  EXPECT_EQ(ui_font.get_ascent(), vt_font_ptr->get_ascent());
  EXPECT_EQ(ui_font.get_descent(), vt_font_ptr->get_descent());
  EXPECT_EQ(ui_font.get_leading(), vt_font_ptr->get_leading());
  EXPECT_EQ(ui_font.get_underline_position(), vt_font_ptr->get_underline_position());
  EXPECT_EQ(ui_font.get_units_per_em(), vt_font_ptr->get_units_per_em());
  // Back on the user-input thread, the video font converts to ui_font.
  EXPECT_EQ(&ui_font, &manager.get_font_for_thread(*vt_font_ptr));
  EXPECT_EQ(2u, manager.get_nbr_fonts());
}

TEST(ZarnFont, ASizeOneFloatBitAwayIsANewFont) {
  test::FontThreads threads;
  auto &manager = FontManager::use_instance();
  const Font &font = manager.get_font(FONT_NAME, 11);
  const Font &next = manager.get_font(FONT_NAME, std::nextafter(11.0f, 12.0f));
  EXPECT_NE(&font, &next);
  EXPECT_EQ(std::nextafter(11.0f, 12.0f), next.get_size());
}

TEST(ZarnFont, StrikethroughFollowsTheAscentAndTheUnderline) {
  test::FontThreads threads;
  const Font &font = FontManager::use_instance().get_font(FONT_NAME, 12);
  EXPECT_GT(font.get_ascent(), 0);
  EXPECT_FLOAT_EQ(0.3f * font.get_ascent(), font.get_strikethrough_position());
  EXPECT_GT(font.get_underline_thickness(), 0);
  EXPECT_EQ(font.get_underline_thickness(), font.get_strikethrough_thickness());
  EXPECT_LT(font.get_underline_position(), 0);
  EXPECT_EQ(2048u, font.get_units_per_em());
}

TEST(ZarnFont, ABadNameOrSizeGivesAFontWithoutFaceAndOneErrorLine) {
  test::FontThreads threads;
  auto &manager = FontManager::use_instance();
  struct Case {
    const char *_name;
    float _size;
  };
  for (const Case &c : {Case{"NoSuchFont", 12}, Case{FONT_NAME, 0}, Case{FONT_NAME, -3},
                        Case{FONT_NAME, std::nanf("")}, Case{FONT_NAME, INFINITY}}) {
    kiv::test::LogCapture log;
    const Font &font = manager.get_font(c._name, c._size);
    EXPECT_FALSE(font.has_face()) << c._name << " " << c._size;
    EXPECT_EQ(0u, font.get_gid('A'));
    EXPECT_EQ(0, font.get_ascent());
    EXPECT_EQ(0, font.get_descent());
    EXPECT_EQ(1u, log.lines().size()) << c._name << " " << c._size;
    EXPECT_TRUE(log.contains(std::string("Font::init(): Cannot open font ") + c._name));
  }
  // A NaN size never stands for a finite one.
  EXPECT_TRUE(manager.get_font(FONT_NAME, 12).has_face());
}

TEST(ZarnFont, AThirdThreadIsRefused) {
  test::FontThreads threads;
  std::string what_font;
  std::string what_library;
  std::thread third([&] {
    try {
      FontManager::use_instance().get_font(FONT_NAME, 12);
    } catch (const std::runtime_error &e) {
      what_font = e.what();
    }
    try {
      FTLibrary::use_instance().get();
    } catch (const std::runtime_error &e) {
      what_library = e.what();
    }
  });
  third.join();
  EXPECT_EQ(0u, what_font.find("FontManager::get_font():"));
  EXPECT_EQ(0u, what_library.find("FTLibrary::get():"));
}

TEST(ZarnFont, GlyphIndicesComeFromTheUnicodeMap) {
  test::FontThreads threads;
  const Font &font = FontManager::use_instance().get_font(FONT_NAME, 12);
  EXPECT_NE(0u, font.get_gid('A'));
  EXPECT_NE(font.get_gid('A'), font.get_gid('B'));
  // Not in DejaVu Sans, and no code points at all.
  EXPECT_EQ(0u, font.get_gid(0x4E00));
  EXPECT_EQ(0u, font.get_gid(-1));
  EXPECT_EQ(0u, font.get_gid(0x110000));
}

TEST(ZarnFont, HasFeatureFollowsThePlaceInTheWord) {
  const std::uint32_t liga = make_tag('l', 'i', 'g', 'a');
  const std::uint32_t init = make_tag('i', 'n', 'i', 't');
  const std::uint32_t medi = make_tag('m', 'e', 'd', 'i');
  const std::uint32_t fina = make_tag('f', 'i', 'n', 'a');
  const std::uint32_t isol = make_tag('i', 's', 'o', 'l');
  const std::uint32_t kern = make_tag('k', 'e', 'r', 'n');
  struct Case {
    bool _initial;
    bool _final;
    bool _init;
    bool _medi;
    bool _fina;
    bool _isol;
  };
  for (const Case &c : {Case{false, false, false, true, false, false}, Case{true, false, true, false, false, false},
                        Case{false, true, false, false, true, false}, Case{true, true, false, false, false, true}}) {
    Glyph glyph;
    glyph._initial_flag = c._initial;
    glyph._final_flag = c._final;
    EXPECT_TRUE(glyph.has_feature(liga));
    EXPECT_EQ(c._init, glyph.has_feature(init)) << c._initial << c._final;
    EXPECT_EQ(c._medi, glyph.has_feature(medi)) << c._initial << c._final;
    EXPECT_EQ(c._fina, glyph.has_feature(fina)) << c._initial << c._final;
    EXPECT_EQ(c._isol, glyph.has_feature(isol)) << c._initial << c._final;
    EXPECT_FALSE(glyph.has_feature(kern));
  }
}

TEST(ZarnFont, ADefaultGlyphHasNoIndexAndNoCharacter) {
  Glyph glyph;
  EXPECT_EQ(0, glyph._gid);
  EXPECT_EQ(0xFFFFFFFFu, glyph._scripture_index);
  EXPECT_FALSE(glyph._direction || glyph._separator_categ_class_flag || glyph._ligature_flag ||
               glyph._initial_flag || glyph._final_flag);
  EXPECT_EQ(0, glyph._width);
  EXPECT_EQ(0, glyph._x);
  EXPECT_EQ(0, glyph._y);
}

// Coverage drawing, on buffers of 4 x 3 pixels with a scanline of 5.
TEST(ZarnFont, CoverageKeepsTheLargerValueInEveryByte) {
  std::vector<PixArgbLE> buf(15, PixArgbLE(0, 0, 0, 0));
  const std::uint8_t first[] = {10, 200, 30, 40};
  const std::uint8_t second[] = {100, 50};
  Font::draw_coverage(buf.data(), 4, 5, 3, first, 4, 4, 1, false, 0, 1);
  Font::draw_coverage(buf.data(), 4, 5, 3, second, 2, 2, 1, false, 0, 1);
  const std::uint8_t expected[] = {100, 200, 30, 40};
  for (int x = 0; x < 4; ++x) {
    const PixArgbLE pix = buf[5 + x];
    EXPECT_EQ(PixArgbLE(expected[x], expected[x], expected[x], expected[x]), pix) << x;
  }
  EXPECT_EQ(0u, buf[0].word());
  EXPECT_EQ(0u, buf[10].word());
}

TEST(ZarnFont, AOneBitBitmapGivesFullOrNoCoverage) {
  std::vector<PixArgbLE> buf(15, PixArgbLE(0, 0, 0, 0));
  // Two rows of 4 pixels: 1010 and 0110, most significant bit first.
  const std::uint8_t bits[] = {0xA0, 0x60};
  Font::draw_coverage(buf.data(), 4, 5, 3, bits, 1, 4, 2, true, 0, 0);
  const int expected[2][4] = {{255, 0, 255, 0}, {0, 255, 255, 0}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(static_cast<std::uint32_t>(expected[y][x]) * 0x01010101u, buf[y * 5 + x].word()) << x << "," << y;
    }
  }
}

TEST(ZarnFont, ABitmapThatDoesNotFitIsNotDrawnAtAll) {
  const std::uint8_t row[] = {255, 255, 255};
  struct Case {
    int _x0;
    int _y0;
    unsigned int _rows;
  };
  for (const Case &c : {Case{-1, 0, 1}, Case{0, -1, 1}, Case{2, 0, 1}, Case{0, 3, 1}, Case{0, 2, 2}, Case{0, 0, 0}}) {
    std::vector<PixArgbLE> buf(15, PixArgbLE(0, 0, 0, 0));
    Font::draw_coverage(buf.data(), 4, 5, 3, row, 0, 3, c._rows, false, c._x0, c._y0);
    for (const PixArgbLE &pix : buf) {
      EXPECT_EQ(0u, pix.word()) << c._x0 << "," << c._y0;
    }
  }
  // Rows stored upwards: the first row drawn is the last in memory.
  std::vector<PixArgbLE> buf(15, PixArgbLE(0, 0, 0, 0));
  const std::uint8_t two_rows[] = {1, 2};
  Font::draw_coverage(buf.data(), 4, 5, 3, two_rows, -1, 1, 2, false, 0, 0);
  EXPECT_EQ(0x02020202u, buf[0].word());
  EXPECT_EQ(0x01010101u, buf[5].word());
}

// The video thread's engine on a recording device, with masks made there.
class MaskRig {
public:
  MaskRig() : _rig(test::soft_caps()) {}
  test::RecordingRig _rig;
  MemoryPresenter _window{16, 16};
  std::unique_ptr<DirectXEngine> _engine_aptr;
};

TEST(ZarnFont, MasksAreWhiteCoverageMadeOncePerEngine) {
  test::FontThreads threads;
  MaskRig mask;
  ASSERT_TRUE(threads.on_video([&] {
    mask._engine_aptr = std::make_unique<DirectXEngine>(mask._window);
    RecordingDevice *device_ptr = mask._rig.system().get_last_device();
    ASSERT_NE(nullptr, device_ptr);
    const Font &font = FontManager::use_instance().get_font(FONT_NAME, 24);
    const auto &glyphs = font.get_glyphs(*mask._engine_aptr);
    EXPECT_EQ(&glyphs, &font.get_glyphs(*mask._engine_aptr));
    device_ptr->clear_calls();
    kiv::zarw::Point offset;
    const Image &image = glyphs.get_glyph_mask(offset, font.get_gid('A'));
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(1, device_ptr->count("CreateTexture"));
    // The ink box of "A" sits on the baseline, above it.
    EXPECT_LT(offset._y, 0);
    EXPECT_GT(image._width, 0u);
    EXPECT_GT(image._height, 0u);
    EXPECT_EQ(FilterMode_NEAREST, image._filter_mode);
    unsigned int nbr_inked = 0;
    for (unsigned int y = 0; y < image._tex_height; ++y) {
      for (unsigned int x = 0; x < image._scanline_width; ++x) {
        const PixArgbLE pix = pixel_of(image, x, y);
        EXPECT_TRUE(pix._a == pix._r && pix._a == pix._g && pix._a == pix._b) << x << "," << y;
        nbr_inked += pix._a > 0 ? 1 : 0;
      }
    }
    EXPECT_GT(nbr_inked, 10u);
    // A second request renders nothing and makes no texture.
    kiv::zarw::Point again;
    EXPECT_EQ(image, glyphs.get_glyph_mask(again, font.get_gid('A')));
    EXPECT_EQ(offset._x, again._x);
    EXPECT_EQ(offset._y, again._y);
    EXPECT_EQ(1, device_ptr->count("CreateTexture"));
    // Released for the engine, the mask is rendered again there.
    FontManager::use_instance().release(*mask._engine_aptr);
    EXPECT_EQ(1, device_ptr->count("ReleaseTexture"));
    const Image &redone = font.get_glyphs(*mask._engine_aptr).get_glyph_mask(again, font.get_gid('A'));
    EXPECT_FALSE(redone.empty());
    EXPECT_EQ(2, device_ptr->count("CreateTexture"));
  }));
  ASSERT_TRUE(threads.on_video([&] {
    FontManager::use_instance().release_all();
    mask._engine_aptr.reset();
  }));
}

// The mask as made from two loads of the glyph: its ink box from a plain
// load, its bitmap from a rendering one. The font's single load must give
// the same box and pixels.
struct TwoLoadMask {
  bool _box_flag = false;
  kiv::zarw::Point _offset;
  unsigned int _width = 0;
  unsigned int _height = 0;
  std::vector<PixArgbLE> _buf;
};

TwoLoadMask make_two_load_mask(FT_Face face, std::uint32_t gid, unsigned int scanline_width, unsigned int tex_height) {
  TwoLoadMask mask;
  if (FT_Load_Glyph(face, gid, FT_LOAD_TARGET_LIGHT) != 0) {
    return mask;
  }
  const FT_Glyph_Metrics &m = face->glyph->metrics;
  mask._box_flag = true;
  mask._offset = kiv::zarw::Point(static_cast<float>(m.horiBearingX) / 64.0f,
                                  -static_cast<float>(m.horiBearingY) / 64.0f);
  mask._width = static_cast<unsigned int>(static_cast<float>(m.width) / 64.0f);
  mask._height = static_cast<unsigned int>(static_cast<float>(m.height) / 64.0f);
  mask._buf.assign(static_cast<size_t>(scanline_width) * tex_height, PixArgbLE(0, 0, 0, 0));
  if (gid == 0 || FT_Load_Glyph(face, gid, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
    return mask;
  }
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap &bitmap = slot->bitmap;
  const bool mono_flag = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
  if (!mono_flag && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
    return mask;
  }
  Font::draw_coverage(mask._buf.data(), mask._width, scanline_width, tex_height, bitmap.buffer, bitmap.pitch,
                      bitmap.width, bitmap.rows, mono_flag,
                      static_cast<int>(-mask._offset._x) + slot->bitmap_left,
                      static_cast<int>(-mask._offset._y) - slot->bitmap_top);
  return mask;
}

TEST(ZarnFont, OneLoadPerMaskGivesTheMaskOfSeparateMetricsAndRenderLoads) {
  test::FontThreads threads;
  MaskRig mask;
  ASSERT_TRUE(threads.on_video([&] {
    mask._engine_aptr = std::make_unique<DirectXEngine>(mask._window);
    const auto data = test::load_embedded_font();
    ASSERT_FALSE(data.empty());
    for (const float size : {7.0f, 12.0f, 24.0f, 40.5f}) {
      const Font &font = FontManager::use_instance().get_font(FONT_NAME, size);
      FT_Face face = nullptr;
      ASSERT_EQ(0, FT_New_Memory_Face(FTLibrary::use_instance().get(), data.data(),
                                      static_cast<FT_Long>(data.size()), 0, &face));
      ASSERT_EQ(0, FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size * 64.0f), 72, 72));
      FT_Select_Charmap(face, FT_ENCODING_UNICODE);
      // Latin with descenders and ligatures, accents, Cyrillic, Greek, Arabic,
      // Hebrew, symbols, a space, a character the font lacks, glyph 0.
      const std::vector<std::int32_t> cp_list = {'A', 'g', 'Q', '@', 'j', 'W', '|', '_', '.', ' ', 0xE9, 0x416,
                                                 0x3A9, 0x628, 0xFEDF, 0x5D0, 0x2192, 0x263A, 0xFB01, 0x4E2D};
      std::vector<std::uint32_t> gid_list = {0};
      for (std::int32_t cp : cp_list) {
        gid_list.push_back(font.get_gid(cp));
      }
      const auto &glyphs = font.get_glyphs(*mask._engine_aptr);
      for (std::uint32_t gid : gid_list) {
        SCOPED_TRACE(testing::Message() << "size " << size << ", glyph " << gid);
        kiv::zarw::Point offset;
        const Image &image = glyphs.get_glyph_mask(offset, gid);
        const TwoLoadMask expected = make_two_load_mask(face, gid, image._scanline_width, image._tex_height);
        ASSERT_TRUE(expected._box_flag);
        EXPECT_EQ(expected._width, image._width);
        EXPECT_EQ(expected._height, image._height);
        EXPECT_EQ(expected._offset._x, offset._x);
        EXPECT_EQ(expected._offset._y, offset._y);
        if (image._width == 0 || image._height == 0) {
          continue;
        }
        ASSERT_NE(nullptr, image._data_ref);
        size_t nbr_diff = 0;
        for (unsigned int y = 0; y < image._tex_height; ++y) {
          for (unsigned int x = 0; x < image._scanline_width; ++x) {
            nbr_diff += pixel_of(image, x, y).word() != expected._buf[static_cast<size_t>(y) * image._scanline_width + x].word();
          }
        }
        EXPECT_EQ(0u, nbr_diff);
      }
      FT_Done_Face(face);
    }
    FontManager::use_instance().release_all();
    mask._engine_aptr.reset();
  }));
}

TEST(ZarnFont, TheMissingGlyphGivesATransparentMask) {
  test::FontThreads threads;
  MaskRig mask;
  ASSERT_TRUE(threads.on_video([&] {
    mask._engine_aptr = std::make_unique<DirectXEngine>(mask._window);
    const Font &font = FontManager::use_instance().get_font(FONT_NAME, 24);
    kiv::zarw::Point offset;
    const Image &image = font.get_glyphs(*mask._engine_aptr).get_glyph_mask(offset, 0);
    if (!image.empty()) {
      for (unsigned int y = 0; y < image._tex_height; ++y) {
        for (unsigned int x = 0; x < image._scanline_width; ++x) {
          EXPECT_EQ(0u, pixel_of(image, x, y).word()) << x << "," << y;
        }
      }
    }
    // A space has no ink: no texture at all.
    const Image &space = font.get_glyphs(*mask._engine_aptr).get_glyph_mask(offset, font.get_gid(' '));
    EXPECT_TRUE(space.empty());
    FontManager::use_instance().release_all();
    mask._engine_aptr.reset();
  }));
}

TEST(ZarnFont, ReleaseAllLeavesNoFont) {
  test::FontThreads threads;
  auto &manager = FontManager::use_instance();
  manager.get_font(FONT_NAME, 12);
  ASSERT_TRUE(threads.on_video([&] { manager.get_font(FONT_NAME, 12); }));
  EXPECT_EQ(2u, manager.get_nbr_fonts());
  ASSERT_TRUE(threads.on_video([&] { manager.release_all(); }));
  EXPECT_EQ(0u, manager.get_nbr_fonts());
}

} // namespace
} // namespace kiv::zarn
