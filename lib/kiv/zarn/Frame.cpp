#include "kiv/zarn/Frame.h"

#include "kiv/odbg/Log.h"
#include "kiv/zarn/EventDispatcher.h"
#include "kiv/zarn/FrameBin.h"
#include "kiv/zarn/FrameHost.h"

#include <algorithm>
#include <typeinfo>

namespace kiv::zarn {

using kiv::zarw::Margin;
using kiv::zarw::Point;
using kiv::zarw::Rect;
using kiv::zarw::Size;

Frame::Frame(const char *name_0) : _name_0(name_0), _mouse_in_mfrt_manager(*this) {}

Frame::~Frame() {
  unbind_keyboard_focus();
  // A frame deleted while still inserted would leave a dangling entry in its
  // parents; detach it here.
  if (!_parent_frame_ptr_arr.empty()) {
    KIV_LOG_ERR("Frame::~Frame(): Frame \"%1%\" deleted while still inserted; detaching it.", get_debug_name());
    remove_from_parents();
  }
  try {
    for (FramePtrOrder &entry : _frame_ptr_arr) {
      if (!entry.was_removed()) {
        unbind_child(entry);
      }
    }
  } catch (...) {
    KIV_LOG_ERR("Uncatched Exception");
  }
  FrameBin::use_instance().forget(*this);
}

void Frame::notify_layout_changed() {
  layout_changed();
  if (_view_ptr != nullptr) {
    _view_ptr->notify_layout_changed();
  }
}

void Frame::set_origin(const Point &origin) {
  if (origin == _origin) {
    return;
  }
  _origin = origin;
  notify_layout_changed();
}

void Frame::set_origin_x(float x) { set_origin(Point(x, _origin._y)); }
void Frame::set_origin_y(float y) { set_origin(Point(_origin._x, y)); }

void Frame::set_relative_origin(const Point &rel_origin) {
  if (rel_origin == _rel_origin) {
    return;
  }
  _rel_origin = rel_origin;
  notify_layout_changed();
}

void Frame::set_bounds(const Size &bounds) {
  if (bounds == _bounds) {
    return;
  }
  _bounds = bounds;
  notify_layout_changed();
}

void Frame::set_bounds_width(float width) { set_bounds(Size(width, _bounds._height)); }
void Frame::set_bounds_height(float height) { set_bounds(Size(_bounds._width, height)); }

void Frame::set_margin(const Margin &margin) {
  if (!(margin != _margin)) {
    return;
  }
  _margin = margin;
  notify_layout_changed();
}

void Frame::set_no_clip() {
  if (!_clip_flag) {
    return;
  }
  _clip_flag = false;
  notify_layout_changed();
}

void Frame::activate(bool active_flag) {
  if (active_flag == _active_flag) {
    return;
  }
  _active_flag = active_flag;
  notify_layout_changed();
}

// Children and parents ------------------------------------------------------

void Frame::insert_top(Frame &child) { insert(child, _frame_ptr_arr.end()); }

void Frame::insert_bottom(Frame &child) { insert(child, _frame_ptr_arr.begin()); }

void Frame::insert(Frame &child, FramePtrOrderList::iterator pos) {
  auto it = _frame_ptr_arr.emplace(pos);
  it->set_frame(child);
  child.bind(*this);
}

void Frame::bind(Frame &parent) {
  _parent_frame_ptr_arr.push_back(&parent);
  _root_flag = false;
  if (parent._view_ptr != nullptr) {
    bind(*parent._view_ptr, parent._view_cnt);
  }
  parent.increment(_event_type_counter);
  notify_layout_changed();
}

void Frame::bind(FrameHost &view, unsigned n) {
  if (_view_ptr == nullptr) {
    _view_ptr = &view;
    view.bind(*this);
    std::vector<TimerCmd> cmd_arr;
    cmd_arr.swap(_latent_timer_cmd_arr);
    for (TimerCmd &cmd : cmd_arr) {
      timer_cmd(cmd._delegate, cmd._action, cmd._delay);
    }
  }
  _view_cnt += n;
  for (Frame &child : *this) {
    child.bind(view, n);
  }
}

void Frame::bind_root(FrameHost &view) {
  _root_flag = true;
  bind(view, 1);
  notify_layout_changed();
}

void Frame::unbind_root() {
  notify_layout_changed();
  unbind_view(1);
}

void Frame::remove(Frame &child) {
  iterator it = find(child);
  if (it == end()) {
    KIV_LOG_ERR("Frame::remove(): \"%1%\" is not a child of \"%2%\".", child.get_debug_name(), get_debug_name());
    return;
  }
  erase(it);
}

void Frame::erase(iterator it) {
  if (it == end()) {
    return;
  }
  unbind_child(*it.base());
  FrameBin::use_instance().require_post_synchronize(*this);
}

void Frame::unbind_child(FramePtrOrder &entry) {
  Frame &child = *entry._frame_ptr;
  entry.remove();
  child.unbind(*this);
}

void Frame::unbind(Frame &parent) {
  parent.decrement(_event_type_counter);
  _mouse_in_mfrt_manager.unbind(parent);
  unbind_mfrt(parent, *this);
  _parent_frame_ptr_arr.erase(std::remove(_parent_frame_ptr_arr.begin(), _parent_frame_ptr_arr.end(), &parent),
                              _parent_frame_ptr_arr.end());
  notify_layout_changed();
  unbind_view(parent._view_cnt);
}

void Frame::unbind_mfrt(Frame &parent, Frame &child) {
  _mouse_in_mfrt_manager.unbind(parent, child);
  for (Frame &k : *this) {
    k.unbind_mfrt(parent, child);
  }
}

void Frame::unbind_view(unsigned n) {
  if (n == 0) {
    return;
  }
  for (Frame &child : *this) {
    child.unbind_view(n);
  }
  _view_cnt = n > _view_cnt ? 0 : _view_cnt - n;
  if (_view_cnt == 0 && _view_ptr != nullptr) {
    FrameHost *view_ptr = _view_ptr;
    view_ptr->unbind(*this);
    _view_ptr = nullptr;
  }
}

void Frame::remove_from_parents() {
  while (!_parent_frame_ptr_arr.empty()) {
    Frame &parent = *_parent_frame_ptr_arr.front();
    iterator it = parent.find(*this);
    if (it == parent.end()) {
      // Not listed as a child there: only drop the parent.
      _parent_frame_ptr_arr.erase(_parent_frame_ptr_arr.begin());
      continue;
    }
    parent.erase(it);
  }
}

void Frame::clear() {
  for (iterator it = begin(); it != end(); ++it) {
    erase(it);
  }
}

Frame::iterator Frame::find(Frame &child) {
  for (iterator it = begin(); it != end(); ++it) {
    if (&*it == &child) {
      return it;
    }
  }
  return end();
}

void Frame::set_order_nbr(unsigned order) {
  for (Frame *parent_ptr : _parent_frame_ptr_arr) {
    parent_ptr->set_order_nbr(*this, order);
  }
}

void Frame::set_order_nbr(Frame &child, unsigned order) {
  iterator it = find(child);
  if (it != end()) {
    it.base()->set_order(order);
  }
}

void Frame::sort() {
  _frame_ptr_arr.sort();
  if (_iteration_guard_flag) {
    _abort_iteration_flag = true;
  }
}

void Frame::post_synchronize() {
  _frame_ptr_arr.remove_if([](const FramePtrOrder &e) { return e.was_removed(); });
}

// Dispatchers -----------------------------------------------------------------

void Frame::add(EventDispatcher &dispatcher) {
  _dispatcher_ptr_arr.push_back(&dispatcher);
  EventTypeCounter counter;
  dispatcher.get_cnt(counter);
  increment(counter);
}

void Frame::remove(EventDispatcher &dispatcher) {
  const auto it = std::remove(_dispatcher_ptr_arr.begin(), _dispatcher_ptr_arr.end(), &dispatcher);
  if (it == _dispatcher_ptr_arr.end()) {
    return;
  }
  _dispatcher_ptr_arr.erase(it, _dispatcher_ptr_arr.end());
  EventTypeCounter counter;
  dispatcher.get_cnt(counter);
  decrement(counter);
}

void Frame::increment(const EventTypeCounter &counter) {
  _event_type_counter.increment(counter);
  for (Frame *parent_ptr : _parent_frame_ptr_arr) {
    parent_ptr->increment(counter);
  }
}

void Frame::decrement(const EventTypeCounter &counter) {
  _event_type_counter.decrement(counter);
  for (Frame *parent_ptr : _parent_frame_ptr_arr) {
    parent_ptr->decrement(counter);
  }
}

// Requests to the view ----------------------------------------------------------

void Frame::acquire_mouse_capture() {
  if (_view_ptr != nullptr) {
    _view_ptr->acquire_mouse_capture(*this);
  }
}

void Frame::release_mouse_capture() {
  if (_view_ptr != nullptr && _view_ptr->get_mouse_capture_frame_ptr() == this) {
    _view_ptr->release_mouse_capture(*this);
  }
}

void Frame::take_mouse_capture() {
  if (_view_ptr != nullptr) {
    _view_ptr->give_mouse_capture(*this);
  }
}

void Frame::acquire_keyboard_focus() {
  if (_view_ptr != nullptr) {
    _view_ptr->acquire_keyboard_focus(*this);
  }
}

void Frame::release_keyboard_focus() {
  if (_view_ptr != nullptr && _view_ptr->get_keyboard_focus_frame_ptr() == this) {
    _view_ptr->release_keyboard_focus(*this);
  }
}

void Frame::bind_next_keyboard_focus(Frame &next) {
  _next_keyboard_focus_ptr = &next;
  next._prev_keyboard_focus_ptr = this;
}

void Frame::unbind_keyboard_focus() {
  if (_prev_keyboard_focus_ptr != nullptr && _prev_keyboard_focus_ptr->_next_keyboard_focus_ptr == this) {
    _prev_keyboard_focus_ptr->_next_keyboard_focus_ptr = _next_keyboard_focus_ptr;
  }
  if (_next_keyboard_focus_ptr != nullptr && _next_keyboard_focus_ptr->_prev_keyboard_focus_ptr == this) {
    _next_keyboard_focus_ptr->_prev_keyboard_focus_ptr = _prev_keyboard_focus_ptr;
  }
  // Stale links would outlive the neighbours they name.
  _next_keyboard_focus_ptr = nullptr;
  _prev_keyboard_focus_ptr = nullptr;
}

void Frame::next_keyboard_focus() {
  if (_view_ptr != nullptr && _next_keyboard_focus_ptr != nullptr) {
    _view_ptr->give_keyboard_focus(*_next_keyboard_focus_ptr);
  }
}

void Frame::previous_keyboard_focus() {
  if (_view_ptr != nullptr && _prev_keyboard_focus_ptr != nullptr) {
    _view_ptr->give_keyboard_focus(*_prev_keyboard_focus_ptr);
  }
}

void Frame::post_update_cursor() {
  if (_view_ptr != nullptr) {
    _view_ptr->post_update_cursor();
  }
}

void Frame::timer_cmd(const kiv::util::Delegate &delegate, TimerCmd::Action action, double delay_s) {
  if (_view_ptr == nullptr) {
    _latent_timer_cmd_arr.push_back({delegate, action, delay_s});
    return;
  }
  kiv::util::Delegate d = delegate;
  switch (action) {
  case TimerCmd::Action_INSTALL_REGULAR_TIMER:
    _view_ptr->install_regular_timer(d);
    break;
  case TimerCmd::Action_INSTALL_ONE_SHOT_TIMER:
    _view_ptr->install_one_shot_timer(d, delay_s);
    break;
  case TimerCmd::Action_REMOVE_TIMER:
    _view_ptr->remove_timer(d);
    break;
  }
}

void Frame::post_conduct_change(const ConductChange &change, Event::Direction direction) {
  if (_view_ptr != nullptr) {
    _view_ptr->post_conduct_changed_event(change, direction);
  }
}

void Frame::post_custom(const Custom &custom, Event::Direction direction) {
  if (_view_ptr != nullptr) {
    _view_ptr->post(custom, direction);
  }
}

// Other ---------------------------------------------------------------------------

void Frame::mark(unsigned id) {
  _marked_flag = true;
  _mark_id = id;
}

void Frame::enable_debug() {
  _debug_flag = true;
  EventTypeCounter counter;
  counter.add_debug();
  increment(counter);
}

void Frame::enable_clip_propagation(const Rect &rect) {
  _propagation_clip_flag = true;
  _propagation_clip_rect = rect;
}

void Frame::set_destroyable() {
  if (!_resident_flag) {
    return;
  }
  _resident_flag = false;
  FrameBin::use_instance().set_destroyable(*this);
}

// Traversal -----------------------------------------------------------------------

void Frame::handle_event(Event &event) {
  _children_propagated_flag = false;
  event._loop_nbr = 0;
  if (event._type == Event::Type_MOUSE_MOVED) {
    if (!event._target_frame_path.empty()) {
      if (event.is_target_frame_path()) {
        if (_event_type_counter.does_support(event)) {
          dispatch(event);
        }
      } else {
        propagate_children(event);
      }
      return;
    }
    const bool inside_flag = event._mouse_in_flag && !event.is_blocked();
    const bool tracked_flag = event._pass == Event::Pass_SPATIAL &&
                              (_view_ptr == nullptr || _view_ptr->get_mouse_capture_frame_ptr() != this);
    bool allowed_flag = event._pass == Event::Pass_CRUMB;
    if (inside_flag) {
      if (tracked_flag && _mouse_in_mfrt_manager.notify_mouse_in(event)) {
        mouse_entered(event);
      }
      allowed_flag = true;
    }
    bool children_flag = true;
    if (allowed_flag && _event_type_counter.does_support(event)) {
      children_flag = dispatch_auto(event);
    }
    if (children_flag) {
      propagate_children(event);
    }
    if (!inside_flag && tracked_flag && _mouse_in_mfrt_manager.notify_mouse_out(event)) {
      mouse_exited(event);
    }
    return;
  }
  if (!_event_type_counter.does_support(event)) {
    propagate_children(event);
    return;
  }
  if (event._type == Event::Type_DEBUG) {
    if (_debug_flag) {
      Rect r = hit_rect_in(event);
      kiv::zarw::Point corners[4] = {Point(r.get_left(), r.get_top()), Point(r.get_right(), r.get_top()),
                                     Point(r.get_right(), r.get_bottom()), Point(r.get_left(), r.get_bottom())};
      for (Point &p : corners) {
        event.apply_inverse_transform(p);
      }
      event._debug_quad_arr.emplace_back(corners[0], corners[1], corners[2], corners[3]);
    }
    propagate_children(event);
    return;
  }
  if (!event._target_frame_path.empty()) {
    if (event.is_target_frame_path()) {
      dispatch(event);
    } else {
      propagate_children(event);
    }
    return;
  }
  if (dispatch_auto(event)) {
    propagate_children(event);
  }
}

bool Frame::dispatch_auto(Event &event) {
  dispatch(event);
  return !event.is_blocked() && !_children_propagated_flag;
}

void Frame::dispatch(Event &event) {
  // By index: a handler may add or remove dispatchers of this frame.
  for (std::size_t i = 0; i < _dispatcher_ptr_arr.size(); ++i) {
    _dispatcher_ptr_arr[i]->dispatch(event);
    if (event.is_deflected()) {
      break;
    }
  }
  event.deflect(false);
}

bool Frame::is_mouse_in_bounds(Event &event) {
  if (_mouse_in_cnt == 0) {
    return false;
  }
  return Rect(_rel_origin, _bounds).contains(static_cast<Point>(event._mouse._location));
}

namespace {
// A rectangle widened by a margin given in view pixels, in the coordinates
// the event's transform maps to.
Rect widen(const Event &event, Rect r, const Margin &m) {
  Size u(1.0f, 0.0f);
  Size v(0.0f, 1.0f);
  event.apply_transform(u);
  event.apply_transform(v);
  const float ux = u._width;
  const float uy = u._height;
  const float vx = v._width;
  const float vy = v._height;
  return Rect(r._origin._x - m._left * (ux + vx), r._origin._y + m._top * (uy - vy),
              r._size._width + (m._left + m._right) * (ux + vx), r._size._height + (m._top + m._bottom) * (vy - uy));
}
} // namespace

Rect Frame::hit_rect_in(const Event &event) const {
  Rect r(_rel_origin, _bounds);
  if (_margin != Margin::_zero) {
    r = widen(event, r, _margin);
  }
  return r;
}

void Frame::propagate_children(Event &event) {
  if (_children_propagated_flag) {
    return;
  }
  _children_propagated_flag = true;
  Event::FramePath kept_target_path;
  const bool target_flag = !event._target_frame_path.empty() && event.is_target_frame_path();
  if (target_flag) {
    event.swap_target_frame_path(kept_target_path);
  }
  _iteration_guard_flag = true;
  _abort_iteration_flag = false;
  if (_marked_flag) {
    event.mark(typeid(*this), _mark_id);
  }
  const bool spatial_flag = event.is_spatial();
  const Point point = spatial_flag ? static_cast<Point>(event._mouse._location) : Point::_zero;
  const bool mouse_in_flag = event._mouse_in_flag;
  if (event._direction == Event::Direction_TOP_BOTTOM) {
    walk(event, _frame_ptr_arr.rbegin(), _frame_ptr_arr.rend(), point, spatial_flag, mouse_in_flag);
  } else if (event._direction == Event::Direction_BOTTOM_TOP) {
    walk(event, _frame_ptr_arr.begin(), _frame_ptr_arr.end(), point, spatial_flag, mouse_in_flag);
  }
  _iteration_guard_flag = false;
  _abort_iteration_flag = false;
  if (target_flag) {
    event.swap_target_frame_path(kept_target_path);
  }
}

template <class It>
void Frame::walk(Event &event, It it, It it_end, const Point &point, bool spatial_flag, bool mouse_in_flag) {
  // Entries are only marked during a walk, never unlinked: take the next
  // position before each visit and skip what was removed meanwhile.
  while (true) {
    while (it != it_end && it->was_removed()) {
      ++it;
    }
    if (it == it_end) {
      return;
    }
    Frame &child = *it->_frame_ptr;
    ++it;
    if (!visit_child(event, child, point, spatial_flag, mouse_in_flag)) {
      return;
    }
  }
}

bool Frame::visit_child(Event &event, Frame &child, const Point &point, bool spatial_flag, bool mouse_in_flag) {
  if (!child._event_type_counter.does_support(event)) {
    return true;
  }
  bool inside_flag = true;
  if (child._clip_flag) {
    Rect r(child._origin + child._rel_origin, child._bounds);
    if (child._margin != Margin::_zero) {
      r = widen(event, r, child._margin);
    }
    inside_flag = r.contains(point);
    if (_propagation_clip_flag) {
      const Rect clip(child._origin + child._rel_origin + _propagation_clip_rect._origin,
                      _propagation_clip_rect._size);
      inside_flag = inside_flag && clip.contains(point);
    }
  }
  const bool enter_flag = (spatial_flag && inside_flag) || !spatial_flag ||
                          event._type == Event::Type_MOUSE_MOVED || !event._target_frame_path.empty();
  event._mouse_in_flag = mouse_in_flag && inside_flag;
  if (enter_flag) {
    event.push(child);
    event.save();
    event.translate(child._origin._x, child._origin._y);
    if (child._active_flag) {
      child.handle_event(event);
    }
    event.restore();
    event.pop();
  }
  return !event.is_propagation_stopped() && !_abort_iteration_flag;
}

} // namespace kiv::zarn
