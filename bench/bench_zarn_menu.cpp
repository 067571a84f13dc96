// The menu bar's accelerator beside its peer in the same run: translating a
// key-down that matches none of 100 accelerators next to a plain scan of
// the same list (target: within 2x). Every run checks its answer.

#include "kiv/task/AcceleratorInterface.h"
#include "kiv/task/RunLoopGuiImpl.h"
#include "kiv/zarn/Key.h"
#include "kiv/zarn/MenuBar.h"
#include "kiv/zarn/MenuBarImpl.h"
#include "kiv/zarn/MenuItem.h"
#include "kiv/zarn/Window.h"
#include "kiv/zarn/plat/DisplayHeadless.h"
#include "kiv/zarn/plat/Message.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace kiv::zarn;

constexpr int NBR_ACCELERATORS = 100;

// 100 items with distinct keystrokes (letters with Ctrl, Ctrl+Shift,
// Ctrl+Alt, Alt), bound to a window of the headless display.
struct MenuFixture {
  std::unique_ptr<Window> window;

  MenuFixture() {
    plat::DisplayHeadless::use_installed();
    MenuRoot &root = MenuBar::use_instance().use_root();
    MenuItem &menu = root.insert_menu_item(root.end());
    const Key modifiers[] = {Key::Command, Key::Command + Key::Shift, Key::Command + Key::Alt, Key::Alt};
    for (int i = 0; i < NBR_ACCELERATORS; ++i) {
      MenuItem &item = menu.insert_menu_item(menu.end());
      item.set_keystroke(Key(KeyChar(i % 26)) + modifiers[i / 26]);
    }
    MenuBar::use_instance().update();
    window.reset(Window::create_document_window("bench"));
    window->bind_menu_bar();
  }
};

MenuFixture &use_fixture() {
  static MenuFixture fixture;
  return fixture;
}

// Ctrl+F5: no item has it.
plat::Message make_miss() {
  plat::Message msg;
  msg._code = kiv::task::RunLoopGuiImpl::Msg_KEY_DOWN;
  msg._key._vk = 0x74;
  msg._key._command_flag = true;
  return msg;
}

void AcceleratorMiss_Translate(benchmark::State &state) {
  use_fixture();
  MenuBarImpl &impl = MenuBarImpl::use_instance();
  if (impl.get_accel_list().size() != std::size_t(NBR_ACCELERATORS)) {
    state.SkipWithError("the menu has the wrong number of accelerators");
    return;
  }
  const plat::Message msg = make_miss();
  kiv::task::GuiMsg gui_msg;
  gui_msg._code = msg._code;
  gui_msg._platform_ptr = &msg;
  kiv::task::AcceleratorInterface &accelerator = impl;
  bool consumed_flag = false;
  for (auto _ : state) {
    consumed_flag = accelerator.translate(gui_msg) || consumed_flag;
    benchmark::ClobberMemory();
  }
  if (consumed_flag) {
    state.SkipWithError("a key no item carries was consumed");
  }
}
BENCHMARK(AcceleratorMiss_Translate);

void AcceleratorMiss_PlainScan(benchmark::State &state) {
  use_fixture();
  const std::vector<plat::ACCEL> accel_list = MenuBarImpl::use_instance().get_accel_list();
  const plat::Message msg = make_miss();
  const std::uint8_t mask = plat::FCONTROL | plat::FSHIFT | plat::FALT;
  bool found_flag = false;
  for (auto _ : state) {
    const plat::Message *msg_ptr = &msg;
    benchmark::DoNotOptimize(msg_ptr);
    const std::uint8_t modifiers = std::uint8_t((msg_ptr->_key._command_flag ? plat::FCONTROL : 0) |
                                                (msg_ptr->_key._shift_flag ? plat::FSHIFT : 0) |
                                                (msg_ptr->_key._alt_flag ? plat::FALT : 0));
    bool hit_flag = false;
    for (const plat::ACCEL &accel : accel_list) {
      if (accel.key == msg_ptr->_key._vk && (accel.fVirt & mask) == modifiers) {
        hit_flag = true;
        break;
      }
    }
    found_flag = found_flag || hit_flag;
    benchmark::ClobberMemory();
  }
  if (found_flag || accel_list.size() != std::size_t(NBR_ACCELERATORS)) {
    state.SkipWithError("the scan found a key no item carries");
  }
}
BENCHMARK(AcceleratorMiss_PlainScan);

} // namespace
