#include "kiv/zarn/AreaString.h"
#include "kiv/zarn/Bitmap.h"
#include "kiv/zarn/Font.h"
#include "kiv/zarn/FontManager.h"
#include "kiv/zarn/LabelString.h"
#include "kiv/zarn/test/ViewRig.h"
#include "kiv/zarn/test/x11/X11Kit.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>

namespace kiv::zarn {
namespace {

using kiv::zarn::test::XConn;
using kiv::zarn::test::XWindow;
using kiv::zarw::Point;
using kiv::zarw::Rect;
using kiv::zarw::Size;

constexpr const char *FONT_NAME = "ArialUnicodeMS";
const Point LABEL_AT(20, 40);
const Point AREA_AT(20, 80);
constexpr std::uint32_t CARET_POS = 5;
const Color CARET_COLOR(1.0f, 0.0f, 0.0f);
const Color SELECTION_COLOR(0.0f, 0.0f, 1.0f);

// White, a label and an area built on the GUI thread, whose fonts move to
// the video thread at the first draw, with a selection and a caret.
class TextPrimitive : public Primitive {
public:
  TextPrimitive(View &view, LabelString &label, AreaString &area) : _view(view), _label(label), _area(area) {
    _view.bind(*this);
  }
  ~TextPrimitive() override { _view.unbind(*this); }
  void draw(GraphicContextInterface &gc) override {
    if (!_converted_flag) {
      _converted_flag = true;
      _label.begin_edit();
      _label.use_scripture().convert_fonts();
      _label.end_edit();
      _area.begin_edit();
      _area.use_scripture().convert_fonts();
      _area.end_edit();
    }
    gc.set_fill_color(Color(1.0f, 1.0f, 1.0f));
    gc.fill(gc.get_clip_bounding_box());
    gc.save_graphic_state();
    gc.concat_translate(LABEL_AT._x, LABEL_AT._y);
    _label.draw(gc);
    gc.restore_graphic_state();
    gc.save_graphic_state();
    gc.concat_translate(AREA_AT._x, AREA_AT._y);
    _area.draw_selection(gc, 0, 3, SELECTION_COLOR);
    _area.draw_text(gc);
    _area.draw_caret(gc, CARET_POS, CARET_POS, CARET_COLOR);
    gc.restore_graphic_state();
    _drawn_flag.store(true);
  }
  void request_invalidate_all() override {}
  std::atomic<bool> _drawn_flag{false};

private:
  View &_view;
  LabelString &_label;
  AreaString &_area;
  bool _converted_flag = false;
};

TEST(GuiTextEndToEnd, ALabelAnAreaASelectionAndACaretShowOnScreen) {
  ASSERT_TRUE(plat::Display::use_instance().is_connected());
  kiv::sys::TimerReliable::Hold hold(10.0);
  kiv::task::RunLoopManager::use_instance().push_current(kiv::task::RunLoopGui::use_instance());
  VideoThread::use_instance().run();
  XConn conn;
  {
    const Font &font = FontManager::use_instance().get_font(FONT_NAME, 16);
    ASSERT_TRUE(font.has_face());
    LabelString label(font, std::string("Label"), Color(0.0f, 0.0f, 0.0f));
    AreaString area;
    area.set_bounds(Size(160, 60));
    area.begin_edit();
    area.use_scripture().push_state_font(font);
    area.use_scripture().insert(0, std::string("Area text"));
    area.end_edit();
    // Geometry from the GUI thread's fonts: the video thread's have equal
    // metrics.
    const Rect ink = label.get_image_bounds();
    Point caret;
    area.get_height();
    area.get_typesetter().get_caret_location(caret, CARET_POS, Point(0, 0));
    const float line_height = font.get_ascent() + font.get_descent();

    std::unique_ptr<Window> window(Window::create_document_window("Text"));
    window->set_bounds(Size(200, 150));
    window->set_origin(Point(0, 0));
    window->show();
    View view(*window);
    TextPrimitive primitive(view, label, area);
    const XWindow child = XWindow(view.get_system_view());
    ASSERT_TRUE(conn.wait_viewable(child));
    VideoThread::use_instance().invalidate(view, Rect(0, 0, 200, 150));
    Bitmap shot;
    const auto word_at = [&](int x, int y) -> std::uint32_t {
      if (x < 0 || y < 0 || static_cast<unsigned>(x) >= shot.get_width() ||
          static_cast<unsigned>(y) >= shot.get_height()) {
        return 0;
      }
      return shot(static_cast<unsigned>(x), static_cast<unsigned>(y)).word();
    };
    const int caret_top = static_cast<int>(std::lround(AREA_AT._y + caret._y - font.get_ascent()));
    const auto caret_column = [&]() {
      // The one column holding the caret colour over the line's height.
      for (int x = static_cast<int>(AREA_AT._x + caret._x) - 1; x <= static_cast<int>(AREA_AT._x + caret._x) + 1;
           ++x) {
        bool full = true;
        for (int y = caret_top + 1; y < caret_top + static_cast<int>(line_height) - 1; ++y) {
          full = full && word_at(x, y) == 0xFFFF0000u;
        }
        if (full) {
          return x;
        }
      }
      return -1;
    };
    ASSERT_TRUE(kiv::test::wait_until(
        [&] {
          return primitive._drawn_flag.load() && conn.screenshot(child, shot, "GuiTextEndToEnd") &&
                 caret_column() >= 0;
        },
        test::X11_DEADLINE_S));
    // The caret is one pixel wide.
    const int column = caret_column();
    const int mid = caret_top + static_cast<int>(line_height / 2);
    EXPECT_NE(0xFFFF0000u, word_at(column - 1, mid));
    EXPECT_NE(0xFFFF0000u, word_at(column + 1, mid));
    // Ink of the label lies inside its image bounds (one pixel of slack).
    const int left = static_cast<int>(std::floor(LABEL_AT._x + ink._origin._x)) - 1;
    const int top = static_cast<int>(std::floor(LABEL_AT._y + ink._origin._y)) - 1;
    const int right = static_cast<int>(std::ceil(LABEL_AT._x + ink._origin._x + ink._size._width)) + 1;
    const int bottom = static_cast<int>(std::ceil(LABEL_AT._y + ink._origin._y + ink._size._height)) + 1;
    int nbr_inked = 0;
    for (int y = 0; y < 70; ++y) {
      for (int x = 0; x < 200; ++x) {
        if (word_at(x, y) != 0xFFFFFFFFu) {
          ++nbr_inked;
          EXPECT_TRUE(x >= left && x < right && y >= top && y < bottom) << x << "," << y;
        }
      }
    }
    EXPECT_GT(nbr_inked, 20);
    // The selection's colour shows behind the first three characters.
    int nbr_selected = 0;
    for (int y = static_cast<int>(AREA_AT._y); y < static_cast<int>(AREA_AT._y + line_height); ++y) {
      for (int x = 0; x < 200; ++x) {
        nbr_selected += word_at(x, y) == 0xFF0000FFu ? 1 : 0;
      }
    }
    EXPECT_GT(nbr_selected, 20);
  }
  VideoThread::use_instance().stop();
  kiv::task::RunLoopGui &gui = kiv::task::RunLoopGui::use_instance();
  kiv::task::RunLoopManager::use_instance().pop_current(gui);
  gui.release();
}

} // namespace
} // namespace kiv::zarn
