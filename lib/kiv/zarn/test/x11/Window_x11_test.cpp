#include "kiv/task/AcceleratorInterface.h"
#include "kiv/zarn/Screens.h"
#include "kiv/zarn/Window.h"
#include "kiv/zarn/plat/Display.h"
#include "kiv/zarn/plat/DisplayX11.h"
#include "kiv/zarn/test/x11/X11Kit.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kiv::zarn {
namespace {

using kiv::zarn::test::XConn;
using kiv::zarn::test::XWindow;
using kiv::zarw::Size;

// Hands every waiting message to its window, as the GUI loop does.
void pump() {
  plat::Display &display = plat::Display::use_instance();
  kiv::task::GuiMsg msg;
  while (display.fetch(msg)) {
    display.dispatch(msg);
  }
}

// The server has handled every request the framework's connection sent.
void sync_framework() {
  auto *display_ptr = dynamic_cast<plat::DisplayX11 *>(&plat::Display::use_instance());
  ASSERT_NE(display_ptr, nullptr);
  XConn::sync(display_ptr->get_x_display());
}

// Pumps the framework's connection until pred holds (10 s at most).
bool pump_until(const std::function<bool()> &pred) {
  return kiv::test::wait_until(
      [&] {
        pump();
        return pred();
      },
      test::X11_DEADLINE_S);
}

struct CloseReceiver {
  void on_event(Window::Event &event) {
    type_list.push_back(event._type);
    if (event._type == Window::Event::Type_CLOSING && keep_flag) {
      event._close_flag = false;
    }
  }
  bool keep_flag = false;
  std::vector<Window::Event::Type> type_list;
};

// Windows of the framework's connection, read by a second one.
class ZarnWindow : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(plat::Display::use_instance().is_connected()); }
  static XWindow xid(Window &window) { return XWindow(window.get_system_window()); }
  // WM_STATE's state, -1 when unset.
  long wm_state(Window &window) {
    const std::vector<long> state = _conn.read_longs(xid(window), "WM_STATE");
    return state.empty() ? -1 : state[0];
  }
  // Once the server has what the framework's connection sent.
  bool has_wm_state(Window &window, long state) {
    return kiv::test::wait_until([&] { return wm_state(window) == state; }, test::X11_DEADLINE_S);
  }
  bool has_text(Window &window, const char *property_0, const std::string &text) {
    return kiv::test::wait_until([&] { return _conn.read_text(xid(window), property_0) == text; },
                                 test::X11_DEADLINE_S);
  }

  XConn _conn;
};

TEST_F(ZarnWindow, EachKindCarriesItsProperties) {
  // Everything below was sent before this round trip, so the server has it.
  std::unique_ptr<Window> document(Window::create_document_window("d"));
  std::unique_ptr<Window> owned(
      Window::create_owned_window("o", true, true, int64_t(document->get_system_window())));
  std::unique_ptr<Window> floating(Window::create_floating_window("f", false, true));
  std::unique_ptr<Window> bare(Window::create_no_decoration_window("n"));
  std::unique_ptr<Window> overlay(Window::create_overlay_window("v"));
  std::unique_ptr<Window> dialog(Window::create_dialog(*document, "g"));
  sync_framework();
  const std::vector<std::string> normal{"_NET_WM_WINDOW_TYPE_NORMAL"};
  const std::vector<std::string> utility{"_NET_WM_WINDOW_TYPE_UTILITY"};
  EXPECT_EQ(_conn.read_atom_names(xid(*document), "_NET_WM_WINDOW_TYPE"), normal);
  EXPECT_EQ(_conn.read_atom_names(xid(*owned), "_NET_WM_WINDOW_TYPE"), utility);
  EXPECT_EQ(_conn.read_longs(xid(*owned), "WM_TRANSIENT_FOR"), (std::vector<long>{long(xid(*document))}));
  EXPECT_EQ(_conn.read_atom_names(xid(*floating), "_NET_WM_WINDOW_TYPE"), utility);
  EXPECT_EQ(_conn.read_atom_names(xid(*floating), "_NET_WM_STATE"),
            (std::vector<std::string>{"_NET_WM_STATE_ABOVE"}));
  EXPECT_TRUE(_conn.read_longs(xid(*document), "_NET_WM_STATE").empty());
  for (Window *window_ptr : {bare.get(), overlay.get()}) {
    EXPECT_EQ(_conn.read_atom_names(xid(*window_ptr), "_NET_WM_WINDOW_TYPE"), normal);
    const std::vector<long> motif = _conn.read_longs(xid(*window_ptr), "_MOTIF_WM_HINTS");
    ASSERT_EQ(motif.size(), 5u);
    EXPECT_EQ(motif[0] & 2, 2); // decorations given
    EXPECT_EQ(motif[2], 0);     // and none
  }
  // A document can be resized, minimised and maximised, with its title bar.
  const std::vector<long> motif = _conn.read_longs(xid(*document), "_MOTIF_WM_HINTS");
  ASSERT_EQ(motif.size(), 5u);
  EXPECT_EQ(motif[1] & (2 | 8 | 16), 2 | 8 | 16);
  EXPECT_EQ(motif[2] & 8, 8);
  EXPECT_EQ(_conn.read_atom_names(xid(*dialog), "_NET_WM_WINDOW_TYPE"),
            (std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"}));
  EXPECT_EQ(_conn.read_longs(xid(*dialog), "WM_TRANSIENT_FOR"), (std::vector<long>{long(xid(*document))}));
  // Every window answers the close request of a window manager.
  const std::vector<std::string> protocols = _conn.read_atom_names(xid(*bare), "WM_PROTOCOLS");
  EXPECT_EQ(protocols, (std::vector<std::string>{"WM_DELETE_WINDOW"}));
}

TEST_F(ZarnWindow, TheTitleCarriesTheModifiedMark) {
  std::unique_ptr<Window> window(Window::create_document_window("d"));
  window->set_title("Mix");
  window->set_modified(true);
  EXPECT_TRUE(has_text(*window, "_NET_WM_NAME", "* Mix"));
  EXPECT_TRUE(has_text(*window, "WM_NAME", "* Mix"));
  window->set_modified(false);
  EXPECT_TRUE(has_text(*window, "_NET_WM_NAME", "Mix"));
  EXPECT_TRUE(has_text(*window, "WM_NAME", "Mix"));
}

TEST_F(ZarnWindow, DeleteWindowGivesClosingThenClosedAndUnmapsWithoutDestroying) {
  std::unique_ptr<Window> window(Window::create_document_window("d"));
  CloseReceiver receiver;
  window->bind<CloseReceiver, &CloseReceiver::on_event>(receiver);
  window->show();
  ASSERT_TRUE(_conn.wait_viewable(xid(*window)));
  _conn.send_delete_window(xid(*window));
  ASSERT_TRUE(pump_until([&] { return receiver.type_list.size() == 2; }));
  EXPECT_EQ(receiver.type_list,
            (std::vector<Window::Event::Type>{Window::Event::Type_CLOSING, Window::Event::Type_CLOSED}));
  EXPECT_TRUE(kiv::test::wait_until([&] { return _conn.map_state(xid(*window)) == 0; }, test::X11_DEADLINE_S));
}

TEST_F(ZarnWindow, AReceiverClearingTheCloseFlagKeepsTheWindowMapped) {
  std::unique_ptr<Window> window(Window::create_document_window("d"));
  CloseReceiver receiver;
  receiver.keep_flag = true;
  window->bind<CloseReceiver, &CloseReceiver::on_event>(receiver);
  window->show();
  ASSERT_TRUE(_conn.wait_viewable(xid(*window)));
  _conn.send_delete_window(xid(*window));
  ASSERT_TRUE(pump_until([&] { return !receiver.type_list.empty(); }));
  EXPECT_FALSE(window->req_close());
  EXPECT_EQ(receiver.type_list,
            (std::vector<Window::Event::Type>{Window::Event::Type_CLOSING, Window::Event::Type_CLOSING}));
  EXPECT_EQ(_conn.map_state(xid(*window)), 2);
}

TEST_F(ZarnWindow, WithoutAWindowManagerTheWindowKeepsItsOwnWmState) {
  std::unique_ptr<Window> window(Window::create_document_window("d"));
  window->show();
  EXPECT_TRUE(has_wm_state(*window, 1));
  ASSERT_TRUE(_conn.wait_viewable(xid(*window)));
  window->collapse();
  EXPECT_TRUE(has_wm_state(*window, 3));
  EXPECT_TRUE(kiv::test::wait_until([&] { return _conn.map_state(xid(*window)) == 0; }, test::X11_DEADLINE_S));
  window->show();
  EXPECT_TRUE(has_wm_state(*window, 1));
  EXPECT_TRUE(_conn.wait_viewable(xid(*window)));
  window->hide();
  EXPECT_TRUE(has_wm_state(*window, 0));
  EXPECT_TRUE(kiv::test::wait_until([&] { return _conn.map_state(xid(*window)) == 0; }, test::X11_DEADLINE_S));
}

TEST_F(ZarnWindow, AResizeByAnotherClientIsClampedToTheLimits) {
  std::unique_ptr<Window> window(Window::create_document_window("d"));
  window->set_bounds(Size(300, 200));
  window->set_limit_bounds(Size(200, 150), Size(500, 400));
  window->show();
  ASSERT_TRUE(_conn.wait_viewable(xid(*window)));
  ASSERT_TRUE(pump_until([&] { return window->get_bounds() == Size(300, 200); }));
  // The window manager hears of the limits (WM_NORMAL_HINTS: flags, x, y,
  // width, height, then the minimum and maximum sizes).
  const std::vector<long> hints = _conn.read_longs(xid(*window), "WM_NORMAL_HINTS");
  ASSERT_GE(hints.size(), 9u);
  EXPECT_EQ(std::vector<long>(hints.begin() + 5, hints.begin() + 9), (std::vector<long>{200, 150, 500, 400}));
  _conn.resize(xid(*window), 100, 300);
  ASSERT_TRUE(pump_until([&] { return window->get_bounds() == Size(200, 300); }));
  // The window system got the clamped size back.
  EXPECT_TRUE(kiv::test::wait_until(
      [&] {
        XConn::sync(_conn.get());
        return plat::Display::use_instance().get_window_rect(window->get_system_window())._width == 200;
      },
      test::X11_DEADLINE_S));
}

TEST_F(ZarnWindow, ScreensComeFromTheServerAndADialogIsPlacedByTheScreen) {
  const Screens &screens = Screens::use_instance();
  ASSERT_EQ(screens.get_layout().size(), 1u);
  EXPECT_EQ(screens.get_layout()[0], kiv::zarw::Rect(0, 0, 1280, 800));
  // No window manager publishes a work area: the screen.
  EXPECT_EQ(screens.get_main_screen_without_decorations(), kiv::zarw::Rect(0, 0, 1280, 800));
  std::unique_ptr<Window> parent(Window::create_document_window("p"));
  parent->set_origin(kiv::zarw::Point(600, 400));
  std::unique_ptr<Window> dialog(Window::create_dialog(*parent, "g"));
  const int w = WindowImpl::DEFAULT_WIDTH;
  const int h = WindowImpl::DEFAULT_HEIGHT;
  dialog->show();
  ASSERT_TRUE(_conn.wait_viewable(xid(*dialog)));
  int x = 0;
  int y = 0;
  ASSERT_TRUE(_conn.origin_of(xid(*dialog), x, y));
  EXPECT_EQ(x, 640 - w / 2);
  EXPECT_EQ(y, 266 - h / 2);
}

} // namespace
} // namespace kiv::zarn
