#pragma once

namespace sperl {

class MenuItem;
class MenuList;
class MenuRequest;
class WindowInterface;

// The pop-up menu presenter of a window: shows a menu tree, waits for the
// choice and runs the chosen entry's listener. GUI thread only.
class Menu {
public:
  virtual ~Menu() = default;

  void set_window(WindowInterface &window) { _window_ptr = &window; }
  void set_menu_data(MenuList &menu) { _menu_ptr = &menu; }
  MenuList *use_menu_data() const { return _menu_ptr; }
  int begin(const MenuRequest &request) { return do_begin(request); }
  int stop() { return do_stop(); }

  // Depth first in list order, sub-menus before the entry itself; null when
  // no entry has the id.
  static MenuItem *find_item(MenuList &list, int id);

protected:
  WindowInterface *use_window() const { return _window_ptr; }
  virtual int do_begin(const MenuRequest &request) = 0;
  virtual int do_stop() = 0;

private:
  MenuList *_menu_ptr = nullptr;
  WindowInterface *_window_ptr = nullptr;
};

} // namespace sperl
