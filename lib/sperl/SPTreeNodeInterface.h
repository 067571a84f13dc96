#pragma once

#include "sperl/Coord2D.h"
#include "sperl/MessageHandlerInterface.h"
#include "sperl/Rect.h"

namespace sperl {

// A node of a layout tree: up messages climb to the father (the window for a
// root), down messages go to do_send_message. A virtual base of every node
// class. Nothing in a tree owns its children. GUI thread only.
class SPTreeNodeInterface : public MessageHandlerInterface {
public:
  SPTreeNodeInterface() = default;
  SPTreeNodeInterface(const SPTreeNodeInterface &) = delete;
  SPTreeNodeInterface &operator=(const SPTreeNodeInterface &) = delete;

  // Up: to the father, -1 without one. Down: a ShowObject sets the shown
  // flag first; then do_send_message answers.
  int send_message(MessageInterface &msg) override;

  const Coord2D &get_coord() const { return _coord; }
  // Lays the node (and its children) out with its origin at coord.
  virtual void refresh_coord(const Coord2D &coord) { _coord = coord; }
  void refresh_child_coord() { refresh_coord(_coord); }

  void set_area(const Rect &area) { _area = area; }
  const Rect &get_area() const { return _area; }
  void set_father(MessageHandlerInterface *father_ptr) { _father_ptr = father_ptr; }
  MessageHandlerInterface *get_father() const { return _father_ptr; }
  void set_show_flag(bool shown_flag) {
    _shown_flag = shown_flag;
    do_set_show_flag(shown_flag);
  }
  bool is_shown() const { return _shown_flag; }

  // Sends Invalidate of the node's area upwards.
  void invalidate_all();

protected:
  virtual void do_set_show_flag(bool /*shown_flag*/) {}
  // Down messages only.
  virtual int do_send_message(MessageInterface & /*msg*/) { return 0; }

private:
  Coord2D _coord{-2147483647 - 1, -2147483647 - 1};
  MessageHandlerInterface *_father_ptr = nullptr;
  bool _shown_flag = false;
  Rect _area{-536870912, -536870912, 536870911, 536870911};
};

// Types a node as part of the background tree (pictures).
class BackgroundNodeInterface : public virtual SPTreeNodeInterface {};

// Types a node as part of the control-group tree (controls).
class CtrlGroupNodeInterface : public virtual SPTreeNodeInterface {};

} // namespace sperl
