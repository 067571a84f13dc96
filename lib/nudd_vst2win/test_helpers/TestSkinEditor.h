#pragma once

// The test effect's editor content, on the toolkit: a skin from the APIC
// resources made at build time from lib/sperl_apic/test/skin, a background,
// pictures of every kind, and a picture that pops up a menu when pressed.

#include "nudd_sperl/GraphRscMixin.h"
#include "sperl/BackgroundItem.h"
#include "sperl/CtrlGroupItem.h"
#include "sperl/EventListenerInterface.h"
#include "sperl/MenuItem.h"
#include "sperl/MenuList.h"
#include "sperl/PicLayer.h"
#include "sperl/Rect.h"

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

  // The window must outlive the editor's trees' last use; the trees are
  // its roots from here on. Throws std::runtime_error when the skin fails.
  explicit TestSkinEditor(sperl::WindowWin32 &win);

  // The zone's pixels (blue, green, red, fourth byte; rows of its width)
  // drawn from the window's trees into memory, tile by tile as the window
  // draws them.
  std::vector<std::uint8_t> render_off_screen(const sperl::Rect &zone);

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
  sperl::MenuList _menu;
  sperl::MenuItem _first{"First", false, false, false};
  sperl::MenuItem _second{"Second", false, false, false};
  MenuAction _menu_action{*this};
};

} // namespace kiv_test_effect
