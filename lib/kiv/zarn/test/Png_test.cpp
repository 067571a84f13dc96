#include "kiv/zarn/ImageLoader.h"
#include "kiv/zarn/Png.h"

#include "kiv/sys/ResourceLoader.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kiv::zarn {
namespace {

// A 1 x 1 RGBA PNG of (r 10, g 20, b 30, a 255), as a compiled resource.
const std::uint8_t k_red_dot_png[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
    0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9c, 0x63, 0xe0, 0x12, 0x91, 0xfb, 0x0f, 0x00, 0x01, 0xa4, 0x01, 0x3c, 0x93, 0x8b,
    0x0e, 0xb7, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
const kiv::sys::ResourceLoader::Entry k_entries[] = {
    {"KIV.TEST.PNG.DOT.PNG", k_red_dot_png, sizeof(k_red_dot_png)}};
const kiv::sys::ResourceLoader::Table k_table(k_entries, 1);

struct Spec {
  unsigned width = 1;
  unsigned height = 1;
  int bit_depth = 8;
  int color_type = PNG_COLOR_TYPE_RGB;
  std::vector<png_color> palette;
  std::vector<png_byte> trns;
};

void append_cb(png_structp png, png_bytep data, png_size_t length) {
  auto *out = static_cast<std::vector<std::uint8_t> *>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Encodes raw rows with libpng's own writer (no transforms).
std::vector<std::uint8_t> encode(const Spec &spec, std::vector<std::uint8_t> raw) {
  std::vector<std::uint8_t> out;
  std::vector<png_bytep> rows(spec.height);
  const size_t stride = raw.size() / spec.height;
  for (unsigned y = 0; y < spec.height; ++y) {
    rows[y] = raw.data() + y * stride;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "encoding failed";
    return {};
  }
  png_set_write_fn(png, &out, &append_cb, nullptr);
  png_set_IHDR(png, info, spec.width, spec.height, spec.bit_depth, spec.color_type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!spec.palette.empty()) {
    png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
  }
  if (!spec.trns.empty()) {
    png_set_tRNS(png, info, spec.trns.data(), static_cast<int>(spec.trns.size()), nullptr);
  }
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

void write_file(const std::string &path, const std::vector<std::uint8_t> &bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(ZarnPng, EightBitRgbLoadsOpaque) {
  Spec spec;
  spec.width = 2;
  const auto bytes = encode(spec, {1, 2, 3, 200, 100, 50});
  Bitmap b;
  ASSERT_TRUE(PngLoader::read_png(b, bytes));
  ASSERT_EQ(b.get_width(), 2u);
  EXPECT_EQ(b[0], PixArgbLE(255, 1, 2, 3));
  EXPECT_EQ(b[1], PixArgbLE(255, 200, 100, 50));
}

TEST(ZarnPng, GreyWithAlphaLoadsAsEqualChannels) {
  Spec spec;
  spec.color_type = PNG_COLOR_TYPE_GRAY_ALPHA;
  spec.width = 2;
  const auto bytes = encode(spec, {90, 128, 7, 255});
  Bitmap b;
  ASSERT_TRUE(PngLoader::read_png(b, bytes));
  EXPECT_EQ(b[0], PixArgbLE(128, 90, 90, 90));
  EXPECT_EQ(b[1], PixArgbLE(255, 7, 7, 7));
}

TEST(ZarnPng, PaletteWithTransparencyKeepsItsAlpha) {
  Spec spec;
  spec.color_type = PNG_COLOR_TYPE_PALETTE;
  spec.width = 2;
  spec.palette = {{255, 0, 0}, {0, 0, 255}};
  spec.trns = {40};
  const auto bytes = encode(spec, {0, 1});
  Bitmap b;
  ASSERT_TRUE(PngLoader::read_png(b, bytes));
  EXPECT_EQ(b[0], PixArgbLE(40, 255, 0, 0));
  EXPECT_EQ(b[1], PixArgbLE(255, 0, 0, 255));
}

TEST(ZarnPng, SixteenBitChannelsComeDownToEight) {
  Spec spec;
  spec.bit_depth = 16;
  spec.color_type = PNG_COLOR_TYPE_RGB_ALPHA;
  const auto bytes = encode(spec, {0xAB, 0x12, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0x80});
  Bitmap b;
  ASSERT_TRUE(PngLoader::read_png(b, bytes));
  EXPECT_EQ(b[0], PixArgbLE(0x80, 0xAB, 0x00, 0xFF));
}

TEST(ZarnPng, ThePremultiplyFlagPremultipliesAfterDecoding) {
  Spec spec;
  spec.color_type = PNG_COLOR_TYPE_RGB_ALPHA;
  const auto bytes = encode(spec, {255, 255, 255, 128});
  Bitmap straight;
  Bitmap premultiplied;
  ASSERT_TRUE(ImageLoader::use_instance().load(straight, bytes.data(), bytes.size(), false));
  ASSERT_TRUE(ImageLoader::use_instance().load(premultiplied, bytes.data(), bytes.size(), true));
  EXPECT_EQ(straight[0], PixArgbLE(128, 255, 255, 255));
  EXPECT_EQ(premultiplied[0], PixArgbLE(128, 127, 127, 127));
}

TEST(ZarnPng, TruncatedBytesAreADecodingError) {
  Spec spec;
  spec.width = 8;
  spec.height = 8;
  const auto whole = encode(spec, std::vector<std::uint8_t>(8 * 8 * 3, 77));
  for (size_t cut : {size_t(5), size_t(8), size_t(30), whole.size() - 13, whole.size() - 1}) {
    kiv::test::LogCapture capture;
    testing::internal::CaptureStderr();
    Bitmap b;
    EXPECT_FALSE(PngLoader::read_png(b, whole.data(), cut)) << cut;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(capture.contains("PngLoader::read_png(): decoding error.")) << cut;
    ASSERT_FALSE(capture.lines().empty());
    EXPECT_EQ(capture.lines()[0].level, 2);
    if (cut == 5) {
      EXPECT_NE(err.find("Read Error !"), std::string::npos) << err;
    }
  }
}

TEST(ZarnPng, BadBytesAreRefused) {
  Bitmap b;
  EXPECT_FALSE(PngLoader::read_png(b, std::vector<std::uint8_t>()));
  EXPECT_FALSE(PngLoader::read_png(b, nullptr, 0));
  const std::vector<std::uint8_t> wrong = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};
  EXPECT_FALSE(PngLoader::read_png(b, wrong));
  // Corrupt image data behind a valid header.
  Spec spec;
  spec.width = 4;
  auto bytes = encode(spec, std::vector<std::uint8_t>(12, 5));
  for (size_t i = 41; i < bytes.size() - 12; ++i) {
    bytes[i] ^= 0x5A;
  }
  testing::internal::CaptureStderr();
  EXPECT_FALSE(PngLoader::read_png(b, bytes));
  testing::internal::GetCapturedStderr();
}

TEST(ZarnPng, AnOversizedHeaderIsRefusedBeforeAllocation) {
  // Patch a valid header to 100000 x 100000 (and its CRC).
  Spec spec;
  auto bytes = encode(spec, {1, 2, 3});
  const std::uint32_t big = 100000;
  for (int k = 0; k < 2; ++k) {
    for (int i = 0; i < 4; ++i) {
      bytes[16 + k * 4 + i] = static_cast<std::uint8_t>(big >> (24 - 8 * i));
    }
  }
  const std::uint32_t crc = static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), &bytes[12], 17));
  for (int i = 0; i < 4; ++i) {
    bytes[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  }
  testing::internal::CaptureStderr();
  Bitmap b;
  EXPECT_FALSE(PngLoader::read_png(b, bytes));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(b.size(), 0u);
}

TEST(ZarnPng, FilesLoadAndShortFilesFail) {
  kiv::test::TempDir dir;
  Spec spec;
  write_file(dir / "ok.png", encode(spec, {9, 8, 7}));
  write_file(dir / "short.png", {0x89, 'P', 'N', 'G'});
  Bitmap b;
  ASSERT_TRUE(PngLoader::read_png(b, dir / "ok.png"));
  EXPECT_EQ(b[0], PixArgbLE(255, 9, 8, 7));
  EXPECT_FALSE(PngLoader::read_png(b, dir / "short.png"));
  EXPECT_FALSE(PngLoader::read_png(b, dir / "missing.png"));
}

TEST(ZarnPng, WritePngKeepsTheRawByteOrder) {
  Bitmap b;
  b.resize(2, 2);
  for (unsigned i = 0; i < 4; ++i) {
    b[i] = PixArgbLE(255, 200, 100, static_cast<int>(i * 10));
  }
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(PngWriter::write_png(bytes, b));
  ASSERT_GE(bytes.size(), 8u);
  EXPECT_EQ(png_sig_cmp(bytes.data(), 0, 8), 0);
  Bitmap back;
  ASSERT_TRUE(PngLoader::read_png(back, bytes));
  ASSERT_EQ(back.get_width(), 2u);
  ASSERT_EQ(back.get_height(), 2u);
  // Red and blue come back exchanged...
  EXPECT_EQ(back[3], PixArgbLE(255, 30, 100, 200));
  // ...unless the caller exchanged them first.
  Bitmap swapped = b;
  for (unsigned i = 0; i < 4; ++i) {
    std::swap(swapped[i]._r, swapped[i]._b);
  }
  bytes.clear();
  ASSERT_TRUE(PngWriter::write_png(bytes, swapped));
  ASSERT_TRUE(PngLoader::read_png(back, bytes));
  for (unsigned i = 0; i < 4; ++i) {
    EXPECT_EQ(back[i], b[i]);
  }
  EXPECT_FALSE(PngWriter::write_png(bytes, Bitmap()));
}

TEST(ZarnPng, TheLoaderTriesResourceThenPathThenBasePaths) {
  kiv::test::TempDir dir;
  const std::string name = "kiv.test.png.dot.png";
  std::filesystem::create_directories(dir / "a");
  std::filesystem::create_directories(dir / "b");
  Spec spec;
  // A file of the resource's name in the working folder must not be chosen.
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  write_file(name, encode(spec, {1, 1, 1}));
  write_file(dir / "b/only-b.png", encode(spec, {2, 2, 2}));
  ImageLoader &loader = ImageLoader::use_instance();
  loader.push_base_path("a/");
  loader.push_base_path("b/");
  Bitmap b;
  EXPECT_TRUE(loader.load(b, name, false));
  EXPECT_EQ(b[0], PixArgbLE(255, 10, 20, 30));
  EXPECT_TRUE(loader.load(b, "only-b.png", false));
  EXPECT_EQ(b[0], PixArgbLE(255, 2, 2, 2));
  EXPECT_FALSE(loader.load(b, "nowhere.png", false));
  std::filesystem::current_path(cwd);
}

} // namespace
} // namespace kiv::zarn
