// gtest first: Xlib's macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include "../Vst2PluginFixture.h"

#include "test_support/Wait.h"

#include "sperl_win32/test/x11/PopupUserKit.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using sperl_x11_test::Box;
using sperl_x11_test::ignore_x_error;
using sperl_x11_test::popups;
using sperl_x11_test::User;

constexpr int WIDTH = 300;
constexpr int HEIGHT = 200;
// The menu button of the test editor, and the height of a menu row.
constexpr int MENU_BUTTON_X = 170;
constexpr int MENU_BUTTON_Y = 130;
constexpr int MENU_ROW = 18;
// The knob's centre.
constexpr int KNOB_CENTRE_X = 70;
constexpr int KNOB_CENTRE_Y = 60;

// The host's side: its own connection and a top-level window that parents
// the editor.
class HostWindow {
public:
  HostWindow() {
    _dpy = XOpenDisplay(nullptr);
    EXPECT_NE(_dpy, nullptr);
    _old_handler = XSetErrorHandler(ignore_x_error);
    _parent = XCreateSimpleWindow(_dpy, DefaultRootWindow(_dpy), 10, 20, 400, 300, 0, 0, 0);
    XMapWindow(_dpy, _parent);
    XSync(_dpy, False);
    EXPECT_TRUE(kiv::test::wait_until([&] {
      XWindowAttributes attr;
      XGetWindowAttributes(_dpy, _parent, &attr);
      return attr.map_state == IsViewable;
    }));
  }
  ~HostWindow() {
    XDestroyWindow(_dpy, _parent);
    XCloseDisplay(_dpy);
    XSetErrorHandler(_old_handler);
  }
  HostWindow(const HostWindow &) = delete;
  HostWindow &operator=(const HostWindow &) = delete;

  void *parent_ptr() const { return reinterpret_cast<void *>(static_cast<std::uintptr_t>(_parent)); }

  std::vector<Window> children() {
    Window root = 0;
    Window father = 0;
    Window *kids = nullptr;
    unsigned int nbr = 0;
    std::vector<Window> result;
    XSync(_dpy, False);
    if (XQueryTree(_dpy, _parent, &root, &father, &kids, &nbr) != 0) {
      result.assign(kids, kids + nbr);
      XFree(kids);
    }
    return result;
  }

  // Moves the pointer to (x, y) of the parent window.
  void move_to(int x, int y) {
    int root_x = 0;
    int root_y = 0;
    Window child = 0;
    XTranslateCoordinates(_dpy, _parent, DefaultRootWindow(_dpy), x, y, &root_x, &root_y, &child);
    XTestFakeMotionEvent(_dpy, DefaultScreen(_dpy), root_x, root_y, CurrentTime);
    XSync(_dpy, False);
  }
  // Moves the pointer by (dx, dy), as a mouse does.
  void move_by(int dx, int dy) {
    XTestFakeRelativeMotionEvent(_dpy, dx, dy, CurrentTime);
    XSync(_dpy, False);
  }
  void button(bool down) {
    XTestFakeButtonEvent(_dpy, 1, down ? True : False, CurrentTime);
    XSync(_dpy, False);
  }

  // The window's pixels as 0xRRGGBB, rows of w.
  std::vector<std::uint32_t> pixels(Window w, int width, int height) {
    std::vector<std::uint32_t> result;
    XImage *image_ptr = XGetImage(_dpy, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                  AllPlanes, ZPixmap);
    if (image_ptr == nullptr) {
      return result;
    }
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        result.push_back(static_cast<std::uint32_t>(XGetPixel(image_ptr, x, y)) & 0xFFFFFFu);
      }
    }
    XDestroyImage(image_ptr);
    return result;
  }

  // True when another client could take the pointer: nobody holds a grab.
  bool pointer_free() {
    const int grab = XGrabPointer(_dpy, _parent, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                                  CurrentTime);
    if (grab == GrabSuccess) {
      XUngrabPointer(_dpy, CurrentTime);
      XSync(_dpy, False);
      return true;
    }
    return false;
  }

  Display *_dpy = nullptr;
  Window _parent = 0;

private:
  XErrorHandler _old_handler = nullptr;
};

std::string window_name(Display *dpy, Window w) {
  char *name_0 = nullptr;
  std::string name;
  if (XFetchName(dpy, w, &name_0) != 0 && name_0 != nullptr) {
    name = name_0;
    XFree(name_0);
  }
  return name;
}

std::string window_class(Display *dpy, Window w) {
  XClassHint hint{};
  std::string name;
  if (XGetClassHint(dpy, w, &hint) != 0) {
    name = hint.res_class != nullptr ? hint.res_class : "";
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  return name;
}

class SperlEndToEnd : public kiv_test_effect::Vst2PluginFixture {
protected:
  // The test effect with its skinned editor, not open yet.
  void load_skinned() {
    ASSERT_NE(load(), nullptr);
    probe("gui_skin", 1);
  }

  bool open_editor() { return host().dispatch(effEditOpen, 0, 0, _host_win.parent_ptr()) == 1; }
  void idle() { host().dispatch(effEditIdle); }

  Window editor_window() {
    const std::vector<Window> kids = _host_win.children();
    return kids.size() == 1 ? kids[0] : 0;
  }

  // The editor drawn off screen by its own trees, as 0xRRGGBB.
  std::vector<std::uint32_t> off_screen() {
    std::vector<char> buf(static_cast<std::size_t>(WIDTH) * HEIGHT * 4);
    std::vector<std::uint32_t> result;
    if (_probe(host().effect(), "gui_render", WIDTH, HEIGHT, buf.data(), static_cast<int>(buf.size())) !=
        static_cast<double>(buf.size())) {
      return result;
    }
    for (std::size_t i = 0; i < buf.size(); i += 4) {
      const auto b = static_cast<std::uint8_t>(buf[i]);
      const auto g = static_cast<std::uint8_t>(buf[i + 1]);
      const auto r = static_cast<std::uint8_t>(buf[i + 2]);
      result.push_back((std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b);
    }
    return result;
  }

  // Idles until the window shows what the trees draw off screen.
  bool shows_its_trees() {
    return kiv::test::wait_until([&] {
      idle();
      const Window w = editor_window();
      if (w == 0) {
        return false;
      }
      const std::vector<std::uint32_t> want = off_screen();
      return !want.empty() && _host_win.pixels(w, WIDTH, HEIGHT) == want;
    });
  }

  std::vector<int> knob_priorities() {
    std::vector<int> result;
    std::istringstream in(probe_out("gui_knob_priorities"));
    int prio = 0;
    while (in >> prio) {
      result.push_back(prio);
    }
    return result;
  }

  // Presses the knob's centre and idles until the knob holds the pointer.
  bool press_knob() {
    _host_win.move_to(KNOB_CENTRE_X, KNOB_CENTRE_Y);
    _host_win.button(true);
    return kiv::test::wait_until([&] {
      idle();
      return probe("gui_captured") == 1;
    });
  }

  // Moves right by dx and idles until the knob reported a change.
  bool drag_by(int dx) {
    const std::size_t before = knob_priorities().size();
    _host_win.move_by(dx, 0);
    return kiv::test::wait_until([&] {
      idle();
      return knob_priorities().size() > before;
    });
  }

  HostWindow _host_win;
};

TEST_F(SperlEndToEnd, TheEditorOpensAsAChildOfTheHostsWindowAndShowsItsTiles) {
  load_skinned();
  ERect *rect_ptr = nullptr;
  ASSERT_EQ(host().dispatch(effEditGetRect, 0, 0, &rect_ptr), 1);
  ASSERT_NE(rect_ptr, nullptr);
  EXPECT_EQ(rect_ptr->right, WIDTH);
  EXPECT_EQ(rect_ptr->bottom, HEIGHT);

  ASSERT_TRUE(open_editor());
  const Window w = editor_window();
  ASSERT_NE(w, 0u);
  EXPECT_EQ(static_cast<double>(w), probe("gui_window"));
  EXPECT_EQ(window_name(_host_win._dpy, w), "Dranvek Audio Plug-in");
  EXPECT_EQ(window_class(_host_win._dpy, w).rfind("DranvekAudioPlugin", 0), 0u);
  XWindowAttributes attr{};
  ASSERT_NE(XGetWindowAttributes(_host_win._dpy, w, &attr), 0);
  EXPECT_EQ(attr.width, WIDTH);
  EXPECT_EQ(attr.height, HEIGHT);
  // The skin is drawn: not one colour.
  const std::vector<std::uint32_t> want = off_screen();
  ASSERT_EQ(want.size(), static_cast<std::size_t>(WIDTH) * HEIGHT);
  EXPECT_NE(want[0], want[MENU_BUTTON_Y * WIDTH + MENU_BUTTON_X + 5]);
  EXPECT_TRUE(shows_its_trees());
}

TEST_F(SperlEndToEnd, ClosingDestroysTheChildWindowAndASecondOpenWorks) {
  load_skinned();
  ASSERT_TRUE(open_editor());
  ASSERT_TRUE(shows_its_trees());
  host().dispatch(effEditClose);
  EXPECT_TRUE(_host_win.children().empty());
  EXPECT_TRUE(_host_win.pointer_free());
  // Idle while closed does nothing.
  idle();
  EXPECT_TRUE(_host_win.children().empty());

  ASSERT_TRUE(open_editor());
  EXPECT_NE(editor_window(), 0u);
  EXPECT_TRUE(shows_its_trees());
  host().dispatch(effEditClose);
  EXPECT_TRUE(_host_win.children().empty());
}

TEST_F(SperlEndToEnd, AMenuItemChosenByClickRunsItsListenerAfterTheMenuIsGone) {
  load_skinned();
  ASSERT_TRUE(open_editor());
  ASSERT_TRUE(shows_its_trees());
  User user([](Display *dpy) {
    std::vector<Box> found;
    if (!kiv::test::wait_until([&] {
          found = popups(dpy);
          return found.size() == 1;
        })) {
      return false;
    }
    // The second entry.
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), found[0].x + 30, found[0].y + MENU_ROW + MENU_ROW / 2,
                         CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XSync(dpy, False);
    return true;
  });
  _host_win.move_to(MENU_BUTTON_X + 20, MENU_BUTTON_Y + 20);
  _host_win.button(true);
  _host_win.button(false);
  // The press reaches the editor at one of these idle calls, whose menu loop
  // then runs until the user's click.
  EXPECT_TRUE(kiv::test::wait_until([&] {
    idle();
    return probe("gui_menu_acts") >= 1;
  }));
  EXPECT_TRUE(user.join());
  EXPECT_EQ(probe("gui_menu_acts"), 1);
  EXPECT_EQ(probe("gui_popups_at_act"), 0);
  EXPECT_TRUE(popups(_host_win._dpy).empty());
  host().dispatch(effEditClose);
}

TEST_F(SperlEndToEnd, APressAndDragOnTheKnobMovesItsValueAt200Then50AfterRelease) {
  load_skinned();
  ASSERT_TRUE(open_editor());
  ASSERT_TRUE(shows_its_trees());
  const double start_val = probe("gui_knob_val");
  const std::vector<std::uint32_t> start_pixels = off_screen();
  ASSERT_TRUE(press_knob());
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(drag_by(10)) << i;
  }
  const std::size_t nbr_held = knob_priorities().size();
  _host_win.button(false);
  // The glide after the release runs on the knob's timer, ticked by idle.
  EXPECT_TRUE(kiv::test::wait_until([&] {
    idle();
    const std::vector<int> prio = knob_priorities();
    return std::find(prio.begin(), prio.end(), 50) != prio.end();
  }));
  EXPECT_EQ(probe("gui_captured"), 0);
  EXPECT_TRUE(_host_win.pointer_free());
  EXPECT_TRUE(shows_its_trees());

  const std::vector<int> prio = knob_priorities();
  ASSERT_GE(prio.size(), nbr_held);
  ASSERT_GT(nbr_held, 0u);
  // 200 while held, then 50 only.
  const auto first_50 = std::find(prio.begin(), prio.end(), 50);
  EXPECT_TRUE(std::all_of(prio.begin(), first_50, [](int p) { return p == 200; }));
  EXPECT_TRUE(std::all_of(first_50, prio.end(), [](int p) { return p == 50; }));
  EXPECT_GE(first_50 - prio.begin(), static_cast<std::ptrdiff_t>(nbr_held));
  // 40 pixels to the right of the 200 that cover the range.
  const double val = probe("gui_knob_val");
  EXPECT_GT(val, start_val);
  EXPECT_LE(val, start_val + 0.2 + 1e-6);
  // The spot moved with the value.
  EXPECT_NE(off_screen(), start_pixels);
  host().dispatch(effEditClose);
}

TEST_F(SperlEndToEnd, ClosingDuringADragDestroysTheWindowAndShowsThePointer) {
  load_skinned();
  ASSERT_TRUE(open_editor());
  ASSERT_TRUE(shows_its_trees());
  ASSERT_TRUE(press_knob());
  ASSERT_TRUE(drag_by(10));
  host().dispatch(effEditClose);
  EXPECT_TRUE(_host_win.children().empty());
  // The grab and its blank cursor are gone with the window.
  EXPECT_TRUE(_host_win.pointer_free());
  _host_win.button(false);

  ASSERT_TRUE(open_editor());
  EXPECT_TRUE(shows_its_trees());
  host().dispatch(effEditClose);
}

} // namespace
