#pragma once

#include "sperl/BoundingBox.h"
#include "sperl/Coord2D.h"
#include "sperl/HighlightInfo.h"
#include "sperl/MessageHandlerInterface.h"
#include "sperl/Picture.h"

#include <vector>

namespace sperl {

class ClearTimer;
class CtrlGroupItem;
class Disconnecting;
class EventListenerInterface;
class Invalidate;
class KeyPressed;
class MouseCapture;
class MouseCaptureLost;
class MouseClick;
class MouseDirectCapture;
class MouseDirectMove;
class MouseDirectRelease;
class MouseMove;
class MouseRelease;
class MouseWheelMove;
class Notify;
class Redraw;
class RedrawBegin;
class RedrawEnd;
class SetTimer;
class ShowObject;
class TextInputFinished;

// The base of every interactive element: a box, a value in [0, 1] that only
// its listeners may change, the GUI message handlers and a top layer of
// pictures. Listeners, group and custom checker are not owned. GUI thread
// only.
class ControlInterface : public BoundingBoxDefaultChecker, public MessageHandlerInterface {
public:
  ControlInterface() = default;
  ControlInterface(const Coord2D &rel_pos, EventListenerInterface *listener_ptr, double val, const Coord2D &size);
  ControlInterface(const ControlInterface &) = delete;
  ControlInterface &operator=(const ControlInterface &) = delete;
  ~ControlInterface() override = default;

  int send_message(MessageInterface &msg) override;
  // Window point, moved to local coordinates.
  bool check_point(const Coord2D &p) const override;

  double get_val() const { return _val; }
  bool is_enable() const { return _enabled_flag; }
  bool is_activated() const { return _activated_flag; }
  bool is_shown() const { return _shown_flag; }

  void enable();
  void disable();
  void activate();
  void deactivate();

  // Through every listener; false when one refuses or val is NaN. The
  // stored value is clamped to [0, 1].
  bool set_val_user(double val, int priority);
  bool set_val_auto(double val, int priority);
  void reset_to_neutral(int priority) { set_val_user(_neutral_val, priority); }
  void set_neutral_val(double val);
  double get_neutral_val() const { return _neutral_val; }
  void send_custom_event(long code, void *data_ptr);

  // Throw std::runtime_error while the listeners are being called.
  void set_listener(EventListenerInterface *listener_ptr);
  void push_back_listener(EventListenerInterface *listener_ptr);
  void remove_listener(EventListenerInterface *listener_ptr);
  void push_back_listener_unique(EventListenerInterface *listener_ptr);
  EventListenerInterface *get_listener() const;
  // No bound check.
  EventListenerInterface *get_listener(int index) const;
  int get_nbr_listeners() const { return static_cast<int>(_listener_arr.size()); }

  const Coord2D &get_coord() const { return _coord; }
  const Coord2D &get_rel_coord() const { return _rel_coord; }
  void refresh_coord(const Coord2D &coord) { _coord = coord; }
  void set_rel_coord(const Coord2D &rel_coord);

  void set_group(CtrlGroupItem &group) { _group_ptr = &group; }
  CtrlGroupItem *get_group() const { return _group_ptr; }
  void remove_from_group() { _group_ptr = nullptr; }

  void need_auto_update(bool flag) { _auto_update_flag = flag; }

  void highlight(int channel, bool on);
  void highlight(int channel, float val);
  bool is_highlighted(int channel) const { return get_highlight_val(channel) > 0.f; }
  float get_highlight_val(int channel) const;

  void enable_top_layer(bool flag) { _top_layer_flag = flag; }
  void set_top_layer_nbr_pic(int n);
  int get_top_layer_nbr_pic() const { return static_cast<int>(_top_layer_arr.size()); }
  void set_top_layer_pic(int index, const Picture &pic);
  void set_cur_top_layer_pic(int index);
  void set_top_layer_offset(int x, int y) {
    _top_layer_offset = Coord2D(x, y);
  }

  // Debug aid: the box outline, green and red in turn.
  void draw_bounding_rect(Redraw &redraw);

  virtual void refresh_display() { invalidate_all(); }
  virtual void stop_user_action() {}
  virtual int invalidate_all();

protected:
  bool reserve_val(int priority);
  void release_val(int priority);
  int get_cur_top_layer_pic() const { return _cur_top_layer; }
  int redraw_top_layer(Redraw &redraw, int dx, int dy);
  // Local coordinates of a window point.
  Coord2D to_local(const Coord2D &p) const { return Coord2D(p._x - _coord._x, p._y - _coord._y); }
  Rect to_local(const Rect &r) const {
    return Rect(r._left - _coord._x, r._up - _coord._y, r._right - _coord._x, r._down - _coord._y);
  }

  virtual void do_activate(bool /*flag*/) {}
  virtual void do_enable(bool /*flag*/) {}
  virtual void do_highlight(int /*channel*/, float /*val*/) {}
  virtual int invalidate(Invalidate &msg);
  virtual int redraw_begin(RedrawBegin & /*msg*/) { return 0; }
  virtual int redraw(Redraw & /*msg*/) { return 0; }
  virtual int redraw_end(RedrawEnd & /*msg*/) { return 0; }
  virtual int mouse_capture(MouseCapture &msg);
  virtual int mouse_release(MouseRelease &msg);
  virtual int mouse_capture_lost(MouseCaptureLost & /*msg*/) { return 0; }
  virtual int mouse_move(MouseMove & /*msg*/) { return 0; }
  virtual int mouse_click(MouseClick & /*msg*/) { return 0; }
  virtual int set_timer(SetTimer &msg);
  virtual int clear_timer(ClearTimer &msg);
  virtual int notify(Notify & /*msg*/) { return 0; }
  virtual int key_pressed(KeyPressed & /*msg*/) { return 0; }
  virtual int text_input_finished(TextInputFinished & /*msg*/) { return 0; }
  virtual int show_object(ShowObject & /*msg*/) { return 0; }
  virtual int disconnecting(Disconnecting & /*msg*/) { return 0; }
  virtual int mouse_direct_capture(MouseDirectCapture &msg);
  virtual int mouse_direct_release(MouseDirectRelease &msg);
  virtual int mouse_direct_move(MouseDirectMove & /*msg*/) { return 0; }
  virtual int mouse_wheel_move(MouseWheelMove & /*msg*/) { return 0; }

private:
  struct TopLayerPicture {
    Picture _pic;
    bool _unset_flag = true;
  };

  class ListenerCallGuard;

  int dispatch(MessageInterface &msg);
  int forward_to_group(MessageInterface &msg);
  bool set_val(double val, int priority, bool auto_flag);
  void check_not_in_call(const char *op_name_0) const;

  double _val = 0;
  double _neutral_val = 0.5;
  Coord2D _coord;
  Coord2D _rel_coord;
  bool _enabled_flag = true;
  bool _activated_flag = false;
  HighlightInfo _highlight;
  CtrlGroupItem *_group_ptr = nullptr;
  std::vector<EventListenerInterface *> _listener_arr;
  bool _shown_flag = false;
  bool _auto_update_flag = true;
  bool _in_listener_call_flag = false;
  bool _top_layer_flag = false;
  std::vector<TopLayerPicture> _top_layer_arr;
  int _cur_top_layer = -1;
  Coord2D _top_layer_offset;
  bool _bounding_rect_toggle = true;
};

// Holds a value and listeners; nothing to draw or click.
class EmptyCtrl : public ControlInterface {
public:
  using ControlInterface::ControlInterface;
};

} // namespace sperl
