#include "kiv/task/Event.h"
#include "kiv/task/RunLoopGui.h"
#include "kiv/task/RunLoopGuiImpl.h"
#include "kiv/task/RunLoopManager.h"
#include "kiv/zarn/Key.h"
#include "kiv/zarn/plat/KeyInput.h"
#include "kiv/zarn/MenuBar.h"
#include "kiv/zarn/MenuBarImpl.h"
#include "kiv/zarn/MenuItem.h"
#include "kiv/zarn/MenuStdIdLink.h"
#include "kiv/zarn/plat/Message.h"
#include "kiv/zarn/test/AppRig.h"
#include "kiv/zarn/test/ViewRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kiv::zarn;
using kiv::zarn::test::Log;
using kiv::zarn::test::LogFrame;
using kiv::zarn::test::ViewScope;
using Msg = kiv::task::RunLoopGuiImpl::Msg;

// Records what fired, in order.
struct Recorder {
  std::vector<std::string> calls;
  bool handle_in_std_flag = false;
  int nbr_rebuilds = 0;

  void on_item(MenuEvent &event) { calls.push_back("item " + event._menu_item_ptr->get_identifier()); }
  void on_std(MenuEvent &event) {
    calls.push_back("std " + event._menu_item_ptr->get_identifier());
    event._handled_flag = handle_in_std_flag;
  }
  void on_pre() { calls.push_back("pre"); }
  void on_post() { calls.push_back("post"); }
  void on_rebuilt() { ++nbr_rebuilds; }
};

// A key as read from the keyboard: its place and its letter, Ctrl held.
Key keyboard_ctrl_key(char letter) {
  plat::KeyInput input;
  input._vk = std::uint16_t(letter);
  input._level0_char = char(letter - 'A' + 'a');
  input._command_flag = true;
  return Key(input);
}

kiv::util::Delegate item_delegate(Recorder &rec) {
  kiv::util::Delegate delegate;
  delegate.param_ref_set<Recorder, MenuEvent, &Recorder::on_item>(rec);
  return delegate;
}

// A key-down message as the display hands it to the GUI loop.
struct KeyDown {
  plat::Message msg;
  kiv::task::GuiMsg gui_msg;
  KeyDown(std::uint16_t vk, bool ctrl, bool shift = false, bool alt = false, Msg code = Msg::Msg_KEY_DOWN) {
    msg._code = code;
    msg._key._vk = vk;
    msg._key._command_flag = ctrl;
    msg._key._shift_flag = shift;
    msg._key._alt_flag = alt;
    gui_msg._code = code;
    gui_msg._platform_ptr = &msg;
  }
};

// The menu bar's root with a test tree; the tree, the listener and the
// window binding are taken down after each test.
class ZarnMenuBar : public ::testing::Test {
protected:
  ZarnMenuBar() : root(MenuBar::use_instance().use_root()), impl(MenuBarImpl::use_instance()) {
    // Before anything opens the display.
    plat::DisplayHeadless::use_installed();
    kiv::task::RunLoopManager::use_instance().push_current(kiv::task::RunLoopGui::use_instance());
    impl.bind_listener<Recorder, &Recorder::on_rebuilt>(rec);
    root.bind_pre<Recorder, &Recorder::on_pre>(rec);
    root.bind_post<Recorder, &Recorder::on_post>(rec);
  }
  ~ZarnMenuBar() override {
    root.unbind_pre_post();
    root.clear();
    MenuBar::use_instance().update();
    impl.unbind_listener();
    kiv::task::RunLoopGui &gui = kiv::task::RunLoopGui::use_instance();
    kiv::task::RunLoopManager::use_instance().pop_current(gui);
    gui.release();
  }

  MenuItem &add(MenuContainer &container, const std::string &identifier) {
    MenuItem &item = container.insert_menu_item(container.end());
    item.set_identifier(identifier);
    item.set_title(identifier);
    item.bind(item_delegate(rec));
    return item;
  }

  // File > (Open Ctrl+O, Save Ctrl+S disabled, separator, Recent > (A, B)),
  // Edit > (Copy, Prefs).
  void build_tree() {
    MenuItem &file = add(root, "File");
    add(file, "Open").set_keystroke(Key(KeyChar_O) + Key::Command);
    MenuItem &save = add(file, "Save");
    save.set_keystroke(Key(KeyChar_S) + Key::Command);
    save.enable(false);
    file.insert_menu_separator(file.end());
    MenuItem &recent = add(file, "Recent");
    add(recent, "A");
    add(recent, "B");
    MenuItem &edit = add(root, "Edit");
    add(edit, "Copy").set_std_id(MenuStdId_COPY);
    add(edit, "Prefs").set_preferences();
    MenuBar::use_instance().update();
  }

  Recorder rec;
  MenuRoot &root;
  MenuBarImpl &impl;
};

TEST_F(ZarnMenuBar, IdentifiersGoDepthFirstAndEntriesShowTitleTabKeystrokeGreyForDisabledItems) {
  build_tree();
  EXPECT_EQ(rec.nbr_rebuilds, 1);
  EXPECT_FALSE(root.was_modified());
  const std::vector<MenuBarImpl::Entry> &model = impl.get_model();
  ASSERT_EQ(model.size(), 2u);
  EXPECT_EQ(model[0]._text, "File");
  EXPECT_EQ(model[0]._command, 0);
  ASSERT_TRUE(model[0]._submenu_flag);
  const std::vector<MenuBarImpl::Entry> &file = model[0]._submenu;
  ASSERT_EQ(file.size(), 4u);
  EXPECT_EQ(file[0]._text, "Open\tCtrl+O");
  EXPECT_EQ(file[0]._command, 1);
  EXPECT_FALSE(file[0]._grey_flag);
  EXPECT_EQ(file[1]._text, "Save\tCtrl+S");
  EXPECT_EQ(file[1]._command, 2);
  EXPECT_TRUE(file[1]._grey_flag);
  EXPECT_TRUE(file[2]._separator_flag);
  EXPECT_EQ(file[3]._text, "Recent");
  EXPECT_EQ(file[3]._command, 3);
  ASSERT_EQ(file[3]._submenu.size(), 2u);
  EXPECT_EQ(file[3]._submenu[0]._command, 4);
  EXPECT_EQ(file[3]._submenu[1]._command, 5);
  EXPECT_FALSE(file[3]._submenu[0]._submenu_flag);
  EXPECT_EQ(model[1]._command, 6);
  const std::vector<MenuBarImpl::Entry> &edit = model[1]._submenu;
  ASSERT_EQ(edit.size(), 2u);
  EXPECT_EQ(edit[0]._command, 7);
  EXPECT_EQ(edit[1]._text, "Prefs\tCtrl+,");
  EXPECT_EQ(edit[1]._command, 8);
  EXPECT_EQ(edit[1]._item_ptr, root.find_item_recursive("Prefs"));
  // The disabled Save joins no accelerator; the preferences answer Ctrl+comma.
  const std::vector<plat::ACCEL> &accels = impl.get_accel_list();
  ASSERT_EQ(accels.size(), 2u);
  EXPECT_EQ(accels[0].fVirt, plat::FVIRTKEY | plat::FCONTROL);
  EXPECT_EQ(accels[0].key, 'O');
  EXPECT_EQ(accels[0].cmd, 1);
  EXPECT_EQ(accels[1].fVirt, plat::FVIRTKEY | plat::FCONTROL);
  EXPECT_EQ(accels[1].key, 0xBC);
  EXPECT_EQ(accels[1].cmd, 8);
}

TEST_F(ZarnMenuBar, MarksShowCheckedAndErasedEntriesAreNotBuiltButSettledAfterwards) {
  build_tree();
  MenuItem &open = *root.find_item_recursive("Open");
  open.mark(true);
  MenuItem &file = *root.find_item("File");
  file.erase(file.find(*root.find_item_recursive("Save")));
  MenuBar::use_instance().update();
  const std::vector<MenuBarImpl::Entry> &entries = impl.get_model()[0]._submenu;
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_TRUE(entries[0]._checked_flag);
  EXPECT_TRUE(entries[1]._separator_flag);
  EXPECT_EQ(entries[2]._command, 2);
  EXPECT_EQ(root.find_item_recursive("Save"), nullptr);
  root.begin_update();
  EXPECT_EQ(file.size(), 3u);
  root.end_update();
}

TEST_F(ZarnMenuBar, UpdateRightAfterAnUpdateWithNothingChangedDoesNothing) {
  build_tree();
  MenuBar::use_instance().update();
  EXPECT_EQ(rec.nbr_rebuilds, 1);
  root.find_item_recursive("Open")->set_title("Open…");
  MenuBar::use_instance().update();
  EXPECT_EQ(rec.nbr_rebuilds, 2);
  EXPECT_EQ(impl.get_model()[0]._submenu[0]._text, "Open…\tCtrl+O");
}

TEST_F(ZarnMenuBar, WithoutAnEnabledKeystrokeThereIsNoAcceleratorAndNoMessageIsTranslated) {
  MenuItem &file = add(root, "File");
  MenuItem &save = add(file, "Save");
  save.set_keystroke(Key(KeyChar_S) + Key::Command);
  save.enable(false);
  MenuBar::use_instance().update();
  EXPECT_TRUE(impl.get_accel_list().empty());
  ASSERT_NE(plat::DisplayHeadless::use_installed(), nullptr);
  std::unique_ptr<Window> window(Window::create_document_window("Mix"));
  window->bind_menu_bar();
  KeyDown ctrl_s('S', true);
  EXPECT_FALSE(impl.translate(ctrl_s.gui_msg));
  kiv::task::GuiMsg layout;
  layout._code = plat::WindowMsg_INPUTLANGCHANGEREQUEST;
  EXPECT_FALSE(impl.translate(layout));
  kiv::task::RunLoopGui::use_instance().req_process();
  EXPECT_EQ(rec.nbr_rebuilds, 1);
  EXPECT_TRUE(rec.calls.empty());
}

TEST_F(ZarnMenuBar, AMatchingKeyDownFiresTheItemOnceAndIsConsumedOnlyWithItsExactModifiers) {
  build_tree();
  ASSERT_NE(plat::DisplayHeadless::use_installed(), nullptr);
  KeyDown ctrl_o('O', true);
  // Not bound to a window: nothing is translated.
  EXPECT_FALSE(impl.translate(ctrl_o.gui_msg));
  std::unique_ptr<Window> window(Window::create_document_window("Mix"));
  window->bind_menu_bar();
  EXPECT_TRUE(impl.translate(ctrl_o.gui_msg));
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"pre", "item Open", "post"}));
  rec.calls.clear();
  struct Case {
    const char *name;
    KeyDown key;
  };
  const Case misses[] = {
      {"no Ctrl", KeyDown('O', false)},
      {"Ctrl+Shift", KeyDown('O', true, true)},
      {"Ctrl+Alt", KeyDown('O', true, false, true, Msg::Msg_SYS_KEY_DOWN)},
      {"another key", KeyDown('P', true)},
      {"key up", KeyDown('O', true, false, false, Msg::Msg_KEY_UP)},
      {"disabled item", KeyDown('S', true)},
  };
  for (const Case &c : misses) {
    SCOPED_TRACE(c.name);
    kiv::task::GuiMsg gui_msg = c.key.gui_msg;
    gui_msg._platform_ptr = &c.key.msg;
    EXPECT_FALSE(impl.translate(gui_msg));
  }
  EXPECT_TRUE(rec.calls.empty());
  KeyDown ctrl_comma(MenuBarImpl::VK_OEM_COMMA, true);
  EXPECT_TRUE(impl.translate(ctrl_comma.gui_msg));
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"pre", "item Prefs", "post"}));
  window.reset();
  EXPECT_EQ(impl.get_window_ptr(), nullptr);
  EXPECT_FALSE(impl.translate(ctrl_o.gui_msg));
}

TEST_F(ZarnMenuBar, ALayoutChangeRebuildsTheModelOnTheGuiLoopWithoutSettlingTheTree) {
  build_tree();
  std::unique_ptr<Window> window(Window::create_document_window("Mix"));
  window->bind_menu_bar();
  kiv::task::GuiMsg layout;
  layout._code = plat::WindowMsg_INPUTLANGCHANGEREQUEST;
  EXPECT_FALSE(impl.translate(layout));
  EXPECT_EQ(rec.nbr_rebuilds, 1);
  kiv::task::RunLoopGui::use_instance().req_process();
  EXPECT_EQ(rec.nbr_rebuilds, 2);
  EXPECT_EQ(impl.get_accel_list().size(), 2u);
}

TEST_F(ZarnMenuBar, AKeyboardMappingChangeComingThroughTheGuiLoopRebuildsTheModel) {
  build_tree();
  kiv::zarn::test::Recorder app_rec;
  kiv::zarn::test::AppScope scope(app_rec);
  plat::DisplayHeadless *display_ptr = plat::DisplayHeadless::use_installed();
  ASSERT_NE(display_ptr, nullptr);
  std::unique_ptr<Window> window(Window::create_document_window("Mix"));
  window->bind_menu_bar();
  const plat::WindowId plain = display_ptr->create_window("plain", 100, 100, &app_rec);
  app_rec.on_event_proc = [](Application::Event &event) {
    const HIDEvent &hid = event._hid_event_arr.at(0);
    if (hid._type == HIDEvent::Type_KEY_RELEASED && hid._key == Key(KeyCode_F12)) {
      Application::use_instance().request_quit();
    }
  };
  plat::KeyInput f12;
  f12._vk = 0x7B;
  display_ptr->user_change_keyboard_mapping();
  display_ptr->press(plain, f12);
  display_ptr->release(plain, f12);
  Application::use_instance().run();
  kiv::task::RunLoopGui::use_instance().req_process();
  EXPECT_EQ(rec.nbr_rebuilds, 2);
  // Nothing fired, and the mapping message went to no window.
  EXPECT_TRUE(rec.calls.empty());
  EXPECT_EQ(std::count(app_rec.lines.begin(), app_rec.lines.end(),
                       "dispatch " + std::to_string(plat::WindowMsg_INPUTLANGCHANGEREQUEST)),
            0);
  display_ptr->destroy_window(plain);
}

TEST_F(ZarnMenuBar, AHandledStandardDelegateKeepsTheItemsOwnDelegateFromRunning) {
  build_tree();
  MenuItem &copy = *root.find_item_recursive("Copy");
  kiv::util::Delegate std_delegate;
  std_delegate.param_ref_set<Recorder, MenuEvent, &Recorder::on_std>(rec);
  copy.bind_std_id(std_delegate);
  EXPECT_TRUE(impl.handle(MenuStdId_COPY, false));
  rec.handle_in_std_flag = true;
  EXPECT_TRUE(impl.handle(MenuStdId_COPY, false));
  EXPECT_EQ(rec.calls,
            (std::vector<std::string>{"pre", "std Copy", "item Copy", "post", "pre", "std Copy", "post"}));
  rec.calls.clear();
  copy.set_keystroke(Key(KeyChar_C) + Key::Command);
  EXPECT_TRUE(MenuBar::use_instance().post(keyboard_ctrl_key('C')));
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"std Copy"}));
}

TEST_F(ZarnMenuBar, HandleByAStandardIdentifierOrCommandNoItemCarriesIsFalse) {
  build_tree();
  EXPECT_FALSE(impl.handle(MenuStdId_PASTE, true));
  EXPECT_FALSE(impl.handle(std::uint16_t(99), true));
  EXPECT_TRUE(impl.handle(std::uint16_t(4), false));
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"pre", "item A", "post"}));
}

TEST_F(ZarnMenuBar, PostFiresTheItemTwoLevelsDownEnabledOrNotWithoutSignallingTheRoot) {
  build_tree();
  MenuItem &recent = *root.find_item_recursive("Recent");
  recent.find_item("B")->set_keystroke(Key(KeyCode_F5));
  root.find_item("Edit")->set_keystroke(Key(KeyCode_F6));
  MenuBar::use_instance().update();
  // Three levels down (root > File > Recent > B): out of reach.
  EXPECT_FALSE(MenuBar::use_instance().post(Key(KeyCode_F5)));
  EXPECT_TRUE(MenuBar::use_instance().post(Key(KeyCode_F6)));
  EXPECT_TRUE(MenuBar::use_instance().post(keyboard_ctrl_key('S')));
  EXPECT_TRUE(MenuBar::use_instance().post(Key(KeyChar_O) + Key::Command));
  EXPECT_FALSE(MenuBar::use_instance().post(Key(KeyChar_Q) + Key::Command));
  EXPECT_FALSE(MenuBar::use_instance().post(Key(KeyChar_O)));
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"item Edit", "item Save", "item Open"}));
}

TEST_F(ZarnMenuBar, AnItemErasedAndSettledByItsOwnHandlerLivesUntilTheHandlingEnds) {
  build_tree();
  struct Eraser {
    MenuRoot *root_ptr = nullptr;
    int nbr = 0;
    void on(MenuEvent &event) {
      ++nbr;
      MenuContainer &parent = *event._menu_item_ptr->get_parent();
      parent.erase(parent.find(*event._menu_item_ptr));
      MenuBar::use_instance().update();
    }
  } eraser;
  MenuItem &open = *root.find_item_recursive("Open");
  kiv::util::Delegate delegate;
  delegate.param_ref_set<Eraser, MenuEvent, &Eraser::on>(eraser);
  open.bind(delegate);
  MenuBar::use_instance().update();
  EXPECT_TRUE(impl.handle(std::uint16_t(1), false));
  EXPECT_EQ(eraser.nbr, 1);
  EXPECT_EQ(root.find_item_recursive("Open"), nullptr);
  EXPECT_EQ(impl.get_model()[0]._submenu[0]._text, "Save\tCtrl+S");
}

// Menus with a view in the bound window.
class ZarnMenuBarView : public ZarnMenuBar {
protected:
  ZarnMenuBarView() {
    build_tree();
    _scope.window().bind_menu_bar();
    _frame.set_act([this](Event &event) {
      if (event._type == Event::Type_KEY_PRESSED && event._key == Key(KeyCode_F1)) {
        _frame.acquire_keyboard_focus();
      }
    });
    _scope.view().use_root_frame().insert_top(_frame);
    _scope.settle();
  }

  // The keys and texts the frame saw.
  std::vector<std::string> frame_keys() {
    std::vector<std::string> seen;
    for (const std::string &line : _log) {
      if (line == "f:" + std::to_string(Event::Type_KEY_PRESSED) + "/0") {
        seen.push_back("press");
      } else if (line == "f:" + std::to_string(Event::Type_CHARACTERS_TYPED) + "/0") {
        seen.push_back("typed");
      }
    }
    return seen;
  }

  ViewScope _scope;
  Log _log;
  LogFrame _frame{_log, "f"};
};

TEST_F(ZarnMenuBarView, WithAFocusedFrameAPlainItemsAcceleratorReachesTheFrameInstead) {
  _scope.view().key_pressed(Key(KeyCode_F1));
  ASSERT_EQ(_scope.view().get_keyboard_focus_frame_ptr(), &_frame);
  _log.clear();
  KeyDown ctrl_o('O', true);
  EXPECT_TRUE(impl.translate(ctrl_o.gui_msg));
  EXPECT_TRUE(rec.calls.empty());
  // Ctrl+O types nothing.
  EXPECT_EQ(frame_keys(), (std::vector<std::string>{"press"}));
}

TEST_F(ZarnMenuBarView, AKeystrokeThatTypesReachesTheFocusedFrameAsAPressAndThenItsText) {
  root.find_item_recursive("Open")->set_keystroke(Key(KeyChar_X));
  MenuBar::use_instance().update();
  _scope.view().key_pressed(Key(KeyCode_F1));
  _log.clear();
  KeyDown x('X', false);
  EXPECT_TRUE(impl.translate(x.gui_msg));
  EXPECT_TRUE(rec.calls.empty());
  EXPECT_EQ(frame_keys(), (std::vector<std::string>{"press", "typed"}));
}

TEST_F(ZarnMenuBarView, WithAFocusedFrameAStandardItemFiresThroughItsLinkAndTheFrameGetsTheKeystrokeToo) {
  MenuItem &copy = *root.find_item_recursive("Copy");
  copy.set_keystroke(Key(KeyChar_C) + Key::Command);
  MenuBar::use_instance().update();
  MenuStdIdLink link;
  link.bind<Recorder, &Recorder::on_std>(rec, MenuStdId_COPY);
  rec.handle_in_std_flag = true;
  _scope.view().key_pressed(Key(KeyCode_F1));
  ASSERT_EQ(_scope.view().get_keyboard_focus_frame_ptr(), &_frame);
  _log.clear();
  KeyDown ctrl_c('C', true);
  EXPECT_TRUE(impl.translate(ctrl_c.gui_msg));
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"pre", "std Copy", "post"}));
  EXPECT_EQ(frame_keys(), (std::vector<std::string>{"press"}));
}

TEST_F(ZarnMenuBarView, WithoutFocusThePlainItemFiresAndTheViewStillSeesTheKeystroke) {
  KeyDown ctrl_o('O', true);
  EXPECT_TRUE(impl.translate(ctrl_o.gui_msg));
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"pre", "item Open", "post"}));
  // Without focus the key goes the spatial and crumb ways.
  int nbr_presses = 0;
  for (const std::string &line : _log) {
    nbr_presses += line.rfind("f:" + std::to_string(Event::Type_KEY_PRESSED) + "/", 0) == 0 ? 1 : 0;
  }
  EXPECT_GE(nbr_presses, 1);
}

} // namespace
