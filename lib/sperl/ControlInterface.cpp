#include "sperl/ControlInterface.h"

#include "sperl/CtrlGroupItem.h"
#include "sperl/EventListenerInterface.h"
#include "sperl/FontInterface.h"
#include "sperl/MessagesDown.h"
#include "sperl/MessagesUp.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace sperl {

// Sets the in-listener-call flag for a scope and restores the saved one.
class ControlInterface::ListenerCallGuard {
public:
  explicit ListenerCallGuard(bool &flag) : _flag(flag), _saved(flag) { _flag = true; }
  ~ListenerCallGuard() { _flag = _saved; }
  ListenerCallGuard(const ListenerCallGuard &) = delete;
  ListenerCallGuard &operator=(const ListenerCallGuard &) = delete;

private:
  bool &_flag;
  bool _saved;
};

ControlInterface::ControlInterface(const Coord2D &rel_pos, EventListenerInterface *listener_ptr, double val,
                                   const Coord2D &size)
    : BoundingBoxDefaultChecker(size), _val(std::isnan(val) ? 0.0 : std::clamp(val, 0.0, 1.0)),
      _rel_coord(rel_pos) {
  set_listener(listener_ptr);
}

bool ControlInterface::check_point(const Coord2D &p) const {
  return BoundingBoxDefaultChecker::check_point(to_local(p));
}

int ControlInterface::send_message(MessageInterface &msg) {
  ListenerCallGuard guard(_in_listener_call_flag);
  for (EventListenerInterface *listener_ptr : _listener_arr) {
    listener_ptr->spy_message_pre(msg);
  }
  const int ret = dispatch(msg);
  for (EventListenerInterface *listener_ptr : _listener_arr) {
    listener_ptr->spy_message_post(msg);
  }
  return ret;
}

int ControlInterface::dispatch(MessageInterface &msg) {
  if (auto *p = dynamic_cast<Invalidate *>(&msg)) {
    return invalidate(*p);
  }
  if (auto *p = dynamic_cast<Redraw *>(&msg)) {
    return _shown_flag ? redraw(*p) : 0;
  }
  if (auto *p = dynamic_cast<RedrawBegin *>(&msg)) {
    return _shown_flag ? redraw_begin(*p) : 0;
  }
  if (auto *p = dynamic_cast<RedrawEnd *>(&msg)) {
    return _shown_flag ? redraw_end(*p) : 0;
  }
  if (auto *p = dynamic_cast<MouseCapture *>(&msg)) {
    return mouse_capture(*p);
  }
  if (auto *p = dynamic_cast<MouseRelease *>(&msg)) {
    return mouse_release(*p);
  }
  if (auto *p = dynamic_cast<MouseCaptureLost *>(&msg)) {
    return mouse_capture_lost(*p);
  }
  if (auto *p = dynamic_cast<MouseMove *>(&msg)) {
    return mouse_move(*p);
  }
  if (auto *p = dynamic_cast<MouseClick *>(&msg)) {
    if (p->get_state() != 0 && _enabled_flag) {
      activate();
    }
    return mouse_click(*p);
  }
  if (auto *p = dynamic_cast<SetTimer *>(&msg)) {
    return set_timer(*p);
  }
  if (auto *p = dynamic_cast<ClearTimer *>(&msg)) {
    return clear_timer(*p);
  }
  if (auto *p = dynamic_cast<Notify *>(&msg)) {
    return notify(*p);
  }
  if (auto *p = dynamic_cast<KeyPressed *>(&msg)) {
    return key_pressed(*p);
  }
  if (auto *p = dynamic_cast<TextInputFinished *>(&msg)) {
    return text_input_finished(*p);
  }
  if (auto *p = dynamic_cast<ShowObject *>(&msg)) {
    _shown_flag = p->is_shown();
    const int ret = show_object(*p);
    if (!_shown_flag) {
      stop_user_action();
    }
    return ret;
  }
  if (auto *p = dynamic_cast<Disconnecting *>(&msg)) {
    return disconnecting(*p);
  }
  if (auto *p = dynamic_cast<MouseDirectCapture *>(&msg)) {
    return mouse_direct_capture(*p);
  }
  if (auto *p = dynamic_cast<MouseDirectRelease *>(&msg)) {
    return mouse_direct_release(*p);
  }
  if (auto *p = dynamic_cast<MouseDirectMove *>(&msg)) {
    return mouse_direct_move(*p);
  }
  if (auto *p = dynamic_cast<MouseWheelMove *>(&msg)) {
    return mouse_wheel_move(*p);
  }
  if (dynamic_cast<MessageUp *>(&msg) != nullptr) {
    return forward_to_group(msg);
  }
  return -1;
}

int ControlInterface::forward_to_group(MessageInterface &msg) {
  return _group_ptr != nullptr ? _group_ptr->send_message(msg) : -1;
}

int ControlInterface::invalidate(Invalidate &msg) { return forward_to_group(msg); }
int ControlInterface::mouse_capture(MouseCapture &msg) { return forward_to_group(msg); }
int ControlInterface::mouse_release(MouseRelease &msg) { return forward_to_group(msg); }
int ControlInterface::set_timer(SetTimer &msg) { return forward_to_group(msg); }
int ControlInterface::clear_timer(ClearTimer &msg) { return forward_to_group(msg); }
int ControlInterface::mouse_direct_capture(MouseDirectCapture &msg) { return forward_to_group(msg); }
int ControlInterface::mouse_direct_release(MouseDirectRelease &msg) { return forward_to_group(msg); }

void ControlInterface::enable() {
  do_enable(true);
  _enabled_flag = true;
}

void ControlInterface::disable() {
  do_enable(false);
  stop_user_action();
  _enabled_flag = false;
}

void ControlInterface::activate() {
  _activated_flag = true;
  {
    ListenerCallGuard guard(_in_listener_call_flag);
    for (EventListenerInterface *listener_ptr : _listener_arr) {
      listener_ptr->activate();
    }
  }
  do_activate(true);
}

void ControlInterface::deactivate() {
  _activated_flag = false;
  {
    ListenerCallGuard guard(_in_listener_call_flag);
    for (EventListenerInterface *listener_ptr : _listener_arr) {
      listener_ptr->deactivate();
    }
  }
  do_activate(false);
}

bool ControlInterface::set_val_user(double val, int priority) { return set_val(val, priority, false); }

bool ControlInterface::set_val_auto(double val, int priority) { return set_val(val, priority, true); }

bool ControlInterface::set_val(double val, int priority, bool auto_flag) {
  if (std::isnan(val)) {
    return false;
  }
  {
    ListenerCallGuard guard(_in_listener_call_flag);
    for (EventListenerInterface *listener_ptr : _listener_arr) {
      if (!listener_ptr->can_num_val_be_changed(priority)) {
        return false;
      }
    }
    double v = val;
    for (EventListenerInterface *listener_ptr : _listener_arr) {
      v = auto_flag ? listener_ptr->change_num_val_auto(v, priority) : listener_ptr->change_num_val_user(v, priority);
    }
    for (EventListenerInterface *listener_ptr : _listener_arr) {
      v = listener_ptr->change_num_val(v, priority);
    }
    // A listener answering NaN leaves the value as it was.
    if (std::isnan(v)) {
      return false;
    }
    _val = std::clamp(v, 0.0, 1.0);
  }
  if (auto_flag || _auto_update_flag) {
    refresh_display();
  }
  return true;
}

void ControlInterface::set_neutral_val(double val) {
  if (!std::isnan(val)) {
    _neutral_val = std::clamp(val, 0.0, 1.0);
  }
}

bool ControlInterface::reserve_val(int priority) {
  ListenerCallGuard guard(_in_listener_call_flag);
  for (EventListenerInterface *listener_ptr : _listener_arr) {
    if (!listener_ptr->can_num_val_be_changed(priority)) {
      return false;
    }
  }
  bool ret = true;
  for (EventListenerInterface *listener_ptr : _listener_arr) {
    ret = listener_ptr->reserve_num_val(priority);
  }
  return ret;
}

void ControlInterface::release_val(int priority) {
  ListenerCallGuard guard(_in_listener_call_flag);
  for (EventListenerInterface *listener_ptr : _listener_arr) {
    listener_ptr->release_num_val(priority);
  }
}

void ControlInterface::send_custom_event(long code, void *data_ptr) {
  ListenerCallGuard guard(_in_listener_call_flag);
  for (EventListenerInterface *listener_ptr : _listener_arr) {
    listener_ptr->send_custom_event(code, data_ptr);
  }
}

void ControlInterface::check_not_in_call(const char *op_name_0) const {
  if (_in_listener_call_flag) {
    throw std::runtime_error(std::string("sperl::ControlInterface::") + op_name_0 + "() : Recursive call.");
  }
}

void ControlInterface::set_listener(EventListenerInterface *listener_ptr) {
  check_not_in_call("set_listener");
  _listener_arr.clear();
  if (listener_ptr != nullptr) {
    _listener_arr.push_back(listener_ptr);
    listener_ptr->set_ci(*this);
  }
}

void ControlInterface::push_back_listener(EventListenerInterface *listener_ptr) {
  check_not_in_call("push_back_listener");
  if (listener_ptr != nullptr) {
    _listener_arr.push_back(listener_ptr);
    listener_ptr->set_ci(*this);
  }
}

void ControlInterface::remove_listener(EventListenerInterface *listener_ptr) {
  check_not_in_call("remove_listener");
  std::erase(_listener_arr, listener_ptr);
}

void ControlInterface::push_back_listener_unique(EventListenerInterface *listener_ptr) {
  remove_listener(listener_ptr);
  push_back_listener(listener_ptr);
}

EventListenerInterface *ControlInterface::get_listener() const {
  return _listener_arr.empty() ? nullptr : _listener_arr.front();
}

EventListenerInterface *ControlInterface::get_listener(int index) const {
  return _listener_arr[static_cast<std::size_t>(index)];
}

void ControlInterface::set_rel_coord(const Coord2D &rel_coord) {
  _rel_coord = rel_coord;
  if (_group_ptr != nullptr && _shown_flag) {
    const Coord2D &g = _group_ptr->get_coord();
    _coord = Coord2D(g._x + rel_coord._x, g._y + rel_coord._y);
  }
}

void ControlInterface::highlight(int channel, bool on) { highlight(channel, on ? 1.f : 0.f); }

void ControlInterface::highlight(int channel, float val) {
  if (channel < 0 || channel >= HighlightInfo::NBR_LEVELS) {
    return;
  }
  _highlight._level_arr[channel] = val;
  do_highlight(channel, val);
}

float ControlInterface::get_highlight_val(int channel) const {
  if (channel < 0 || channel >= HighlightInfo::NBR_LEVELS) {
    return 0.f;
  }
  return _highlight._level_arr[channel];
}

void ControlInterface::set_top_layer_nbr_pic(int n) {
  _top_layer_arr.assign(static_cast<std::size_t>(std::max(n, 0)), TopLayerPicture());
}

void ControlInterface::set_top_layer_pic(int index, const Picture &pic) {
  if (index < 0 || index >= get_top_layer_nbr_pic()) {
    return;
  }
  TopLayerPicture &entry = _top_layer_arr[static_cast<std::size_t>(index)];
  entry._pic = pic;
  entry._unset_flag = false;
}

void ControlInterface::set_cur_top_layer_pic(int index) {
  _cur_top_layer = index;
  invalidate_all();
}

int ControlInterface::redraw_top_layer(Redraw &redraw, int dx, int dy) {
  if (!_top_layer_flag || _cur_top_layer < 0 || _cur_top_layer >= get_top_layer_nbr_pic()) {
    return 0;
  }
  const TopLayerPicture &entry = _top_layer_arr[static_cast<std::size_t>(_cur_top_layer)];
  if (entry._unset_flag || !entry._pic.has_data()) {
    return 0;
  }
  const Rect &tile = redraw.get_dest_rect();
  const Rect zone(tile._left - _coord._x, tile._up - _coord._y, tile._right - _coord._x, tile._down - _coord._y);
  const Coord2D size(zone._right - zone._left, zone._down - zone._up);
  entry._pic.blit_subpix(static_cast<float>(zone._left + _top_layer_offset._x + dx),
                         static_cast<float>(zone._up + _top_layer_offset._y + dy), size, redraw.get_rend_buf_ref());
  return 0;
}

int ControlInterface::invalidate_all() {
  if (!_shown_flag) {
    return 0;
  }
  const Rect &box = get_box();
  Invalidate msg(box._left + _coord._x, box._up + _coord._y, box._right + _coord._x, box._down + _coord._y);
  return send_message(msg);
}

void ControlInterface::draw_bounding_rect(Redraw &redraw) {
  OutlineRect outline;
  outline.set_color(_bounding_rect_toggle ? AlphaRGB{0, 255, 0, 255} : AlphaRGB{0, 0, 255, 255});
  _bounding_rect_toggle = !_bounding_rect_toggle;
  const Rect &tile = redraw.get_dest_rect();
  const Rect &box = get_box();
  const int ox = _coord._x - tile._left;
  const int oy = _coord._y - tile._up;
  outline.draw(redraw.get_rend_buf_ref(),
               Rect(box._left + ox, box._up + oy, box._right + ox, box._down + oy));
}

} // namespace sperl
