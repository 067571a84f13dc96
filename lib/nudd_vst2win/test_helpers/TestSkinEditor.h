#pragma once

// The test effect's editor content, on the toolkit: a skin from the APIC
// resources made at build time from lib/sperl_apic/test/skin, a background,
// pictures of every kind, a line of text in the converted font, a knob whose
// listener records the priorities of its changes, and a picture that pops up
// a menu when pressed.

#include "nudd_sperl/GraphRscMixin.h"
#include "sperl/BackgroundItem.h"
#include "sperl/CtrlGroupItem.h"
#include "sperl/EventListenerInterface.h"
#include "sperl/Knob.h"
#include "sperl/MenuItem.h"
#include "sperl/MenuList.h"
#include "sperl/PicLayer.h"
#include "sperl/Rect.h"
#include "sperl/TextBox.h"

#include <cstdint>
#include <vector>

namespace sperl {
class WindowWin32;
} // namespace sperl

namespace kiv_test_effect {

class TestSkinEditor {
public:
  static constexpr int WIDTH = 300;
  static constexpr int HEIGHT = 200;
  // The picture that opens the menu.
  static constexpr int MENU_BUTTON_X = 170;
  static constexpr int MENU_BUTTON_Y = 130;
  // The knob's box (40 x 40).
  static constexpr int KNOB_X = 50;
  static constexpr int KNOB_Y = 40;

  // The window must outlive the editor's trees' last use; the trees are
  // its roots from here on. Throws std::runtime_error when the skin fails.
  explicit TestSkinEditor(sperl::WindowWin32 &win);

  // The zone's pixels (blue, green, red, fourth byte; rows of its width)
  // drawn from the window's trees into memory, tile by tile as the window
  // draws them.
  std::vector<std::uint8_t> render_off_screen(const sperl::Rect &zone);

  double get_knob_val() const { return _knob.get_val(); }
  // The priorities of the knob's value changes, in order.
  const std::vector<int> &use_knob_priorities() const { return _knob_listener._prio_arr; }

  int _nbr_menu_acts = 0;
  int _popups_at_act = -1;

private:
  class MenuButtonListener : public sperl::DefaultEventListener {
  public:
    explicit MenuButtonListener(TestSkinEditor &editor) : _editor(editor) {}
    void send_custom_event(long code, void *data_ptr) override;

  private:
    TestSkinEditor &_editor;
  };

  class KnobListener : public sperl::DefaultEventListener {
  public:
    double change_num_val(double val, int priority) override {
      _prio_arr.push_back(priority);
      return val;
    }
    std::vector<int> _prio_arr;
  };

  class MenuAction : public sperl::MenuListenerInterface {
  public:
    explicit MenuAction(TestSkinEditor &editor) : _editor(editor) {}

  protected:
    int do_act() override;

  private:
    TestSkinEditor &_editor;
  };

  sperl::WindowWin32 &_win;
  nudd::GraphRscMixin _skin;
  sperl::BackgroundItem _bkg;
  sperl::CtrlGroupItem _ctrl_root;
  MenuButtonListener _menu_button_listener{*this};
  sperl::PicLayer _menu_button;
  sperl::PicLayer _decor;
  KnobListener _knob_listener;
  sperl::Knob _knob;
  sperl::TextBox _label;
  sperl::MenuList _menu;
  sperl::MenuItem _first{"First", false, false, false};
  sperl::MenuItem _second{"Second", false, false, false};
  MenuAction _menu_action{*this};
};

} // namespace kiv_test_effect
