#pragma once

// The menu bar's platform part. There are no native menus here: update
// builds a menu model (what a native menu bar would show, entry by entry)
// and the accelerator list from the tree, and tells the model's listener.
// Bound to a window, it is the GUI loop's accelerator: key-down messages
// matching an enabled item's keystroke (by virtual key and exactly the
// Ctrl, Shift and Alt flags) fire the item and are consumed. A keyboard
// mapping change rebuilds the model on the GUI loop. GUI thread.

#include "kiv/task/AcceleratorInterface.h"
#include "kiv/task/Observer.h"
#include "kiv/util/Delegate.h"
#include "kiv/util/SingletonBase.h"
#include "kiv/zarn/MenuBase.h"
#include "kiv/zarn/plat/Accel.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kiv::task {
class Event;
}

namespace kiv::zarn {

class MenuContainer;
class MenuItem;
class MenuRoot;
class ViewImpl;
class Window;

class MenuBarImpl : public kiv::util::SingletonBase<MenuBarImpl>, public kiv::task::AcceleratorInterface {
public:
  enum EventType : std::int32_t {
    EventType_UPDATE = 0, // rebuild the model
  };

  // The accelerator of the preferences item without keystroke: Ctrl and the
  // comma key.
  static constexpr std::uint16_t VK_OEM_COMMA = 0xBC;

  // One entry of a menu as shown.
  struct Entry {
    std::string _text; // title, then TAB and the keystroke's text when it has one
    bool _checked_flag = false;
    bool _grey_flag = false; // disabled
    bool _separator_flag = false;
    bool _submenu_flag = false;
    std::vector<Entry> _submenu;
    std::uint16_t _command = 0;
    MenuItem *_item_ptr = nullptr;
  };

  // Accepts items carrying one standard identifier.
  struct ItemPredicate {
    MenuStdId _id = MenuStdId_NONE;
    virtual ~ItemPredicate() = default;
    bool operator()(const MenuItem *item_ptr) const;
  };

  ~MenuBarImpl() override;

  // Rebuilds the model and the accelerators from the tree.
  void update(MenuContainer &root);
  // The menu bar belongs to the window and becomes the GUI loop's
  // accelerator; unbind by that window gives both up.
  void bind(Window &window);
  void unbind(Window &window);
  // Leaves the GUI loop; the program's entry calls it on its way out.
  void release();
  void process(kiv::task::Event &event);

  // Fire an item; the accelerator flag tells that the keystroke came from
  // the keyboard, which then also reaches the window's view.
  bool handle(std::uint16_t command, bool accelerator_flag);
  bool handle(MenuStdId std_id, bool accelerator_flag);
  bool handle(MenuItem &item, bool accelerator_flag);

  const std::vector<Entry> &get_model() const { return _menu_model; }
  const std::vector<plat::ACCEL> &get_accel_list() const { return _accel_list; }
  Window *get_window_ptr() const { return _window_ptr; }
  // Told after each rebuild of the model (a method without parameter).
  template <class T, auto M>
  void bind_listener(T &receiver) {
    _listener_delegate.set<T, M>(receiver);
  }
  void unbind_listener() { _listener_delegate.reset(); }

protected:
  bool do_translate(const kiv::task::GuiMsg &msg) override;

private:
  friend class kiv::util::SingletonBase<MenuBarImpl>;
  MenuBarImpl();

  ViewImpl *find_view_impl() const;
  void build(MenuContainer &container, std::vector<Entry> &menu, std::uint16_t &command);

  std::vector<Entry> _menu_model;
  Window *_window_ptr = nullptr;
  std::map<std::uint16_t, MenuItem *> _menu_map;
  // Empty when no enabled item has a keystroke.
  std::vector<plat::ACCEL> _accel_list;
  kiv::task::Observer _observer{"kiv.zarn.MenuBarImpl"};
  kiv::util::Delegate _listener_delegate;
  bool _bound_flag = false; // the GUI loop's accelerator
};

} // namespace kiv::zarn
