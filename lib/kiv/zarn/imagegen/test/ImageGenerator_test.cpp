#include "kiv/zarn/imagegen/ImageGenerator.h"

#include "kiv/sys/ResourceLoader.h"

#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace kiv::zarn::imagegen {
namespace {

std::vector<std::uint8_t> read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ImageGenerator, EveryRowIsCommittedAsEightBitRgbaAtItsSize) {
  std::set<std::string> names;
  for (const Row &row : get_rows()) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(names.insert(row.name).second) << "duplicate row";
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(kiv::sys::ResourceLoader::use_instance().load(bytes, row.name));
    // libpng's own simplified reader, independent of ours.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
    EXPECT_EQ(image.width, row.width);
    EXPECT_EQ(image.height, row.height);
    EXPECT_EQ(image.format, static_cast<png_uint_32>(PNG_FORMAT_RGBA));
    png_image_free(&image);
    // The stretched rectangle lies inside the image.
    EXPECT_GE(row.rect_x, 0);
    EXPECT_GE(row.rect_y, 0);
    EXPECT_LE(row.rect_x + row.rect_width, static_cast<int>(row.width));
    EXPECT_LE(row.rect_y + row.rect_height, static_cast<int>(row.height));
  }
}

TEST(ImageGenerator, RunningAgainWritesTheSameBytes) {
  for (const Row &row : get_rows()) {
    SCOPED_TRACE(row.name);
    const auto committed = read_file(std::string(KIV_GUI_RESOURCE_DIR) + "/" + row.name);
    EXPECT_EQ(encode(row), committed);
  }
}

TEST(ImageGenerator, TheTenCursorsHaveTheirSizes) {
  struct Case {
    const char *name;
    unsigned w;
    unsigned h;
  };
  const Case cases[] = {{"kiv.cursor.mac.arrow.png", 15, 23},         {"kiv.cursor.win.arrow.png", 15, 23},
                        {"kiv.cursor.mac.arrow.popup.png", 25, 29},   {"kiv.cursor.win.arrow.popup.png", 25, 30},
                        {"kiv.cursor.mac.hand.pointing.png", 19, 20}, {"kiv.cursor.win.hand.pointing.png", 19, 20},
                        {"kiv.cursor.mac.ibeam.png", 7, 16},          {"kiv.cursor.win.ibeam.png", 7, 16},
                        {"kiv.cursor.mac.resize.vertical.png", 18, 20},
                        {"kiv.cursor.win.resize.vertical.png", 18, 20}};
  for (const Case &c : cases) {
    bool found = false;
    for (const Row &row : get_rows()) {
      if (std::string(row.name) == c.name) {
        found = true;
        EXPECT_EQ(row.width, c.w) << c.name;
        EXPECT_EQ(row.height, c.h) << c.name;
      }
    }
    EXPECT_TRUE(found) << c.name;
  }
}

TEST(ImageGenerator, ProgressStripesRepeatEvery152Pixels) {
  for (const Row &row : get_rows()) {
    if (std::string(row.name) != "kiv.widget.progress.indeterminate.png") {
      continue;
    }
    Bitmap b;
    draw(b, row);
    ASSERT_GT(b.get_width(), 152u);
    for (unsigned y = 0; y < b.get_height(); ++y) {
      for (unsigned x = 0; x + 152 < b.get_width(); ++x) {
        EXPECT_EQ(b(x, y), b(x + 152, y)) << x << "," << y;
      }
    }
    return;
  }
  FAIL() << "no progress stripes row";
}

} // namespace
} // namespace kiv::zarn::imagegen
