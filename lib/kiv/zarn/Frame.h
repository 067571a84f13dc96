#pragma once

// The node of a view's input tree: an invisible rectangle with coordinates of
// its own, ordered children, any number of parents, and the dispatchers that
// handle the events carried through it. A frame is bound to a view (through
// FrameHost) while some path from the view's root reaches it.
//
// Frames are never deleted while an action runs: removing a child only marks
// its entry (walks skip it) and released frames wait in the FrameBin until
// the view recycles it after the action. GUI thread only; nothing is locked.

#include "kiv/util/Delegate.h"
#include "kiv/zarn/CursorLink.h"
#include "kiv/zarn/Event.h"
#include "kiv/zarn/EventTypeCounter.h"
#include "kiv/zarn/MouseFrameRoundTripManager.h"
#include "kiv/zarw/geom/Margin.h"
#include "kiv/zarw/geom/Point.h"
#include "kiv/zarw/geom/Rect.h"
#include "kiv/zarw/geom/Size.h"

#include <iterator>
#include <list>
#include <vector>

namespace kiv::zarn {

class EventDispatcher;
class FrameHost;
class Frame;

// One child entry; a removed entry stays until the parent's post_synchronize.
class FramePtrOrder {
public:
  static constexpr unsigned ORDER_LAST = 0xFFFFFFFFu;

  virtual ~FramePtrOrder() = default;
  void set_frame(Frame &frame) {
    _frame_ptr = &frame;
    _resident_flag = true;
  }
  void remove() {
    _frame_ptr = nullptr;
    _resident_flag = false;
  }
  bool was_removed() const { return !_resident_flag; }
  bool operator<(const FramePtrOrder &other) const { return _order < other._order; }
  void set_order(unsigned order) { _order = order; }

  Frame *_frame_ptr = nullptr;
  bool _resident_flag = false;
  unsigned _order = ORDER_LAST;
};

// Walks resident children, skipping removed entries.
template <class F, class It>
class Frame_iterator {
public:
  Frame_iterator(It it, It it_end) : _it(it), _it_end(it_end) { skip(); }
  virtual ~Frame_iterator() = default;
  Frame_iterator(const Frame_iterator &) = default;
  Frame_iterator &operator=(const Frame_iterator &) = default;

  Frame_iterator &operator++() {
    ++_it;
    skip();
    return *this;
  }
  F &operator*() const { return *_it->_frame_ptr; }
  F *operator->() const { return _it->_frame_ptr; }
  bool operator==(const Frame_iterator &other) const { return _it == other._it; }
  bool operator!=(const Frame_iterator &other) const { return _it != other._it; }
  It base() const { return _it; }

private:
  void skip() {
    while (_it != _it_end && _it->was_removed()) {
      ++_it;
    }
  }
  It _it;
  It _it_end;
};

class Frame {
public:
  using FramePtrList = std::vector<Frame *>;
  using FramePtrOrderList = std::list<FramePtrOrder>;
  using EventDispatcherPtrArr = std::vector<EventDispatcher *>;
  using iterator = Frame_iterator<Frame, FramePtrOrderList::iterator>;
  using const_iterator = Frame_iterator<const Frame, FramePtrOrderList::const_iterator>;
  using reverse_iterator = Frame_iterator<Frame, FramePtrOrderList::reverse_iterator>;
  using const_reverse_iterator = Frame_iterator<const Frame, FramePtrOrderList::const_reverse_iterator>;

  struct TimerCmd {
    enum Action {
      Action_INSTALL_REGULAR_TIMER = 0,
      Action_INSTALL_ONE_SHOT_TIMER = 1,
      Action_REMOVE_TIMER = 2,
    };
    kiv::util::Delegate _delegate;
    Action _action;
    double _delay; // -1 for the actions without one
  };

  // Clips the children's hit test to a rectangle for its lifetime.
  class PropagationClip {
  public:
    PropagationClip(Frame &frame, const kiv::zarw::Rect &rect) : _frame(frame) {
      _frame.enable_clip_propagation(rect);
    }
    virtual ~PropagationClip() { _frame.disable_clip_propagation(); }
    PropagationClip(const PropagationClip &) = delete;
    PropagationClip &operator=(const PropagationClip &) = delete;

  private:
    Frame &_frame;
  };

  explicit Frame(const char *name_0);
  // Detaches the frame from parents that still hold it (its owner should
  // have released it first) and unbinds its children.
  virtual ~Frame();
  Frame(const Frame &) = delete;
  Frame &operator=(const Frame &) = delete;

  const char *get_debug_name() const { return _name_0 != nullptr ? _name_0 : "<unnamed>"; }

  // Geometry and activation: each change calls layout_changed and tells the
  // view; setting the stored value again does nothing.
  void set_origin(const kiv::zarw::Point &origin);
  void set_origin_x(float x);
  void set_origin_y(float y);
  const kiv::zarw::Point &get_origin() const { return _origin; }
  void set_relative_origin(const kiv::zarw::Point &rel_origin);
  const kiv::zarw::Point &get_relative_origin() const { return _rel_origin; }
  void set_bounds(const kiv::zarw::Size &bounds);
  void set_bounds_width(float width);
  void set_bounds_height(float height);
  const kiv::zarw::Size &get_bounds() const { return _bounds; }
  // In view pixels, whatever the frame's scale.
  void set_margin(const kiv::zarw::Margin &margin);
  const kiv::zarw::Margin &get_margin() const { return _margin; }
  void set_no_clip();
  void activate(bool active_flag = true);
  void deactivate() { activate(false); }
  bool is_active() const { return _active_flag; }

  // Children and parents. A frame is inserted at most once under one parent.
  void insert_top(Frame &child);
  void insert_bottom(Frame &child);
  void remove(Frame &child);
  void erase(iterator it);
  void remove_from_parents();
  void clear();
  iterator find(Frame &child);
  iterator begin() { return iterator(_frame_ptr_arr.begin(), _frame_ptr_arr.end()); }
  iterator end() { return iterator(_frame_ptr_arr.end(), _frame_ptr_arr.end()); }
  const_iterator begin() const { return const_iterator(_frame_ptr_arr.begin(), _frame_ptr_arr.end()); }
  const_iterator end() const { return const_iterator(_frame_ptr_arr.end(), _frame_ptr_arr.end()); }
  reverse_iterator rbegin() { return reverse_iterator(_frame_ptr_arr.rbegin(), _frame_ptr_arr.rend()); }
  reverse_iterator rend() { return reverse_iterator(_frame_ptr_arr.rend(), _frame_ptr_arr.rend()); }
  const_reverse_iterator rbegin() const {
    return const_reverse_iterator(_frame_ptr_arr.rbegin(), _frame_ptr_arr.rend());
  }
  const_reverse_iterator rend() const { return const_reverse_iterator(_frame_ptr_arr.rend(), _frame_ptr_arr.rend()); }
  const FramePtrList &get_parent_frame_ptr_arr() const { return _parent_frame_ptr_arr; }
  void set_order_nbr(unsigned order);
  void set_order_nbr(Frame &child, unsigned order);
  // Stable by order; during a walk over the children it ends that walk after
  // the current child.
  void sort();
  // Purges removed child entries.
  void post_synchronize();
  // Entries, removed ones included (for tests and diagnostics).
  std::size_t get_nbr_entries() const { return _frame_ptr_arr.size(); }

  // Dispatchers are not owned; one destroyed before its frame removes itself.
  void add(EventDispatcher &dispatcher);
  void remove(EventDispatcher &dispatcher);
  const EventTypeCounter &get_event_type_counter() const { return _event_type_counter; }

  // Requests to the view; nothing without one.
  void acquire_mouse_capture();
  void release_mouse_capture();
  void take_mouse_capture();
  void acquire_keyboard_focus();
  void release_keyboard_focus();
  void bind_next_keyboard_focus(Frame &next);
  void unbind_keyboard_focus();
  void next_keyboard_focus();
  void previous_keyboard_focus();
  void show_cursor(bool show_flag = true) { _cursor_link.show(show_flag); }
  void hide_cursor() { _cursor_link.show(false); }
  void obscure_cursor() { _cursor_link.obscure(); }
  void reposition_cursor(const kiv::zarw::Point & /*pos*/) {}
  void post_update_cursor();

  // Timers call the frame class T's handler M. Requests made without a view
  // wait and are replayed, in order, when the frame is bound.
  template <class T, void (T::*M)(Event &)>
  void install_regular_timer() {
    timer_cmd(make_delegate<T, M>(), TimerCmd::Action_INSTALL_REGULAR_TIMER, -1.0);
  }
  template <class T, void (T::*M)(Event &)>
  void install_one_shot_timer(double delay_s) {
    timer_cmd(make_delegate<T, M>(), TimerCmd::Action_INSTALL_ONE_SHOT_TIMER, delay_s);
  }
  template <class T, void (T::*M)(Event &)>
  void remove_timer() {
    timer_cmd(make_delegate<T, M>(), TimerCmd::Action_REMOVE_TIMER, -1.0);
  }

  // Conduct changes and custom events reach the tree later, each as an
  // action of its own; without a view they are dropped.
  template <class T>
  void post_conduct_changed_event(T & /*conduct*/, Event::Direction direction) {
    ConductChange change;
    change._type_info_ptr = &typeid(T);
    post_conduct_change(change, direction);
  }
  template <class T>
  void post(const T &value, Event::Direction direction) {
    static_assert(is_byte_copyable_v<T>, "a payload is copied byte for byte");
    if (_view_ptr == nullptr) {
      return;
    }
    Custom custom;
    custom.set(value);
    post_custom(custom, direction);
  }

  void mark(unsigned id);
  void enable_debug();
  void enable_clip_propagation(const kiv::zarw::Rect &rect);
  void disable_clip_propagation() { _propagation_clip_flag = false; }
  void reset_children_propagation() { _children_propagated_flag = false; }
  void block_children_propagation() { _children_propagated_flag = true; }
  void increment_mouse_in() { ++_mouse_in_cnt; }
  void decrement_mouse_in() {
    if (_mouse_in_cnt > 0) {
      --_mouse_in_cnt;
    }
  }
  unsigned get_mouse_in_cnt() const { return _mouse_in_cnt; }
  void set_destroyable();
  bool is_destroyed() const { return !_resident_flag; }

  FrameHost *get_view_ptr() const { return _view_ptr; }
  unsigned get_view_cnt() const { return _view_cnt; }
  bool is_root() const { return _root_flag; }

  // The view's side: its root frame.
  void bind_root(FrameHost &view);
  void unbind_root();

  // Traversal (the caller pushed this frame on the event's path and moved
  // the event into its coordinates).
  void handle_event(Event &event);
  bool is_mouse_in_bounds(Event &event);
  // Carries the event to the children; a handler may call it to let them act
  // first.
  virtual void propagate_children(Event &event);
  virtual void dispatch(Event &event);
  virtual void layout_changed() {}
  virtual void mouse_entered(Event & /*event*/) {}
  virtual void mouse_exited(Event & /*event*/) {}
  virtual void mouse_target_lost(const Event & /*event*/) {}
  virtual void keyboard_focus_lost(const Event & /*event*/) {}

protected:
  void increment(const EventTypeCounter &counter);
  void decrement(const EventTypeCounter &counter);

private:
  template <class T, void (T::*M)(Event &)>
  kiv::util::Delegate make_delegate() {
    kiv::util::Delegate delegate;
    delegate.param_ref_set<T, Event, M>(static_cast<T &>(*this));
    return delegate;
  }
  void timer_cmd(const kiv::util::Delegate &delegate, TimerCmd::Action action, double delay_s);
  void post_conduct_change(const ConductChange &change, Event::Direction direction);
  void post_custom(const Custom &custom, Event::Direction direction);
  void notify_layout_changed();
  void insert(Frame &child, FramePtrOrderList::iterator pos);
  void bind(Frame &parent);
  void bind(FrameHost &view, unsigned n);
  void unbind(Frame &parent);
  void unbind_view(unsigned n);
  void unbind_mfrt(Frame &parent, Frame &child);
  void unbind_child(FramePtrOrder &entry);
  bool dispatch_auto(Event &event);
  template <class It>
  void walk(Event &event, It it, It it_end, const kiv::zarw::Point &point, bool spatial_flag, bool mouse_in_flag);
  bool visit_child(Event &event, Frame &child, const kiv::zarw::Point &point, bool spatial_flag, bool mouse_in_flag);
  kiv::zarw::Rect hit_rect_in(const Event &event) const;

  bool _resident_flag = true;
  FrameHost *_view_ptr = nullptr;
  unsigned _view_cnt = 0;
  FramePtrList _parent_frame_ptr_arr;
  bool _root_flag = false;
  const char *_name_0;
  FramePtrOrderList _frame_ptr_arr;
  kiv::zarw::Point _origin;
  kiv::zarw::Point _rel_origin;
  kiv::zarw::Size _bounds = kiv::zarw::Size::_infinity;
  kiv::zarw::Margin _margin;
  bool _clip_flag = true;
  bool _active_flag = true;
  bool _marked_flag = false;
  unsigned _mark_id = 0;
  EventTypeCounter _event_type_counter;
  std::vector<TimerCmd> _latent_timer_cmd_arr;
  unsigned _mouse_in_cnt = 0;
  MouseFrameRoundTripManager _mouse_in_mfrt_manager;
  EventDispatcherPtrArr _dispatcher_ptr_arr;
  bool _iteration_guard_flag = false;
  bool _abort_iteration_flag = false;
  bool _children_propagated_flag = false;
  bool _propagation_clip_flag = false;
  kiv::zarw::Rect _propagation_clip_rect;
  Frame *_next_keyboard_focus_ptr = nullptr;
  Frame *_prev_keyboard_focus_ptr = nullptr;
  CursorLink _cursor_link;
  bool _debug_flag = false;
};

} // namespace kiv::zarn
