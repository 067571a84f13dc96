#include "TestSkinEditor.h"

#include "sperl/MessagesDown.h"
#include "sperl/MessagesUp.h"
#include "sperl/RenderingBufferInterface.h"
#include "sperl_win32/MenuWin32.h"
#include "sperl_win32/WindowWin32.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace kiv_test_effect {

namespace {

enum Pic { Pic_BKG, Pic_PANEL, Pic_KNOB, Pic_SPOT, Pic_NBR };

const nudd::GraphRscMixinPicRef PIC_TABLE[Pic_NBR] = {
    {"bkg", 0, 0}, {"panel", 0, 0}, {"knob", 0, 0}, {"spot", -16, -16}};
// The spot's hot spot puts its centre pixel (4, 4) on the knob's centre (20, 20).
const char *const FONT_TABLE[] = {"font"};

// A memory tile whose blit copies it into a larger image.
class ImageTile : public sperl::RenderingBufferInterface {
public:
  ImageTile(std::vector<std::uint8_t> &image, const sperl::Rect &zone)
      : sperl::RenderingBufferInterface(sperl::Coord2D(128, 128)), _pixels(128 * 128 * 4, 0), _image(image),
        _zone(zone) {}
  std::uint8_t *get_data_ptr() override { return _pixels.data(); }
  void blit(const sperl::Coord2D &dest, const sperl::Coord2D &size) override {
    const int zone_w = _zone._right - _zone._left;
    for (int y = 0; y < size._y; ++y) {
      const int iy = dest._y - _zone._up + y;
      std::memcpy(&_image[(static_cast<std::size_t>(iy) * zone_w + (dest._x - _zone._left)) * 4],
                  &_pixels[static_cast<std::size_t>(y) * 128 * 4], static_cast<std::size_t>(size._x) * 4);
    }
  }

private:
  std::vector<std::uint8_t> _pixels;
  std::vector<std::uint8_t> &_image;
  sperl::Rect _zone;
};

} // namespace

TestSkinEditor::TestSkinEditor(sperl::WindowWin32 &win)
    : _win(win),
      _menu_button(sperl::Coord2D(MENU_BUTTON_X, MENU_BUTTON_Y), &_menu_button_listener, 0.0,
                   sperl::Coord2D(120, 60)),
      _decor(sperl::Coord2D(20, 130), nullptr, 0.0, sperl::Coord2D(40, 40)),
      _knob(sperl::Coord2D(KNOB_X, KNOB_Y), &_knob_listener, 0.25, sperl::Coord2D(40, 40)),
      _label(sperl::Coord2D(150, 20), nullptr, 0.0, sperl::Coord2D(120, 8)) {
  if (_skin.graph_rsc_load_pic(PIC_TABLE, Pic_NBR) != 0 || _skin.graph_rsc_load_font(FONT_TABLE, 1) != 0) {
    throw std::runtime_error("TestSkinEditor::TestSkinEditor(): Skin missing.");
  }
  _win.set_size(sperl::Coord2D(WIDTH, HEIGHT));
  _win.set_max_size(sperl::Coord2D(WIDTH, HEIGHT));
  _bkg.set_picture(_skin.get_pic(Pic_BKG));
  _bkg.set_area(sperl::Rect(0, 0, WIDTH, HEIGHT));
  _menu_button.add_pic(_skin.get_pic(Pic_PANEL), 1.f);
  // Both alpha kinds: the 32-bit disc copied, the 8-bit spot half blended.
  _decor.add_pic(_skin.get_pic(Pic_KNOB), 1.f);
  _decor.add_pic(_skin.get_pic(Pic_SPOT), 0.5f);
  // The knob: the disc, and the spot 12 pixels from its centre showing
  // the value. Its own changes redraw it (no parameter sends them back).
  _knob.set_button_pic(0, _skin.get_pic(Pic_KNOB));
  _knob.set_spot_pic(_skin.get_pic(Pic_SPOT));
  _knob.set_radius(12);
  _knob.need_auto_update(true);
  _ctrl_root.set_area(sperl::Rect(0, 0, WIDTH, HEIGHT));
  _ctrl_root.push_back(_decor);
  _label.set_font(_skin.get_font(0));
  _label.set_frame_size(sperl::Coord2D(120, 8));
  _label.set_justification(sperl::TextFrame::Justification_CENTER);
  _label.set_font_color(255, 255, 0);
  _label.set_text("Kiv Test FX 42");
  _ctrl_root.push_back(_knob);
  _ctrl_root.push_back(_label);
  _ctrl_root.push_back(_menu_button);
  _first.set_listener(_menu_action);
  _second.set_listener(_menu_action);
  _menu.push_back(_first);
  _menu.push_back(_second);
  // The roots sit at the window's origin and place their children.
  _bkg.refresh_coord(sperl::Coord2D(0, 0));
  _ctrl_root.refresh_coord(sperl::Coord2D(0, 0));
  _win.set_background_root(_bkg);
  _win.set_ctrl_group_root(_ctrl_root);
}

std::vector<std::uint8_t> TestSkinEditor::render_off_screen(const sperl::Rect &zone) {
  const int w = std::max(0, zone._right - zone._left);
  const int h = std::max(0, zone._down - zone._up);
  std::vector<std::uint8_t> image(static_cast<std::size_t>(w) * h * 4, 0);
  ImageTile tile(image, zone);
  sperl::RenderingBufferInterface *old_ptr = _win.get_rd_buf();
  _win.set_rd_buf(&tile);
  _win.split_redraw(zone);
  _win.set_rd_buf(old_ptr);
  return image;
}

void TestSkinEditor::MenuButtonListener::send_custom_event(long code, void * /*data_ptr*/) {
  if (code == 0) {
    sperl::MenuRequest request(_editor._menu, sperl::Coord2D(MENU_BUTTON_X, MENU_BUTTON_Y));
    use_ci().send_message(request);
  }
}

int TestSkinEditor::MenuAction::do_act() {
  ++_editor._nbr_menu_acts;
  _editor._popups_at_act = _editor._win.use_menu_win().get_nbr_popups();
  return 0;
}

} // namespace kiv_test_effect
