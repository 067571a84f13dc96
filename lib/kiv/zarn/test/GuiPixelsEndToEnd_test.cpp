#include "kiv/zarn/BitmapContext.h"
#include "kiv/zarn/ColorEngine.h"
#include "kiv/zarn/ImageLoader.h"
#include "kiv/zarn/Png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <set>
#include <utility>
#include <vector>

namespace kiv::zarn {
namespace {

// An opaque grey skin of the GUI resource folder, embedded in this test.
constexpr const char *SKIN = "kiv.widget.progress.indeterminate.png";

TEST(GuiPixelsEndToEnd, AGreySkinIsColourisedComposedWrittenAndReadBack) {
  Bitmap skin;
  ASSERT_TRUE(ImageLoader::use_instance().load(skin, SKIN, false));
  const Bitmap grey = skin;
  std::set<int> levels;
  for (unsigned i = 0; i < grey.size(); ++i) {
    ASSERT_EQ(grey[i]._a, 255);
    ASSERT_EQ(grey[i]._r, grey[i]._g);
    ASSERT_EQ(grey[i]._r, grey[i]._b);
    levels.insert(grey[i]._r);
  }
  ASSERT_GT(levels.size(), 2u) << "the skin should hold several grey levels";

  ColorEngine &engine = ColorEngine::use_instance();
  ColorEngine::PixArgbGradient gradient;
  engine.make_cielab_d50_luminosity_gradient(gradient, 20.0f, -35.0f, 10.0f, 95.0f);
  engine.colorize_premultiply_in_place(skin, gradient);

  Bitmap canvas;
  canvas.resize(skin.get_width(), skin.get_height());
  BitmapContext ctx(canvas);
  ctx.set_fill_color(Color::_white);
  ctx.fill(kiv::zarw::Rect(0, 0, static_cast<float>(canvas.get_width()), static_cast<float>(canvas.get_height())));
  ctx.set_blend_mode_normal();
  ctx.draw(skin, kiv::zarw::Point(0, 0));

  for (unsigned i = 0; i < canvas.size(); ++i) {
    std::swap(canvas[i]._r, canvas[i]._b);
  }
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(PngWriter::write_png(bytes, canvas));

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
  ASSERT_EQ(image.width, grey.get_width());
  ASSERT_EQ(image.height, grey.get_height());
  for (unsigned i = 0; i < grey.size(); ++i) {
    const PixArgbLE &entry = gradient._pix_argb_arr[grey[i]._r];
    ASSERT_EQ(rgba[4 * i + 0], entry._r * 255 >> 8) << i;
    ASSERT_EQ(rgba[4 * i + 1], entry._g * 255 >> 8) << i;
    ASSERT_EQ(rgba[4 * i + 2], entry._b * 255 >> 8) << i;
    ASSERT_EQ(rgba[4 * i + 3], 255) << i;
  }
}

} // namespace
} // namespace kiv::zarn
