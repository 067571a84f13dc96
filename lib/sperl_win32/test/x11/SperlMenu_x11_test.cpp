// gtest first: Xlib's macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include "sperl/MenuItem.h"
#include "sperl/MenuList.h"
#include "sperl/MessagesDown.h"
#include "sperl/MessagesUp.h"
#include "sperl/SPTreeNodeInterface.h"
#include "sperl_win32/MenuWin32.h"
#include "sperl_win32/WindowWin32.h"

#include "test_support/Wait.h"

#include "PopupUserKit.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace {

using sperl::Coord2D;

using sperl_x11_test::Box;
using sperl_x11_test::ignore_x_error;
using sperl_x11_test::popups;
using sperl_x11_test::User;

void click_at(Display *dpy, int x, int y) {
  XTestFakeMotionEvent(dpy, DefaultScreen(dpy), x, y, CurrentTime);
  XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
  XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
  XSync(dpy, False);
}

bool wait_popups(Display *dpy, std::size_t nbr, std::vector<Box> &found) {
  return kiv::test::wait_until([&] {
    found = popups(dpy);
    return found.size() == nbr;
  });
}

class Root : public sperl::CtrlGroupNodeInterface {
protected:
  int do_send_message(sperl::MessageInterface &) override { return 0; }
};

// Records that it ran and how many pop-ups were still open then.
class Action : public sperl::MenuListenerInterface {
public:
  explicit Action(sperl::WindowWin32 &window) : _window(window) {}
  int _nbr_acts = 0;
  int _popups_at_act = -1;

protected:
  int do_act() override {
    ++_nbr_acts;
    _popups_at_act = _window.use_menu_win().get_nbr_popups();
    return 0;
  }

private:
  sperl::WindowWin32 &_window;
};

struct MenuEditor {
  Display *dpy = XOpenDisplay(nullptr);
  Window parent = 0;
  Root root;
  sperl::WindowWin32 window{Coord2D(200, 100)};
  sperl::MenuList menu;
  sperl::MenuItem first{"First", false, true, false};
  sperl::MenuDelimiter line{"Sep"};
  sperl::MenuList more{"More"};
  sperl::MenuItem deep{"Deep", false, true, true};
  Action first_action{window};
  Action deep_action{window};

  XErrorHandler old_handler = XSetErrorHandler(ignore_x_error);

  MenuEditor() {
    parent = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 300, 200, 0, 0, 0);
    XMapWindow(dpy, parent);
    XSync(dpy, False);
    window.set_ctrl_group_root(root);
    menu.push_back(first);
    menu.push_back(line);
    menu.push_back(more);
    more.push_back(deep);
    first.set_listener(first_action);
    deep.set_listener(deep_action);
    EXPECT_EQ(window.open(reinterpret_cast<void *>(static_cast<std::uintptr_t>(parent))), 0);
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), 50, 50, CurrentTime);
    XSync(dpy, False);
  }
  ~MenuEditor() {
    window.close();
    XDestroyWindow(dpy, parent);
    XCloseDisplay(dpy);
    XSetErrorHandler(old_handler);
  }

  int request() {
    sperl::MenuRequest msg(menu, Coord2D(0, 0));
    return root.send_message(msg);
  }
};

constexpr int ROW = 18;

TEST(SperlMenuX11, AnEntryChosenByClickRunsItsListenerAfterTheMenuIsGone) {
  MenuEditor e;
  User user([](Display *dpy) {
    std::vector<Box> found;
    if (!wait_popups(dpy, 1, found)) {
      return false;
    }
    click_at(dpy, found[0].x + 30, found[0].y + ROW / 2);
    return true;
  });
  EXPECT_EQ(e.request(), 0);
  EXPECT_TRUE(user.join());
  EXPECT_EQ(e.first_action._nbr_acts, 1);
  EXPECT_EQ(e.first_action._popups_at_act, 0);
  EXPECT_EQ(e.deep_action._nbr_acts, 0);
}

TEST(SperlMenuX11, ASubMenuOpensUnderThePointerAndItsEntryCanBeChosen) {
  MenuEditor e;
  User user([](Display *dpy) {
    std::vector<Box> found;
    if (!wait_popups(dpy, 1, found)) {
      return false;
    }
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), found[0].x + 30, found[0].y + 2 * ROW + ROW / 2, CurrentTime);
    XSync(dpy, False);
    if (!wait_popups(dpy, 2, found)) {
      return false;
    }
    click_at(dpy, found[1].x + 30, found[1].y + ROW / 2);
    return true;
  });
  EXPECT_EQ(e.request(), 0);
  EXPECT_TRUE(user.join());
  EXPECT_EQ(e.deep_action._nbr_acts, 1);
  EXPECT_EQ(e.deep_action._popups_at_act, 0);
  EXPECT_EQ(e.first_action._nbr_acts, 0);
}

TEST(SperlMenuX11, ClicksOnASeparatorChooseNothingAndAClickOutsideDismisses) {
  MenuEditor e;
  User user([](Display *dpy) {
    std::vector<Box> found;
    if (!wait_popups(dpy, 1, found)) {
      return false;
    }
    click_at(dpy, found[0].x + 30, found[0].y + ROW + ROW / 2);
    // Still open after the separator click.
    if (popups(dpy).size() != 1) {
      return false;
    }
    click_at(dpy, found[0].x + found[0].w + 200, found[0].y + 300);
    return kiv::test::wait_until([&] { return popups(dpy).empty(); });
  });
  EXPECT_EQ(e.request(), 0);
  EXPECT_TRUE(user.join());
  EXPECT_EQ(e.first_action._nbr_acts, 0);
  EXPECT_EQ(e.deep_action._nbr_acts, 0);
  EXPECT_EQ(e.window.use_menu_win().get_nbr_popups(), 0);
}

} // namespace
