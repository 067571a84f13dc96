#include "kiv/task/AcceleratorInterface.h"
#include "kiv/zarn/MenuBarImpl.h"
#include "kiv/zarn/Screens.h"
#include "kiv/zarn/View.h"
#include "kiv/zarn/Window.h"
#include "kiv/zarn/plat/DisplayHeadless.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kiv::zarn {
namespace {

using plat::DisplayHeadless;
using plat::WindowLook;
using kiv::zarw::Size;

DisplayHeadless &display() {
  DisplayHeadless *display_ptr = DisplayHeadless::use_installed();
  EXPECT_NE(display_ptr, nullptr);
  return *display_ptr;
}

// Hands every waiting message to its window, as the GUI loop does.
void pump() {
  kiv::task::GuiMsg msg;
  while (display().fetch(msg)) {
    display().dispatch(msg);
  }
}

const DisplayHeadless::WindowRecord &record_of(Window &window) {
  const DisplayHeadless::WindowRecord *record_ptr = display().get_window_record(window.get_system_window());
  EXPECT_NE(record_ptr, nullptr);
  static const DisplayHeadless::WindowRecord none;
  return record_ptr != nullptr ? *record_ptr : none;
}

// Records what the window tells its receiver; may keep the window.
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

struct LookCase {
  const char *what;
  std::function<Window *(Window &owner)> make;
  WindowLook::Type type;
  bool above_flag;
  bool decorated_flag;
  bool transient_flag;
  bool sizing_flag;
};

TEST(ZarnWindow, EachKindCarriesItsLook) {
  ASSERT_NE(DisplayHeadless::use_installed(), nullptr);
  std::unique_ptr<Window> owner(Window::create_document_window("owner"));
  const LookCase cases[] = {
      {"document", [](Window &) { return Window::create_document_window("w"); }, WindowLook::Type_NORMAL, false,
       true, false, true},
      {"owned", [](Window &o) { return Window::create_owned_window("w", true, true, int64_t(o.get_system_window())); },
       WindowLook::Type_UTILITY, false, true, true, true},
      {"owned fixed size",
       [](Window &o) { return Window::create_owned_window("w", true, false, int64_t(o.get_system_window())); },
       WindowLook::Type_UTILITY, false, true, true, false},
      {"floating", [](Window &) { return Window::create_floating_window("w", false, true); },
       WindowLook::Type_UTILITY, true, true, false, true},
      {"floating overlay group", [](Window &) { return Window::create_floating_window_overlay_group("w", false, false); },
       WindowLook::Type_UTILITY, true, true, false, false},
      {"floating no decoration", [](Window &) { return Window::create_floating_no_decoration_window("w"); },
       WindowLook::Type_NORMAL, true, false, false, false},
      {"no decoration", [](Window &) { return Window::create_no_decoration_window("w"); }, WindowLook::Type_NORMAL,
       false, false, false, false},
      {"no decoration overlay group", [](Window &) { return Window::create_no_decoration_window_overlay_group("w"); },
       WindowLook::Type_NORMAL, false, false, false, false},
      {"no decoration no shadow",
       [](Window &) { return Window::create_no_decoration_no_shadow_window_overlay_group("w"); },
       WindowLook::Type_NORMAL, false, false, false, false},
      {"overlay", [](Window &) { return Window::create_overlay_window("w"); }, WindowLook::Type_NORMAL, false, false,
       false, false},
      {"dialog", [](Window &o) { return Window::create_dialog(o, "w"); }, WindowLook::Type_DIALOG, false, true, true,
       false},
  };
  for (const LookCase &c : cases) {
    std::unique_ptr<Window> window(c.make(*owner));
    const WindowLook &look = record_of(*window)._look;
    EXPECT_EQ(look._type, c.type) << c.what;
    EXPECT_EQ(look._above_flag, c.above_flag) << c.what;
    EXPECT_EQ(look._decorated_flag, c.decorated_flag) << c.what;
    EXPECT_EQ(look._transient_for, c.transient_flag ? owner->get_system_window() : 0u) << c.what;
    EXPECT_EQ(look._sizing_flag, c.sizing_flag) << c.what;
    // Made hidden; shown by its owner.
    EXPECT_EQ(record_of(*window)._state, plat::WindowState_WITHDRAWN) << c.what;
  }
}

TEST(ZarnWindow, OnlyADocumentWindowIsADocumentAndKindsChangeOnAnOpenWindow) {
  ASSERT_NE(DisplayHeadless::use_installed(), nullptr);
  std::unique_ptr<Window> window(Window::create_document_window("w"));
  EXPECT_TRUE(window->is_document());
  EXPECT_TRUE(window->is_active());
  window->set_no_decoration();
  EXPECT_FALSE(window->is_document());
  EXPECT_FALSE(record_of(*window)._look._decorated_flag);
  EXPECT_FALSE(record_of(*window)._look._sizing_flag);
  window->set_document();
  EXPECT_TRUE(window->is_document());
  EXPECT_TRUE(record_of(*window)._look._decorated_flag);
  EXPECT_TRUE(record_of(*window)._look._sizing_flag);
  std::unique_ptr<Window> overlay(Window::create_overlay_window("w"));
  EXPECT_FALSE(overlay->is_document());
}

TEST(ZarnWindow, AModifiedMarkPrefixesTheTitle) {
  ASSERT_NE(DisplayHeadless::use_installed(), nullptr);
  std::unique_ptr<Window> window(Window::create_document_window("w"));
  EXPECT_EQ(record_of(*window)._title, "Untitled");
  window->set_title("Mix");
  window->set_modified(true);
  EXPECT_EQ(record_of(*window)._title, "* Mix");
  window->set_modified(false);
  EXPECT_EQ(record_of(*window)._title, "Mix");
  window->set_title("Mischpult \xC3\xBC");
  EXPECT_EQ(record_of(*window)._title, "Mischpult \xC3\xBC");
}

TEST(ZarnWindow, ATitleThatIsNotUtf8IsRefusedAndTheOldOneKept) {
  ASSERT_NE(DisplayHeadless::use_installed(), nullptr);
  std::unique_ptr<Window> window(Window::create_document_window("w"));
  window->set_title("Mix");
  kiv::test::LogCapture log;
  window->set_title("Mi\xC3x");
  EXPECT_TRUE(log.contains("set_title(): cannot convert the window title to UTF-16."));
  EXPECT_EQ(window->use_window_impl().get_title(), "Mix");
  EXPECT_EQ(record_of(*window)._title, "Mix");
}

TEST(ZarnWindow, TheUsersCloseGivesClosingThenClosedAndHidesWithoutDestroying) {
  ASSERT_NE(DisplayHeadless::use_installed(), nullptr);
  std::unique_ptr<Window> window(Window::create_document_window("w"));
  CloseReceiver receiver;
  window->bind<CloseReceiver, &CloseReceiver::on_event>(receiver);
  window->show();
  EXPECT_EQ(record_of(*window)._state, plat::WindowState_NORMAL);
  display().user_close(window->get_system_window());
  pump();
  EXPECT_EQ(receiver.type_list,
            (std::vector<Window::Event::Type>{Window::Event::Type_CLOSING, Window::Event::Type_CLOSED}));
  EXPECT_EQ(record_of(*window)._state, plat::WindowState_WITHDRAWN);
  // Still there: it shows again.
  window->show();
  EXPECT_EQ(record_of(*window)._state, plat::WindowState_NORMAL);
}

TEST(ZarnWindow, AReceiverClearingTheCloseFlagKeepsTheWindow) {
  ASSERT_NE(DisplayHeadless::use_installed(), nullptr);
  std::unique_ptr<Window> window(Window::create_document_window("w"));
  CloseReceiver receiver;
  receiver.keep_flag = true;
  window->bind<CloseReceiver, &CloseReceiver::on_event>(receiver);
  window->show();
  EXPECT_FALSE(window->req_close());
  display().user_close(window->get_system_window());
  pump();
  EXPECT_EQ(receiver.type_list,
            (std::vector<Window::Event::Type>{Window::Event::Type_CLOSING, Window::Event::Type_CLOSING}));
  EXPECT_EQ(record_of(*window)._state, plat::WindowState_NORMAL);
  // Without a receiver the window closes.
  std::unique_ptr<Window> plain(Window::create_document_window("w"));
  plain->show();
  EXPECT_TRUE(plain->req_close());
  EXPECT_EQ(record_of(*plain)._state, plat::WindowState_WITHDRAWN);
}

TEST(ZarnWindow, ShowCollapseAndHideSetTheWindowState) {
  ASSERT_NE(DisplayHeadless::use_installed(), nullptr);
  std::unique_ptr<Window> window(Window::create_document_window("w"));
  window->show();
  EXPECT_EQ(record_of(*window)._state, plat::WindowState_NORMAL);
  window->collapse();
  EXPECT_EQ(record_of(*window)._state, plat::WindowState_ICONIC);
  window->show();
  EXPECT_EQ(record_of(*window)._state, plat::WindowState_NORMAL);
  window->hide();
  EXPECT_EQ(record_of(*window)._state, plat::WindowState_WITHDRAWN);
}

TEST(ZarnWindow, AUserResizeIsClampedToTheLimits) {
  ASSERT_NE(DisplayHeadless::use_installed(), nullptr);
  std::unique_ptr<Window> window(Window::create_document_window("w"));
  window->set_bounds(Size(300, 200));
  window->set_limit_bounds(Size(200, 100), Size(400, 300));
  pump();
  EXPECT_EQ(window->get_bounds(), Size(300, 200));
  const WindowLook &look = record_of(*window)._look;
  EXPECT_EQ(look._min_width, 200);
  EXPECT_EQ(look._max_height, 300);
  display().user_resize(window->get_system_window(), 120, 250);
  pump();
  EXPECT_EQ(window->get_bounds(), Size(200, 250));
  EXPECT_EQ(record_of(*window)._rect._width, 200);
  display().user_resize(window->get_system_window(), 900, 900);
  pump();
  EXPECT_EQ(window->get_bounds(), Size(400, 300));
  // The limits act only while the user resizes.
  window->set_bounds(Size(50, 50));
  pump();
  EXPECT_EQ(window->get_bounds(), Size(50, 50));
}

TEST(ZarnWindow, ScreensAndTheDialogPlacedByTheScreenWhateverItsParent) {
  ASSERT_NE(DisplayHeadless::use_installed(), nullptr);
  const Screens &screens = Screens::use_instance();
  ASSERT_EQ(screens.get_layout().size(), 1u);
  EXPECT_EQ(screens.get_layout()[0], kiv::zarw::Rect(0, 0, 1280, 800));
  EXPECT_EQ(screens.get_main_screen_without_decorations(), kiv::zarw::Rect(0, 0, 1280, 800));
  std::unique_ptr<Window> parent(Window::create_document_window("parent"));
  parent->set_origin(kiv::zarw::Point(700, 500));
  std::unique_ptr<Window> dialog(Window::create_dialog(*parent, "dialog"));
  // Made at the default size, then placed.
  const int w = WindowImpl::DEFAULT_WIDTH;
  const int h = WindowImpl::DEFAULT_HEIGHT;
  EXPECT_EQ(dialog->get_origin(), kiv::zarw::Point(float(640 - w / 2), float(266 - h / 2)));
  dialog->set_bounds(Size(200, 101));
  dialog->use_window_impl().reposition_alert(parent.get(), true);
  EXPECT_EQ(dialog->get_origin(), kiv::zarw::Point(540, 216));
  // By the parent: centred on it, its centre at a third of the parent.
  parent->set_bounds(Size(400, 300));
  dialog->use_window_impl().reposition_alert(parent.get(), false);
  EXPECT_EQ(dialog->get_origin(), kiv::zarw::Point(700 + 200 - 100, 500 + 100 - 50));
  dialog->use_window_impl().reposition_center(nullptr, false);
  EXPECT_EQ(dialog->get_origin(), kiv::zarw::Point(540, 350));
}

TEST(ZarnWindow, TheMenuBarIsBoundToItsWindowUntilTheWindowGoes) {
  ASSERT_NE(DisplayHeadless::use_installed(), nullptr);
  MenuBarImpl &bar = MenuBarImpl::use_instance();
  {
    std::unique_ptr<Window> other(Window::create_document_window("Other"));
    std::unique_ptr<Window> window(Window::create_document_window("Mix"));
    EXPECT_FALSE(window->use_window_impl().is_menu_owner());
    window->bind_menu_bar();
    EXPECT_TRUE(window->use_window_impl().is_menu_owner());
    EXPECT_EQ(bar.get_window_ptr(), window.get());
    // A window that never took it gives nothing up.
    other.reset();
    EXPECT_EQ(bar.get_window_ptr(), window.get());
  }
  EXPECT_EQ(bar.get_window_ptr(), nullptr);
}

} // namespace
} // namespace kiv::zarn
