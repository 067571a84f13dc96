// gtest first: Xlib's macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include "sperl/MessagesDown.h"
#include "sperl/MessagesUp.h"
#include "sperl/RenderingBufferInterface.h"
#include "sperl/SPTreeNodeInterface.h"
#include "sperl_win32/TextLineEditorWin32.h"
#include "sperl_win32/WindowWin32.h"

#include "kiv/sys/TimerReliable.h"
#include "test_support/Wait.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

using sperl::Coord2D;
using sperl::Rect;

// The host's side: a connection of the test's own and a top-level window.
class Host {
public:
  Host() {
    _dpy = XOpenDisplay(nullptr);
    EXPECT_NE(_dpy, nullptr);
    _parent = XCreateSimpleWindow(_dpy, DefaultRootWindow(_dpy), 10, 20, 400, 300, 0, 0, 0);
    XSelectInput(_dpy, _parent, StructureNotifyMask);
    XMapWindow(_dpy, _parent);
    XSync(_dpy, False);
    EXPECT_TRUE(kiv::test::wait_until([&] {
      XWindowAttributes attr;
      XGetWindowAttributes(_dpy, _parent, &attr);
      return attr.map_state == IsViewable;
    }));
  }
  ~Host() {
    XDestroyWindow(_dpy, _parent);
    XCloseDisplay(_dpy);
  }

  void *parent_ptr() const { return reinterpret_cast<void *>(static_cast<std::uintptr_t>(_parent)); }

  std::vector<Window> children() {
    Window root = 0;
    Window father = 0;
    Window *kids = nullptr;
    unsigned int nbr = 0;
    std::vector<Window> result;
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
  void button(unsigned int b, bool down) {
    XTestFakeButtonEvent(_dpy, b, down ? True : False, CurrentTime);
    XSync(_dpy, False);
  }
  void tap(KeySym sym) {
    const KeyCode code = XKeysymToKeycode(_dpy, sym);
    XTestFakeKeyEvent(_dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(_dpy, code, False, CurrentTime);
    XSync(_dpy, False);
  }
  Window focus() {
    Window w = 0;
    int revert = 0;
    XGetInputFocus(_dpy, &w, &revert);
    return w;
  }
  void shift(bool down) {
    XTestFakeKeyEvent(_dpy, XKeysymToKeycode(_dpy, XK_Shift_L), down ? True : False, CurrentTime);
    XSync(_dpy, False);
  }
  Coord2D pointer_in(Window w) {
    Window root = 0;
    Window child = 0;
    int rx = 0;
    int ry = 0;
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    XQueryPointer(_dpy, w, &root, &child, &rx, &ry, &x, &y, &mask);
    return Coord2D(x, y);
  }

  Display *_dpy = nullptr;
  Window _parent = 0;
};

// The background: every pixel a colour of its window position.
std::uint32_t expected_pixel(int x, int y) {
  return 0x400000u | (static_cast<std::uint32_t>(y & 0xFF) << 8) | static_cast<std::uint32_t>(x & 0xFF);
}

class Painter : public sperl::BackgroundNodeInterface {
public:
  std::vector<Rect> _zones;

protected:
  int do_send_message(sperl::MessageInterface &msg) override {
    if (auto *begin = dynamic_cast<sperl::RedrawBegin *>(&msg)) {
      _zones.push_back(begin->get_dest_rect());
    }
    if (auto *redraw = dynamic_cast<sperl::Redraw *>(&msg)) {
      const Rect &tile = redraw->get_dest_rect();
      sperl::RenderingBufferInterface &buf = redraw->get_rend_buf_ref();
      auto *pix = reinterpret_cast<std::uint32_t *>(buf.get_data_ptr());
      for (int y = tile._up; y < tile._down; ++y) {
        for (int x = tile._left; x < tile._right; ++x) {
          pix[(y - tile._up) * buf.get_size()._x + (x - tile._left)] = expected_pixel(x, y);
        }
      }
    }
    return 0;
  }
};

// The controls' root: records the mouse.
class MouseRecorder : public sperl::CtrlGroupNodeInterface {
public:
  std::vector<sperl::MouseClick> _clicks;
  std::vector<Coord2D> _moves;
  std::vector<float> _wheels;
  int _nbr_lost = 0;
  int _nbr_notify = 0;
  std::vector<std::string> _finished;

protected:
  int do_send_message(sperl::MessageInterface &msg) override {
    if (auto *click = dynamic_cast<sperl::MouseClick *>(&msg)) {
      _clicks.push_back(*click);
    } else if (auto *move = dynamic_cast<sperl::MouseMove *>(&msg)) {
      _moves.push_back(move->get_pos());
    } else if (auto *wheel = dynamic_cast<sperl::MouseWheelMove *>(&msg)) {
      _wheels.push_back(wheel->get_delta_y());
    } else if (dynamic_cast<sperl::MouseCaptureLost *>(&msg) != nullptr) {
      ++_nbr_lost;
    } else if (dynamic_cast<sperl::Notify *>(&msg) != nullptr) {
      ++_nbr_notify;
    } else if (auto *finished = dynamic_cast<sperl::TextInputFinished *>(&msg)) {
      _finished.push_back(finished->get_text() + (finished->is_validated() ? " validated" : " cancelled"));
    }
    return 0;
  }
};

struct Editor {
  Host host;
  Painter painter;
  MouseRecorder mouse;
  sperl::WindowWin32 window{Coord2D(300, 140)};

  Editor() {
    window.set_max_size(Coord2D(320, 150));
    window.set_background_root(painter);
    window.set_ctrl_group_root(mouse);
  }

  bool idle_until(const std::function<bool()> &pred) {
    return kiv::test::wait_until([&] {
      window.idle();
      return pred();
    });
  }

  // Puts the pointer at (x, y) and waits until the editor has seen it there;
  // moves to a neighbour first, as X reports no motion to the same spot.
  bool point_at(int x, int y) {
    return idle_until([&] {
      if (!mouse._moves.empty() && mouse._moves.back() == Coord2D(x, y)) {
        return true;
      }
      host.move_to(x + 1, y);
      host.move_to(x, y);
      return false;
    });
  }
};

TEST(SperlWindowX11, OpensAsANamedChildOfTheHostWindowAtItsMaximumSize) {
  Editor e;
  ASSERT_EQ(e.window.open(e.host.parent_ptr()), 0);
  EXPECT_TRUE(e.mouse.is_shown());
  const Window child = e.window.get_window();
  EXPECT_EQ(e.host.children(), std::vector<Window>{child});
  char *name = nullptr;
  ASSERT_NE(XFetchName(e.host._dpy, child, &name), 0);
  EXPECT_STREQ(name, "Dranvek Audio Plug-in");
  XFree(name);
  XClassHint hint;
  ASSERT_NE(XGetClassHint(e.host._dpy, child, &hint), 0);
  EXPECT_EQ(std::string(hint.res_class), sperl::WindowWin32::get_class_name());
  XFree(hint.res_name);
  XFree(hint.res_class);
  XWindowAttributes attr;
  XGetWindowAttributes(e.host._dpy, child, &attr);
  EXPECT_EQ(attr.width, 320);
  EXPECT_EQ(attr.height, 150);
  // Opening an open window creates nothing.
  EXPECT_EQ(e.window.open(e.host.parent_ptr()), 0);
  EXPECT_EQ(e.host.children().size(), 1u);
}

TEST(SperlWindowX11, TheWindowShowsTheTilesOfItsTreesAndGreyOutsideItsSize) {
  Editor e;
  ASSERT_EQ(e.window.open(e.host.parent_ptr()), 0);
  const Window child = e.window.get_window();
  bool same = false;
  EXPECT_TRUE(e.idle_until([&] {
    XImage *img = XGetImage(e.host._dpy, child, 0, 0, 320, 150, AllPlanes, ZPixmap);
    if (img == nullptr) {
      return false;
    }
    same = true;
    for (int y = 0; y < 150 && same; ++y) {
      for (int x = 0; x < 320 && same; ++x) {
        const auto pixel = static_cast<std::uint32_t>(XGetPixel(img, x, y)) & 0xFFFFFFu;
        const std::uint32_t expected = (x < 300 && y < 140) ? expected_pixel(x, y) : 0xD4D0C8u;
        same = pixel == expected;
      }
    }
    XDestroyImage(img);
    return same;
  }));
  EXPECT_TRUE(same);
}

TEST(SperlWindowX11, AnInvalidatedZoneIsClampedToTheWindowAndRepainted) {
  Editor e;
  ASSERT_EQ(e.window.open(e.host.parent_ptr()), 0);
  ASSERT_TRUE(e.idle_until([&] { return !e.painter._zones.empty() && e.painter._zones.back() == Rect(0, 0, 300, 140); }));
  e.painter._zones.clear();
  sperl::Invalidate inv(-10, -10, 20, 20);
  EXPECT_EQ(e.mouse.send_message(inv), 0);
  e.window.idle();
  EXPECT_EQ(e.painter._zones, std::vector<Rect>{Rect(0, 0, 20, 20)});
}

TEST(SperlWindowX11, ClicksAndWheelReachTheControlRootWithTheirCodes) {
  Editor e;
  ASSERT_EQ(e.window.open(e.host.parent_ptr()), 0);
  ASSERT_TRUE(e.point_at(30, 40));
  e.host.shift(true);
  e.host.button(1, true);
  ASSERT_TRUE(e.idle_until([&] { return e.mouse._clicks.size() == 1; }));
  e.host.button(1, false);
  e.host.shift(false);
  ASSERT_TRUE(e.idle_until([&] { return e.mouse._clicks.size() == 2; }));
  EXPECT_EQ(e.mouse._clicks[0].get_state(), 1);
  EXPECT_EQ(e.mouse._clicks[0].get_alt_keys(), 2);
  EXPECT_EQ(e.mouse._clicks[0].get_pos(), Coord2D(30, 40));
  EXPECT_EQ(e.mouse._clicks[0].get_dest_rect(), Rect(30, 40, 30, 40));
  EXPECT_EQ(e.mouse._clicks[1].get_state(), 0);

  e.host.button(5, true);
  e.host.button(5, false);
  ASSERT_TRUE(e.idle_until([&] { return e.mouse._wheels.size() == 1; }));
  EXPECT_FLOAT_EQ(e.mouse._wheels[0], -1.f);
}

TEST(SperlWindowX11, ASecondPressSoonAfterIsADoubleClick) {
  kiv::sys::TimerReliable::Hold hold(50.0);
  Editor e;
  ASSERT_EQ(e.window.open(e.host.parent_ptr()), 0);
  ASSERT_TRUE(e.point_at(30, 40));
  for (int i = 0; i < 2; ++i) {
    e.host.button(3, true);
    e.host.button(3, false);
    hold.advance(0.1);
    ASSERT_TRUE(e.idle_until([&] { return e.mouse._clicks.size() == 2u * (i + 1); }));
  }
  EXPECT_EQ(e.mouse._clicks[0].get_dbl_click(), 0);
  EXPECT_EQ(e.mouse._clicks[0].get_state(), 2);
  EXPECT_EQ(e.mouse._clicks[2].get_dbl_click(), 2);
  hold.advance(1.0);
  e.host.button(3, true);
  ASSERT_TRUE(e.idle_until([&] { return e.mouse._clicks.size() == 5; }));
  EXPECT_EQ(e.mouse._clicks[4].get_dbl_click(), 0);
  e.host.button(3, false);
}

TEST(SperlWindowX11, AReleasedCapturerGetsCaptureLostAndOtherThreadsCannotRelease) {
  Editor e;
  ASSERT_EQ(e.window.open(e.host.parent_ptr()), 0);
  sperl::MouseCapture capture(e.mouse, sperl::MouseCapture::TrackingType_ABSOLUTE_HIDDEN);
  ASSERT_EQ(e.mouse.send_message(capture), 0);
  EXPECT_EQ(e.window.get_mouse_capturer(), &e.mouse);

  int other_answer = 0;
  std::thread other([&] {
    sperl::MouseRelease release(e.mouse);
    other_answer = e.window.send_message(release);
  });
  other.join();
  EXPECT_EQ(other_answer, -1);
  EXPECT_EQ(e.window.get_mouse_capturer(), &e.mouse);

  sperl::MouseRelease release(e.mouse);
  EXPECT_EQ(e.mouse.send_message(release), 0);
  EXPECT_EQ(e.mouse._nbr_lost, 1);
  EXPECT_EQ(e.window.get_mouse_capturer(), nullptr);
}

TEST(SperlWindowX11, RelativeTrackingGivesDeltasAndHoldsThePointerAfter250Ms) {
  kiv::sys::TimerReliable::Hold hold(100.0);
  Editor e;
  ASSERT_EQ(e.window.open(e.host.parent_ptr()), 0);
  ASSERT_TRUE(e.point_at(100, 60));
  sperl::MouseCapture capture(e.mouse, sperl::MouseCapture::TrackingType_RELATIVE);
  ASSERT_EQ(e.mouse.send_message(capture), 0);
  EXPECT_EQ(e.window.get_org_mouse_pos(), Coord2D(100, 60));
  e.mouse._moves.clear();

  // Within 100 ms of the capture: deltas, the pointer stays where moved.
  e.host.move_to(105, 63);
  ASSERT_TRUE(e.idle_until([&] { return e.mouse._moves.size() == 1; }));
  EXPECT_EQ(e.mouse._moves[0], Coord2D(5, 3));
  e.host.move_to(107, 63);
  ASSERT_TRUE(e.idle_until([&] { return e.mouse._moves.size() == 2; }));
  EXPECT_EQ(e.mouse._moves[1], Coord2D(2, 0));
  EXPECT_EQ(e.host.pointer_in(e.window.get_window()), Coord2D(107, 63));

  // Later: the pointer is put back to where the capture began.
  hold.advance(0.3);
  e.host.move_to(110, 70);
  ASSERT_TRUE(e.idle_until([&] { return e.host.pointer_in(e.window.get_window()) == Coord2D(100, 60); }));
  EXPECT_EQ(e.mouse._moves[2], Coord2D(3, 7));
  // Not again within 100 ms of that.
  const std::size_t nbr = e.mouse._moves.size();
  e.host.move_to(104, 60);
  ASSERT_TRUE(e.idle_until([&] { return e.mouse._moves.size() > nbr && e.mouse._moves.back() == Coord2D(4, 0); }));
  EXPECT_EQ(e.host.pointer_in(e.window.get_window()), Coord2D(104, 60));

  sperl::MouseRelease release(e.mouse);
  EXPECT_EQ(e.mouse.send_message(release), 0);
}

TEST(SperlWindowX11, TimersRunFromIdleCalls) {
  kiv::sys::TimerReliable::Hold hold(10.0);
  Editor e;
  ASSERT_EQ(e.window.open(e.host.parent_ptr()), 0);
  std::int32_t id = 0;
  sperl::SetTimer set(e.mouse, 0.05f, id);
  ASSERT_EQ(e.mouse.send_message(set), 0);
  e.window.idle();
  EXPECT_EQ(e.mouse._nbr_notify, 1);
  hold.advance(0.06);
  e.window.idle();
  EXPECT_EQ(e.mouse._nbr_notify, 2);
}

TEST(SperlWindowX11, EnterValidatesTheTypedTextEscapeCancelsAndAClickElsewhereValidates) {
  Editor e;
  ASSERT_EQ(e.window.open(e.host.parent_ptr()), 0);
  ASSERT_TRUE(e.point_at(200, 100));
  sperl::TextLineEditorWin32 &field = e.window.use_text_field();

  sperl::TextInputRequest typed(e.mouse, "12", Rect(10, 10, 110, 30), "");
  ASSERT_EQ(e.mouse.send_message(typed), 0);
  ASSERT_NE(field.get_field(), 0u);
  ASSERT_TRUE(e.idle_until([&] { return e.host.focus() == field.get_field(); }));
  // The initial text is selected: typing replaces it.
  e.host.tap(XK_7);
  e.host.tap(XK_5);
  e.host.tap(XK_Return);
  ASSERT_TRUE(e.idle_until([&] { return e.mouse._finished.size() == 1; }));
  EXPECT_EQ(e.mouse._finished[0], "75 validated");
  EXPECT_EQ(field.get_field(), 0u);

  sperl::TextInputRequest cancelled(e.mouse, "abc", Rect(10, 10, 110, 30), "");
  ASSERT_EQ(e.mouse.send_message(cancelled), 0);
  ASSERT_TRUE(e.idle_until([&] { return e.host.focus() == field.get_field(); }));
  e.host.tap(XK_Escape);
  ASSERT_TRUE(e.idle_until([&] { return e.mouse._finished.size() == 2; }));
  EXPECT_EQ(e.mouse._finished[1], "abc cancelled");

  sperl::TextInputRequest clicked(e.mouse, "x", Rect(10, 10, 110, 30), "");
  ASSERT_EQ(e.mouse.send_message(clicked), 0);
  e.host.button(1, true);
  e.host.button(1, false);
  ASSERT_TRUE(e.idle_until([&] { return e.mouse._finished.size() == 3; }));
  EXPECT_EQ(e.mouse._finished[2], "x validated");
  EXPECT_FALSE(field.is_running());
  sperl::TextInputStop stop(true);
  EXPECT_EQ(e.mouse.send_message(stop), -1);
}

TEST(SperlWindowX11, ClosingDestroysTheChildAndASecondOpenWorks) {
  Editor e;
  ASSERT_EQ(e.window.open(e.host.parent_ptr()), 0);
  sperl::MouseCapture capture(e.mouse, sperl::MouseCapture::TrackingType_RELATIVE);
  ASSERT_EQ(e.mouse.send_message(capture), 0);
  e.window.close();
  EXPECT_EQ(e.window.get_window(), 0u);
  EXPECT_EQ(e.mouse._nbr_lost, 1);
  EXPECT_FALSE(e.mouse.is_shown());
  XSync(e.host._dpy, False);
  EXPECT_TRUE(kiv::test::wait_until([&] { return e.host.children().empty(); }));
  // The pointer is free again: the test's own connection can grab it.
  EXPECT_EQ(XGrabPointer(e.host._dpy, e.host._parent, False, 0, GrabModeAsync, GrabModeAsync, None, None,
                         CurrentTime),
            GrabSuccess);
  XUngrabPointer(e.host._dpy, CurrentTime);

  ASSERT_EQ(e.window.open(e.host.parent_ptr()), 0);
  EXPECT_EQ(e.host.children().size(), 1u);
  EXPECT_TRUE(e.mouse.is_shown());
}

} // namespace
