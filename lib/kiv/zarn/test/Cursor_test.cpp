#include "kiv/sys/ResourceLoader.h"
#include "kiv/zarn/Application.h"
#include "kiv/zarn/ApplicationImpl.h"
#include "kiv/zarn/Bitmap.h"
#include "kiv/zarn/Cursor.h"
#include "kiv/zarn/CursorManager.h"
#include "kiv/zarn/ImageLoader.h"
#include "kiv/zarn/test/ViewRig.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace kiv::zarn {
namespace {

using kiv::zarw::Point;
using Record = plat::DisplayHeadless::CursorRecord;

std::uint32_t be32(const std::vector<std::uint8_t> &data, std::size_t pos) {
  return std::uint32_t(data[pos]) << 24 | std::uint32_t(data[pos + 1]) << 16 | std::uint32_t(data[pos + 2]) << 8 |
         data[pos + 3];
}

// A real view on the headless display with the pointer over its window; the
// cursors are made afresh and the win theme is back at the end.
class ZarnCursor : public ::testing::Test {
protected:
  ZarnCursor() : _display(*plat::DisplayHeadless::use_installed()) {
    Application::use_instance().set_cursor_theme_win();
    _display.user_mouse_move(_scope.view().get_system_view(), 10, 10);
    kiv::task::GuiMsg msg;
    while (_display.fetch(msg)) {
      _display.dispatch(msg);
    }
    // The view showed the arrow; freed, the window shows nothing known.
    CursorManager::use_instance().release_all();
  }
  ~ZarnCursor() override {
    _display.refuse_cursors(false);
    Application::use_instance().set_cursor_theme_win();
    CursorManager::use_instance().release_all();
  }
  // What the view's window shows now; null for nothing.
  const Record *shown() {
    return _display.get_cursor_record(_display.get_window_cursor(_scope.view().get_system_view()));
  }
  // The premultiplied pixels of a resource image.
  static std::vector<std::uint32_t> premultiplied(const std::string &name) {
    Bitmap bitmap;
    EXPECT_TRUE(ImageLoader::use_instance().load(bitmap, name, true));
    std::vector<std::uint32_t> argb;
    for (unsigned int i = 0; i < bitmap.size(); ++i) {
      argb.push_back(bitmap[i].word());
    }
    return argb;
  }

  test::ViewScope _scope;
  plat::DisplayHeadless &_display;
};

TEST_F(ZarnCursor, TheTenImagesAreEightBitRgbaResourcesOfTheirSizes) {
  struct Case {
    const char *_name;
    std::uint32_t _width;
    std::uint32_t _height;
  };
  const Case cases[] = {
      {"kiv.cursor.mac.arrow.png", 15, 23},          {"kiv.cursor.win.arrow.png", 15, 23},
      {"kiv.cursor.mac.arrow.popup.png", 25, 29},    {"kiv.cursor.win.arrow.popup.png", 25, 30},
      {"kiv.cursor.mac.hand.pointing.png", 19, 20},  {"kiv.cursor.win.hand.pointing.png", 19, 20},
      {"kiv.cursor.mac.ibeam.png", 7, 16},           {"kiv.cursor.win.ibeam.png", 7, 16},
      {"kiv.cursor.mac.resize.vertical.png", 18, 20}, {"kiv.cursor.win.resize.vertical.png", 18, 20},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c._name);
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(kiv::sys::ResourceLoader::use_instance().load(data, c._name));
    ASSERT_GE(data.size(), 33u);
    EXPECT_EQ(std::string(data.begin() + 12, data.begin() + 16), "IHDR");
    EXPECT_EQ(be32(data, 16), c._width);
    EXPECT_EQ(be32(data, 20), c._height);
    EXPECT_EQ(data[24], 8);  // bits per channel
    EXPECT_EQ(data[25], 6);  // RGBA
    Bitmap bitmap;
    ASSERT_TRUE(ImageLoader::use_instance().load(bitmap, c._name, true));
    EXPECT_EQ(bitmap.get_width(), c._width);
    EXPECT_EQ(bitmap.get_height(), c._height);
  }
}

TEST_F(ZarnCursor, TheIBeamTwiceMakesOneCursor) {
  const int before = _display.get_nbr_cursors_made();
  Application::use_instance().set_cursor_ibeam();
  Application::use_instance().set_cursor_ibeam();
  EXPECT_EQ(_display.get_nbr_cursors_made(), before + 1);
  EXPECT_EQ(CursorManager::use_instance().get_nbr_cursors(), 1u);
  ASSERT_NE(shown(), nullptr);
  EXPECT_EQ(shown()->_image._width, 7);
  EXPECT_EQ(shown()->_image._height, 16);
  EXPECT_EQ(shown()->_image._hot_x, 3);
  EXPECT_EQ(shown()->_image._hot_y, 8);
}

TEST_F(ZarnCursor, TheThemeChoosesTheArrowAndItsHotPointAtTheNextCall) {
  Application &app = Application::use_instance();
  app.set_cursor_theme_mac();
  EXPECT_EQ(shown(), nullptr);
  app.set_cursor_arrow();
  ASSERT_NE(shown(), nullptr);
  EXPECT_EQ(shown()->_image._argb, premultiplied("kiv.cursor.mac.arrow.png"));
  EXPECT_EQ(std::make_pair(shown()->_image._hot_x, shown()->_image._hot_y), std::make_pair(3, 4));
  app.set_cursor_theme_win();
  EXPECT_EQ(shown()->_image._argb, premultiplied("kiv.cursor.mac.arrow.png"));
  app.set_cursor_arrow();
  EXPECT_EQ(shown()->_image._argb, premultiplied("kiv.cursor.win.arrow.png"));
  EXPECT_EQ(std::make_pair(shown()->_image._hot_x, shown()->_image._hot_y), std::make_pair(2, 2));
  // Both themes' arrows are kept.
  EXPECT_EQ(CursorManager::use_instance().get_nbr_cursors(), 2u);
}

TEST_F(ZarnCursor, EachStandardCursorShowsItsRowAndOtherValuesTheArrow) {
  struct Case {
    int _value;
    const char *_name;
    int _hot_x;
    int _hot_y;
  };
  const Case cases[] = {
      {0, "kiv.cursor.win.arrow.png", 2, 2},           {1, "kiv.cursor.win.arrow.popup.png", 2, 2},
      {2, "kiv.cursor.win.hand.pointing.png", 7, 2},   {3, "kiv.cursor.win.ibeam.png", 3, 8},
      {4, "kiv.cursor.win.resize.vertical.png", 8, 8}, {7, "kiv.cursor.win.arrow.png", 2, 2},
      {-1, "kiv.cursor.win.arrow.png", 2, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c._value);
    Application::use_instance().set(Application::StdCursor_IBEAM);
    Application::use_instance().set(static_cast<Application::StdCursor>(c._value));
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->_image._argb, premultiplied(c._name));
    EXPECT_EQ(shown()->_image._hot_x, c._hot_x);
    EXPECT_EQ(shown()->_image._hot_y, c._hot_y);
  }
}

TEST_F(ZarnCursor, HotPointsAreTruncatedAndKeptInsideTheImage) {
  struct Case {
    Point _hot;
    int _x;
    int _y;
  };
  const Case cases[] = {{Point(2.9f, 4.9f), 2, 4}, {Point(100, -5), 18, 0}, {Point(18.5f, 19.99f), 18, 19}};
  for (const Case &c : cases) {
    Application::use_instance().set_cursor("kiv.cursor.win.hand.pointing.png", c._hot);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(std::make_pair(shown()->_image._hot_x, shown()->_image._hot_y), std::make_pair(c._x, c._y));
  }
  // One name with different hot points: a cursor each.
  EXPECT_EQ(CursorManager::use_instance().get_nbr_cursors(), 3u);
}

TEST_F(ZarnCursor, ANameNothingProvidesLeavesTheCursorLogsNothingAndIsTriedAgain) {
  Application::use_instance().set_cursor_ibeam();
  const Record *before = shown();
  ASSERT_NE(before, nullptr);
  kiv::test::TempDir dir;
  const std::string path = dir / "late.png";
  {
    kiv::test::LogCapture capture;
    Application::use_instance().set_cursor(path, Point(1, 1));
    EXPECT_TRUE(capture.lines().empty());
  }
  EXPECT_EQ(shown(), before);
  EXPECT_EQ(CursorManager::use_instance().get_nbr_cursors(), 1u);
  std::vector<std::uint8_t> data;
  ASSERT_TRUE(kiv::sys::ResourceLoader::use_instance().load(data, "kiv.cursor.win.hand.pointing.png"));
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size()));
  Application::use_instance().set_cursor(path, Point(1, 1));
  ASSERT_NE(shown(), nullptr);
  EXPECT_EQ(shown()->_image._width, 19);
}

TEST_F(ZarnCursor, ACursorFromANamePremultipliesItsImage) {
  const Cursor cursor("kiv.cursor.win.hand.pointing.png", Point(7, 2));
  const Record *record = _display.get_cursor_record(cursor.get_impl().get_handle());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->_image._argb, premultiplied("kiv.cursor.win.hand.pointing.png"));
  // Some pixels are partly transparent: the test means something.
  bool partial_flag = false;
  for (std::uint32_t word : record->_image._argb) {
    const std::uint32_t a = word >> 24;
    partial_flag = partial_flag || (a > 0 && a < 255);
    EXPECT_LE((word >> 16) & 0xFF, a);
  }
  EXPECT_TRUE(partial_flag);
  const Cursor missing("kiv.cursor.none.png", Point(0, 0));
  EXPECT_EQ(missing.get_impl().get_handle(), 0u);
}

TEST_F(ZarnCursor, ACursorTheWindowSystemRefusesIsLoggedAndShowsNothing) {
  Bitmap bitmap;
  bitmap.resize(4, 4);
  _display.refuse_cursors(true);
  kiv::test::LogCapture capture;
  Cursor cursor(bitmap, Point(1, 1));
  EXPECT_EQ(cursor.get_impl().get_handle(), 0u);
  EXPECT_TRUE(capture.contains("create(): Cannot create bitmap mask. Returned Windows error code 0x00000000."));
  cursor.set();
  EXPECT_EQ(shown(), nullptr);
}

TEST_F(ZarnCursor, ShowingForAnOwnerWithoutBundleChangesNothing) {
  const int hides = _display.get_nbr_pointer_hides();
  Frame frame("frame");
  frame.show_cursor(false);
  frame.hide_cursor();
  frame.obscure_cursor();
  int owner = 0;
  Application::use_instance().show_cursor(&owner, true);
  EXPECT_FALSE(Application::use_instance().is_cursor_stack_invalid());
  EXPECT_EQ(_display.get_nbr_pointer_hides(), hides);
}

TEST_F(ZarnCursor, TheViewShowsTheArrowWhenNoFrameChoosesACursor) {
  _scope.view().mouse_moved(Point(20, 20), Point::_zero);
  ASSERT_NE(shown(), nullptr);
  EXPECT_EQ(shown()->_image._argb, premultiplied("kiv.cursor.win.arrow.png"));
}

TEST_F(ZarnCursor, ThePlatformCursorsHideAndShowOnceEach) {
  ApplicationImpl &impl = ApplicationImpl::use_instance();
  const int hides = _display.get_nbr_pointer_hides();
  const int shows = _display.get_nbr_pointer_shows();
  impl.hide_cursor();
  impl.hide_cursor();
  EXPECT_TRUE(impl.is_cursor_hidden());
  impl.show_cursor();
  impl.show_cursor();
  EXPECT_EQ(_display.get_nbr_pointer_hides(), hides + 1);
  EXPECT_EQ(_display.get_nbr_pointer_shows(), shows + 1);
  impl.set_cursor(StandardMouseCursor_IBEAM);
  ASSERT_NE(shown(), nullptr);
  EXPECT_TRUE(shown()->_shape_flag);
  EXPECT_EQ(shown()->_shape, plat::PointerShape_IBEAM);
  impl.set_cursor(StandardMouseCursor_POINTING_HAND);
  EXPECT_EQ(shown()->_shape, plat::PointerShape_ARROW);
  impl.set_cursor(StandardMouseCursor_IBEAM);
  impl.set_cursor(StandardMouseCursor_CUSTOM);
  EXPECT_EQ(shown()->_shape, plat::PointerShape_IBEAM);
  impl.set_default_cursor();
  EXPECT_EQ(shown()->_shape, plat::PointerShape_ARROW);
  impl.reposition_mouse(Point(10.7f, -3.2f));
  EXPECT_EQ(_display.get_warp(), std::make_pair(10, -3));
}

} // namespace
} // namespace kiv::zarn
