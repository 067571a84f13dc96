#include "kiv/zarn/MenuBarImpl.h"

#include "kiv/task/Event.h"
#include "kiv/task/RunLoopGui.h"
#include "kiv/zarn/Frame.h"
#include "kiv/zarn/Key.h"
#include "kiv/zarn/MenuBar.h"
#include "kiv/zarn/MenuItem.h"
#include "kiv/zarn/View.h"
#include "kiv/zarn/ViewImpl.h"
#include "kiv/zarn/Window.h"
#include "kiv/zarn/plat/Message.h"

#include <exception>

namespace kiv::zarn {

namespace {

using Msg = kiv::task::RunLoopGuiImpl::Msg;

constexpr std::uint8_t MODIFIER_MASK = plat::FCONTROL | plat::FSHIFT | plat::FALT;

} // namespace

bool MenuBarImpl::ItemPredicate::operator()(const MenuItem *item_ptr) const {
  return item_ptr != nullptr && item_ptr->get_std_id() == _id;
}

MenuBarImpl::MenuBarImpl() {
  _observer.bind_process<MenuBarImpl, &MenuBarImpl::process>(*this);
  kiv::task::RunLoopGui::use_instance().add(_observer);
}

MenuBarImpl::~MenuBarImpl() {
  try {
    kiv::task::RunLoopGui &gui = kiv::task::RunLoopGui::use_instance();
    if (_bound_flag) {
      gui.use_impl().unbind(*this);
    }
    // Without release, the loop would keep the observer's address.
    gui.remove(_observer);
  } catch (const std::exception &) {
    // Going at exit in any case.
  }
}

void MenuBarImpl::release() { kiv::task::RunLoopGui::use_instance().remove(_observer); }

void MenuBarImpl::bind(Window &window) {
  _window_ptr = &window;
  kiv::task::RunLoopGui::use_instance().use_impl().bind(*this);
  _bound_flag = true;
}

void MenuBarImpl::unbind(Window &window) {
  // A window that no longer holds the bar takes nothing with it.
  if (_window_ptr != &window) {
    return;
  }
  _window_ptr = nullptr;
  kiv::task::RunLoopGui::use_instance().use_impl().unbind(*this);
  _bound_flag = false;
}

void MenuBarImpl::update(MenuContainer &root) {
  _menu_model.clear();
  _menu_map.clear();
  _accel_list.clear();
  std::uint16_t command = 0;
  build(root, _menu_model, command);
  _listener_delegate.signal();
}

void MenuBarImpl::build(MenuContainer &container, std::vector<Entry> &menu, std::uint16_t &command) {
  for (MenuContainer::iterator it = container.begin(); it != container.end(); ++it) {
    if (it.was_removed()) {
      continue;
    }
    Entry entry;
    auto *item_ptr = dynamic_cast<MenuItem *>(&*it);
    if (item_ptr == nullptr) {
      entry._separator_flag = true;
      menu.push_back(std::move(entry));
      continue;
    }
    MenuItem &item = *item_ptr;
    entry._text = item.get_title();
    entry._checked_flag = item.is_marked();
    entry._grey_flag = !item.is_enabled();
    plat::ACCEL accel;
    std::string key_text;
    if (item.get_keystroke() != Key::None) {
      if (item.get_keystroke().to_menu_info(accel, key_text)) {
        accel.cmd = command;
        entry._text += "\t" + key_text;
        if (item.is_enabled()) {
          _accel_list.push_back(accel);
        }
      }
    } else if (item.is_preferences()) {
      entry._text += "\tCtrl+,";
      if (item.is_enabled()) {
        accel.fVirt = plat::FVIRTKEY | plat::FCONTROL;
        accel.key = VK_OEM_COMMA;
        accel.cmd = command;
        _accel_list.push_back(accel);
      }
    }
    entry._item_ptr = &item;
    entry._command = command;
    _menu_map[command] = &item;
    ++command;
    bool child_flag = false;
    for (MenuContainer::iterator child = item.begin(); child != item.end() && !child_flag; ++child) {
      child_flag = !child.was_removed();
    }
    if (child_flag) {
      entry._submenu_flag = true;
      build(item, entry._submenu, command);
    }
    menu.push_back(std::move(entry));
  }
}

bool MenuBarImpl::do_translate(const kiv::task::GuiMsg &msg) {
  if (_accel_list.empty() || _window_ptr == nullptr) {
    return false;
  }
  if (msg._code == plat::WindowMsg_INPUTLANGCHANGEREQUEST) {
    kiv::task::Event &event = kiv::task::Event::get("kiv::zarn::MenuBarImpl::translate");
    event.push(EventType_UPDATE);
    _observer.send(event);
    return false;
  }
  if ((msg._code != Msg::Msg_KEY_DOWN && msg._code != Msg::Msg_SYS_KEY_DOWN) || msg._platform_ptr == nullptr) {
    return false;
  }
  const plat::KeyInput &key = static_cast<const plat::Message *>(msg._platform_ptr)->_key;
  const std::uint8_t modifiers = std::uint8_t((key._command_flag ? plat::FCONTROL : 0) |
                                              (key._shift_flag ? plat::FSHIFT : 0) | (key._alt_flag ? plat::FALT : 0));
  for (const plat::ACCEL &accel : _accel_list) {
    if (accel.key == key._vk && (accel.fVirt & MODIFIER_MASK) == modifiers) {
      handle(accel.cmd, true);
      return true;
    }
  }
  return false;
}

void MenuBarImpl::process(kiv::task::Event &event) {
  try {
    if (event.pop<EventType>() == EventType_UPDATE) {
      update(MenuBar::use_instance().use_root());
    }
  } catch (const std::exception &) {
    // A wrongly typed argument was logged by the event.
  }
}

bool MenuBarImpl::handle(std::uint16_t command, bool accelerator_flag) {
  const auto it = _menu_map.find(command);
  return it != _menu_map.end() && handle(*it->second, accelerator_flag);
}

bool MenuBarImpl::handle(MenuStdId std_id, bool accelerator_flag) {
  ItemPredicate pred;
  pred._id = std_id;
  for (const auto &[command, item_ptr] : _menu_map) {
    if (pred(item_ptr)) {
      return handle(*item_ptr, accelerator_flag);
    }
  }
  return false;
}

ViewImpl *MenuBarImpl::find_view_impl() const {
  return _window_ptr != nullptr ? ViewImpl::get(_window_ptr->get_system_window()) : nullptr;
}

bool MenuBarImpl::handle(MenuItem &item, bool accelerator_flag) {
  const Key keystroke = item.get_keystroke();
  ViewImpl *view_impl_ptr = find_view_impl();
  const bool focus_flag =
      view_impl_ptr != nullptr && view_impl_ptr->use_view().get_keyboard_focus_frame_ptr() != nullptr;
  const bool fire_flag =
      !(accelerator_flag && keystroke != Key::None && item.get_std_id() == MenuStdId_NONE && focus_flag);
  if (fire_flag) {
    // A handler may erase the item and settle the tree.
    const kiv::mem::SharedPtr<MenuBase> keep_sptr =
        item.get_parent() != nullptr ? item.get_parent()->share(item) : kiv::mem::SharedPtr<MenuBase>();
    MenuEvent event;
    event._menu_item_ptr = &item;
    item.signal_pre();
    if (item.get_std_id() != MenuStdId_NONE) {
      item.use_std_id_delegate().param_ref_signal(event);
    }
    if (!event._handled_flag) {
      item.use_delegate().param_ref_signal(event);
    }
    item.signal_post();
    // A handler may have closed the window or its view.
    view_impl_ptr = find_view_impl();
  }
  if (accelerator_flag && view_impl_ptr != nullptr) {
    kiv::task::RunLoopGui &gui = kiv::task::RunLoopGui::use_instance();
    gui.notify_pre_gui_event();
    if (!view_impl_ptr->key_pressed(keystroke, false)) {
      std::string text;
      if (keystroke.to_utf_8(text)) {
        view_impl_ptr->characters_typed(text);
      }
    }
    gui.notify_post_gui_event();
  }
  return fire_flag;
}

} // namespace kiv::zarn
