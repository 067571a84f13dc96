#pragma once

#include "sperl/MenuNodeInterface.h"

namespace sperl {

class MenuItem;

// The action of a menu entry, run after the user picked it.
class MenuListenerInterface {
public:
  virtual ~MenuListenerInterface() = default;

  int act() { return do_act(); }
  void set_item(MenuItem &item) { _item_ptr = &item; }
  MenuItem *use_item() const { return _item_ptr; }

protected:
  virtual int do_act() = 0;

private:
  MenuItem *_item_ptr = nullptr;
};

// An entry, with an id unique in the process (copies get a fresh one).
class MenuItem : public MenuNodeInterface {
public:
  // The process-wide id counter: 1, 2, 3...; ids are never reused.
  class MenuIdGenerator {
  public:
    virtual ~MenuIdGenerator() = default;
    static MenuIdGenerator &get_instance();
    int get_id();

  private:
    int _last_id = 0;
  };

  MenuItem();
  MenuItem(const char *label_0, bool disabled_flag, bool checkable_flag, bool checked_flag);
  MenuItem(const MenuItem &other);
  // Keeps its own id.
  MenuItem &operator=(const MenuItem &other);

  int get_id() const { return _id; }
  bool is_disable() const { return _disabled_flag; }
  void disable(bool disabled_flag) { _disabled_flag = disabled_flag; }
  bool is_checkable() const { return _checkable_flag; }
  void set_checkable(bool checkable_flag) { _checkable_flag = checkable_flag; }
  bool is_checked() const { return _checked_flag; }
  void set_check(bool checked_flag) { _checked_flag = checked_flag; }
  // Not owned; the listener learns its entry.
  void set_listener(MenuListenerInterface &listener);
  MenuListenerInterface *use_listener() const { return _listener_ptr; }

private:
  int _id;
  MenuListenerInterface *_listener_ptr = nullptr;
  bool _disabled_flag = false;
  bool _checkable_flag = true;
  bool _checked_flag = false;
};

} // namespace sperl
