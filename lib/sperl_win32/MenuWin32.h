#pragma once

#include "sperl/Menu.h"

#include <functional>
#include <string>
#include <vector>

struct _XDisplay;
union _XEvent;

namespace sperl {

class MenuList;
class MenuNodeInterface;

// The pop-up menu on X11: override-redirect windows drawn with Xlib, one per
// open sub-menu, and a nested event loop holding the pointer and keyboard
// until an entry is chosen or the menu dismissed. Other windows' events go
// to the editor meanwhile, so it keeps painting and ticking. The chosen
// entry's listener runs after the menu is gone. GUI thread only.
class MenuWin32 : public Menu {
public:
  MenuWin32() = default;
  ~MenuWin32() override;

  // The editor window's connection and window; null, 0 when it closes.
  void set_window_hwnd(_XDisplay *dpy_ptr, unsigned long window);
  // event_proc gets the events of other windows during the loop; idle_proc
  // runs when the loop waits.
  void set_procs(std::function<void(_XEvent &)> event_proc, std::function<void()> idle_proc);
  // Open pop-up windows (the menu and its sub-menus).
  int get_nbr_popups() const { return static_cast<int>(_popup_arr.size()); }

protected:
  int do_begin(const MenuRequest &request) override;
  int do_stop() override;

private:
  struct Row {
    MenuNodeInterface *_node_ptr = nullptr;
    std::string _text;
    bool _enabled_flag = true;
    bool _checked_flag = false;
    bool _sub_flag = false;
    bool _line_flag = false;
  };
  struct Popup {
    unsigned long _win = 0;
    int _x = 0;
    int _y = 0;
    int _w = 0;
    int _h = 0;
    std::vector<Row> _row_arr;
    int _hover = -1;
  };

  void open_popup(MenuList &list, int x, int y);
  void close_popups_from(std::size_t level);
  void draw(const Popup &popup);
  // The popup level and row under a root position; false when none.
  bool find_row(int root_x, int root_y, std::size_t &level, int &row) const;
  // True when the loop is over.
  bool handle_popup_event(_XEvent &event);

  _XDisplay *_dpy_ptr = nullptr;
  unsigned long _window = 0;
  std::function<void(_XEvent &)> _event_proc;
  std::function<void()> _idle_proc;
  std::vector<Popup> _popup_arr;
  int _chosen_id = -1;
  bool _moved_flag = false;
  bool _running_flag = false;
};

} // namespace sperl
