#include "kiv/zarn/DirectXContext.h"
#include "kiv/zarn/DirectXEngine.h"
#include "kiv/zarn/ImageLoader.h"
#include "kiv/zarn/ImageManager.h"
#include "kiv/zarn/test/RenderRig.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

namespace kiv::zarn {
namespace {

using kiv::zarw::Rect;
using kiv::zarw::Size;

class ZarnImageManager : public ::testing::Test {
protected:
  ZarnImageManager() : _window(64, 64), _engine(_window), _context(_engine) {
    _context.set_context_size(Size(64, 64));
  }
  ~ZarnImageManager() override { ImageManager::use_instance().release_all(); }

  SoftDevice &device() { return static_cast<SoftDevice &>(*_engine.get_d3d_device()); }

  std::string write(const std::string &name, const Bitmap &bitmap) {
    const std::string path = _dir / name;
    EXPECT_TRUE(test::write_png_file(path, bitmap));
    return path;
  }

  test::SoftRig _soft;
  kiv::test::TempDir _dir;
  MemoryPresenter _window;
  DirectXEngine _engine;
  DirectXContext _context;
};

TEST_F(ZarnImageManager, AFullyTransparentBitmapGivesAnEmptyImage) {
  kiv::test::LogCapture log;
  const Image image(_context, test::solid(4, 4, PixArgbLE(0, 255, 0, 0)), SprungMode_DISTEND, SprungMode_DISTEND,
                    FilterMode_NEAREST);
  EXPECT_TRUE(image.empty());
  ASSERT_EQ(1u, log.lines().size());
  EXPECT_EQ("Tried to load a fully transparent image.", log.lines()[0].text);
  EXPECT_EQ(3, log.lines()[0].level);
  const Image none(_context, Bitmap(), SprungMode_DISTEND, SprungMode_DISTEND, FilterMode_NEAREST);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(0, device().get_live_texture_cnt());
}

TEST_F(ZarnImageManager, ABitmapBeyondTheDeviceGivesAnEmptyImageWithOneLine) {
  kiv::test::LogCapture log;
  const Image wide(_context, test::solid(16385, 1, PixArgbLE(255, 1, 2, 3)), SprungMode_DISTEND, SprungMode_DISTEND,
                   FilterMode_NEAREST);
  EXPECT_TRUE(wide.empty());
  EXPECT_EQ(1u, log.lines().size());
  EXPECT_EQ(0, device().get_live_texture_cnt());
  const Image edge(_context, test::solid(16384, 1, PixArgbLE(255, 1, 2, 3)), SprungMode_DISTEND, SprungMode_DISTEND,
                   FilterMode_NEAREST);
  EXPECT_FALSE(edge.empty());
}

TEST_F(ZarnImageManager, CopiesShareTheTextureUntilTheLastRelease) {
  Image first(_context, test::solid(4, 4, PixArgbLE(255, 1, 2, 3)), SprungMode_DISTEND, SprungMode_DISTEND,
              FilterMode_NEAREST);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(1, device().get_live_texture_cnt());
  Image second = first;
  EXPECT_EQ(first, second);
  EXPECT_EQ(2u, first._data_ref->_retain_cnt);
  EXPECT_EQ(1u, first.release());
  EXPECT_TRUE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(1, device().get_live_texture_cnt());
  EXPECT_EQ(1u, second._data_ref->_retain_cnt);
  EXPECT_EQ(0u, second.release());
  EXPECT_EQ(0, device().get_live_texture_cnt());
  EXPECT_EQ(0u, second.release());
  EXPECT_EQ(0u, Image().retain());
}

TEST_F(ZarnImageManager, AssignmentDropsTheOldRecordAndCountsTheNew) {
  Image a(_context, test::solid(2, 2, PixArgbLE(255, 1, 2, 3)), SprungMode_DISTEND, SprungMode_DISTEND,
          FilterMode_NEAREST);
  Image b(_context, test::solid(2, 2, PixArgbLE(255, 4, 5, 6)), SprungMode_DISTEND, SprungMode_DISTEND,
          FilterMode_NEAREST);
  EXPECT_NE(a, b);
  EXPECT_EQ(2, device().get_live_texture_cnt());
  b = a;
  EXPECT_EQ(1, device().get_live_texture_cnt());
  EXPECT_EQ(2u, a._data_ref->_retain_cnt);
  b = b;
  EXPECT_EQ(2u, a._data_ref->_retain_cnt);
}

TEST_F(ZarnImageManager, TheSamePathAndSettingsGiveTheSameImage) {
  const std::string path = write("a.png", test::solid(8, 8, PixArgbLE(255, 10, 20, 30)));
  ImageManager &manager = ImageManager::use_instance();
  const Image one = manager.get_image(_context, path, nullptr, SprungMode_DISTEND, SprungMode_DISTEND, FilterMode_LINEAR);
  const Image two = manager.get_image(_context, path, nullptr, SprungMode_DISTEND, SprungMode_DISTEND, FilterMode_LINEAR);
  const Image other =
      manager.get_image(_context, path, nullptr, SprungMode_DISTEND, SprungMode_DISTEND, FilterMode_NEAREST);
  ASSERT_FALSE(one.empty());
  EXPECT_EQ(one, two);
  EXPECT_NE(one, other);
  EXPECT_EQ(2u, manager.size());
  EXPECT_EQ(8u, one._width);
}

TEST_F(ZarnImageManager, AMissingNameGivesAnEmptyImageThatIsNotCached) {
  ImageManager &manager = ImageManager::use_instance();
  const std::string path = _dir / "later.png";
  EXPECT_TRUE(
      manager.get_image(_context, path, nullptr, SprungMode_DISTEND, SprungMode_DISTEND, FilterMode_LINEAR).empty());
  EXPECT_EQ(0u, manager.size());
  write("later.png", test::solid(2, 2, PixArgbLE(255, 0, 0, 0)));
  EXPECT_FALSE(
      manager.get_image(_context, path, nullptr, SprungMode_DISTEND, SprungMode_DISTEND, FilterMode_LINEAR).empty());
  EXPECT_TRUE(manager
                  .get_sprung_image(_context, _dir / "none.png", Rect(1, 1, 1, 1), nullptr, SprungMode_DISTEND,
                                    SprungMode_DISTEND, FilterMode_LINEAR)
                  .empty());
}

TEST_F(ZarnImageManager, FitResamplesOnlyWhatIsTooLarge) {
  const std::string path = write("fit.png", test::solid(40, 40, PixArgbLE(255, 1, 2, 3)));
  ImageManager &manager = ImageManager::use_instance();
  const Image big = manager.get_image_fit(_context, path, Size(64, 64), nullptr, SprungMode_DISTEND,
                                          SprungMode_DISTEND, FilterMode_LINEAR);
  EXPECT_EQ(40u, big._width);
  EXPECT_EQ(40u, big._height);
  const Image small = manager.get_image_fit(_context, path, Size(32, 16), nullptr, SprungMode_DISTEND,
                                            SprungMode_DISTEND, FilterMode_LINEAR);
  EXPECT_EQ(32u, small._width);
  EXPECT_EQ(16u, small._height);
}

TEST_F(ZarnImageManager, ASprungImageCutsNineCellsAndSkipsTransparentOnes) {
  Bitmap frame = test::solid(30, 30, PixArgbLE(255, 200, 100, 50));
  for (unsigned int y = 10; y < 20; ++y) {
    for (unsigned int x = 10; x < 20; ++x) {
      frame(x, y) = PixArgbLE(0, 0, 0, 0);
    }
  }
  const std::string path = write("frame.png", frame);
  const SprungImage sprung = ImageManager::use_instance().get_sprung_image(
      _context, path, Rect(10, 10, 10, 10), nullptr, SprungMode_REPEAT, SprungMode_DISTEND, FilterMode_NEAREST);
  for (auto pos : {SprungImage::Position_FIRST, SprungImage::Position_MIDDLE, SprungImage::Position_LAST}) {
    EXPECT_EQ(10u, sprung.get_col_width(pos));
    EXPECT_EQ(10u, sprung.get_row_height(pos));
  }
  EXPECT_EQ(30u, sprung.get_width());
  EXPECT_EQ(30u, sprung.get_height());
  for (int col : {0, 2}) {
    for (int row : {0, 2}) {
      EXPECT_EQ(SprungMode_DISTEND, sprung(col, row)._sprung_mode_x);
      EXPECT_EQ(SprungMode_DISTEND, sprung(col, row)._sprung_mode_y);
    }
  }
  EXPECT_EQ(SprungMode_REPEAT, sprung(1, 0)._sprung_mode_x);
  EXPECT_EQ(SprungMode_DISTEND, sprung(0, 1)._sprung_mode_x);
  EXPECT_TRUE(sprung(1, 1).empty());
  EXPECT_FALSE(sprung(0, 0).empty());
  SprungImage copy = sprung;
  EXPECT_EQ(sprung, copy);
  copy.hole_center();
  EXPECT_TRUE(copy(1, 1).empty());
  EXPECT_FALSE(copy.empty());
  EXPECT_TRUE(SprungImage().empty());
  // Eight pieces, each held by the manager, `sprung` and `copy`: two remain
  // on each after the copy lets go.
  EXPECT_EQ(16u, copy.release_check_total());
  EXPECT_TRUE(copy(0, 0).empty());
  EXPECT_EQ(2u, sprung(0, 0)._data_ref->_retain_cnt);
}

TEST_F(ZarnImageManager, GreyIsTheChannelSumTimes85ShiftedBy8) {
  Bitmap bitmap = test::solid(1, 1, PixArgbLE(200, 10, 100, 250));
  ImageManager::image_processor_to_gray(bitmap);
  const int grey = (10 + 100 + 250) * 85 >> 8;
  EXPECT_EQ(PixArgbLE(200, grey, grey, grey), bitmap[0]);
  const std::string path = write("grey.png", test::solid(2, 2, PixArgbLE(255, 30, 60, 90)));
  const Image image = ImageManager::use_instance().get_image(
      _context, path, ImageManager::image_processor_to_gray, SprungMode_DISTEND, SprungMode_DISTEND, FilterMode_LINEAR);
  ASSERT_FALSE(image.empty());
  // The grey of the pixels as the loader gives them, premultiplied.
  Bitmap loaded;
  ASSERT_TRUE(ImageLoader::use_instance().load(loaded, path, true));
  ImageManager::image_processor_to_gray(loaded);
  EXPECT_EQ(loaded(1, 1).word(), image._data_ref->_texture_ptr->get_surface_level(0)->at(1, 1));
  EXPECT_EQ(loaded(1, 1)._r, loaded(1, 1)._b);
}

TEST_F(ZarnImageManager, ReleasingAnEngineDropsItsEntriesAndReportsLeaks) {
  const std::string path = write("kept.png", test::solid(2, 2, PixArgbLE(255, 1, 1, 1)));
  ImageManager &manager = ImageManager::use_instance();
  Image kept = manager.get_image(_context, path, nullptr, SprungMode_DISTEND, SprungMode_DISTEND, FilterMode_LINEAR);
  manager.get_sprung_image(_context, path, Rect(0, 0, 1, 1), nullptr, SprungMode_DISTEND, SprungMode_DISTEND,
                           FilterMode_LINEAR);
  EXPECT_EQ(2u, manager.size());
  kiv::test::LogCapture log;
  manager.release(_engine);
  EXPECT_EQ(0u, manager.size());
  EXPECT_TRUE(log.contains("Image " + path + " leaked."));
  EXPECT_EQ(1u, kept._data_ref->_retain_cnt);
  kept.release();
  EXPECT_EQ(0, device().get_live_texture_cnt());
}

TEST_F(ZarnImageManager, ALeakOfAnUnnamedImageSaysUnknown) {
  kiv::test::LogCapture log;
  Image copy;
  {
    ImageManager::ImageContainer container;
    container._image_ptr = new Image(_context, test::solid(2, 2, PixArgbLE(255, 1, 1, 1)), SprungMode_DISTEND,
                                     SprungMode_DISTEND, FilterMode_LINEAR);
    copy = *container._image_ptr;
  }
  EXPECT_TRUE(log.contains("Image <Unknown> leaked."));
  EXPECT_FALSE(copy.empty());
}

} // namespace
} // namespace kiv::zarn
