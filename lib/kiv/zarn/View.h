#pragma once

// One drawable, input-receiving surface inside a window. It owns the root of
// a frame tree and one reusable Event through which every input, capture,
// focus, conduct, custom and timer notice goes into that tree, one action at
// a time (listeners told at its start and end, the time read once, frames
// released during it deleted at its end). What must not run inside an
// action is posted to the view and runs later on the GUI loop, each as an
// action of its own. A 15 Hz GUI timer ticks the frames' timers.
//
// Built on the GUI thread, which it blocks until the video thread has set
// up its drawing state; destroyed likewise until that state is released.
// The video thread draws it through its root primitive.

#include "kiv/sys/ThreadSync.h"
#include "kiv/task/Observer.h"
#include "kiv/task/Timer.h"
#include "kiv/util/Delegate.h"
#include "kiv/zarn/Event.h"
#include "kiv/zarn/FrameHost.h"
#include "kiv/zarn/HIDEvent.h"
#include "kiv/zarn/SystemEvent.h"
#include "kiv/zarn/TimerManager.h"
#include "kiv/zarn/ViewImpl.h"
#include "kiv/zarw/geom/Quad.h"
#include "kiv/zarw/geom/Rect.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace kiv::task {
class Event;
}

namespace kiv::zarn {

class Data;
class Frame;
class GraphicContextInterface;
class Primitive;
class Window;

// Told the time of each action at its start.
class TimeListener {
public:
  virtual ~TimeListener() = default;
  virtual void notify_time(double time) = 0;
};

// Told of the start and the end of each action.
class PostActionListener {
public:
  virtual ~PostActionListener() = default;
  virtual void notify_pre_action() = 0;
  virtual void notify_post_action() = 0;
};

class View : public FrameHost {
public:
  enum PostponedEventType : int32_t {
    PostponedEventType_CONDUCT_CHANGED = 0,
    PostponedEventType_CUSTOM_SENT = 1,
    PostponedEventType_CURSOR_UPDATE = 2,
    PostponedEventType_GIVE_KEYBOARD_FOCUS = 3,
    PostponedEventType_GIVE_MOUSE_CAPTURE = 4,
    PostponedEventType_LAYOUT_CHANGED = 5,
    PostponedEventType_HID_EVENT_ARR = 6,
  };

  // What a view asks of the interface around it: the arrow cursor when no
  // frame chose one (unbound: the application's arrow).
  struct Periphery {
    std::function<void()> _set_cursor_arrow;
  };
  static Periphery &use_periphery();

  // GUI timer period: 15 ticks a second.
  static constexpr double TIMER_PERIOD = 1.0 / 15.0;

  // Throws std::runtime_error when the video thread is not running, gives
  // up waiting (the wait cap), or cannot make the view's device.
  explicit View(Window &window);
  View(const View &) = delete;
  View &operator=(const View &) = delete;
  ~View() override;

  // GUI thread; the video thread draws the primitive bound at the time.
  // Unbinding waits for a draw in progress, so the primitive may go after.
  void bind(Primitive &primitive) {
    std::lock_guard<std::mutex> lock(_primitive_mutex);
    _primitive_ptr.store(&primitive);
  }
  void unbind(Primitive & /*primitive*/) {
    std::lock_guard<std::mutex> lock(_primitive_mutex);
    _primitive_ptr.store(nullptr);
  }
  using FrameHost::bind;
  using FrameHost::unbind;

  Frame &use_root_frame() { return *_root_frame_ptr; }
  Window &use_window() { return _window; }
  ViewImpl &use_impl() { return _view_impl; }
  const ViewImpl &use_impl() const { return _view_impl; }
  const Event &get_event() const { return _event; }
  plat::WindowId get_system_view() const;
  void set_name(const char *name_0) { _name_0 = name_0; }

  // Geometry, GUI thread.
  void show() { _view_impl.show(); }
  void hide() { _view_impl.hide(); }
  void set_origin(const kiv::zarw::Point &origin);
  void set_bounds(const kiv::zarw::Size &size);
  // Any thread.
  kiv::zarw::Size get_bounds() const { return _view_impl.get_bounds(); }
  void track_window_layout(bool flag) { _track_window_layout_flag = flag; }
  void window_layout_changed();
  // Posts one layout notice if a frame changed since the last one.
  void process_layout_changed();
  void set_mouse_wheel_inversion(bool flag) { _mouse_wheel_invert_flag = flag; }
  bool is_mouse_wheel_inverted() const { return _mouse_wheel_invert_flag; }
  void debug_toggle_show_invalid_rect() { _view_impl.debug_toggle_show_invalid_rect(); }
  // Signalled each time the root frame took the view's size.
  template <class T, auto M>
  void bind_layout(T &receiver) {
    _layout_delegate.set<T, M>(receiver);
  }

  // Drawing, video thread.
  void vt_init();
  void vt_restore();
  void vt_update(const kiv::zarw::Size &size) { _view_impl.vt_update(size); }
  void vt_draw(bool flag) { _view_impl.vt_draw(flag); }
  // Adds the part of the rectangle inside the view, made integral, to what
  // the next frame redraws.
  void invalidate(const kiv::zarw::Rect &rect);
  void draw(GraphicContextInterface &gc);

  // Raw input, GUI thread: each call is one action. Buttons: 1 left, 2
  // right. Key calls answer whether a frame blocked the event.
  void mouse_moved(const kiv::zarw::Point &location, const kiv::zarw::Point &delta);
  void mouse_exited_view(const kiv::zarw::Point &location, const kiv::zarw::Point &delta);
  void mouse_data_dropped(const kiv::zarw::Point &location, const kiv::zarw::Point &delta);
  void mouse_button_pressed(int button_nbr, int click_count);
  void mouse_button_released(int button_nbr);
  void mouse_wheel_moved(const kiv::zarw::Point &delta);
  bool key_pressed(const Key &key);
  bool key_repeated(const Key &key);
  bool key_released(const Key &key);
  bool characters_typed(const std::string &text);
  void keyboard_focus_lost();
  void user_input_lost();
  // The drag's data: frames see it with the moves of the drag and with the
  // drop, which clears it.
  void mouse_data_drag_set(const Data &data);
  // The root frame takes the view's size; the layout delegate is told.
  void view_layout_changed();
  // The platform window's input state: true when a frame consumed a key or
  // the typed text.
  bool handle_system_event(SystemEvent &event) { return _sys_event_mgr.process(event); }

  // Replays keyboard input as one action (see process_hid_event_arr).
  void post(const std::vector<HIDEvent> &event_arr);
  using FrameHost::post;
  // Cancels the input in progress now, in the current action if there is one.
  void interrupt();

  // Timers and listeners, GUI thread.
  void remove_timers(Frame &frame);
  void add(TimeListener &listener) { _time_listener_ptr_set.insert(&listener); }
  void remove(TimeListener &listener) { _time_listener_ptr_set.erase(&listener); }
  void add(PostActionListener &listener) { _post_action_listener_ptr_set.insert(&listener); }
  void remove(PostActionListener &listener) { _post_action_listener_ptr_set.erase(&listener); }
  // The current action's time, else the reliable timer's.
  double get_time() const;
  std::size_t get_nbr_timers() const { return _timer_manager.get_nbr_timers(); }
  // The outlines frames reported on the last debug event; any thread.
  std::vector<kiv::zarw::Quad> get_debug_quads();
  void send_debug();

protected:
  void do_bind(Frame &frame) override;
  void do_unbind(Frame &frame) override;
  void do_notify_layout_changed() override { _layout_changed_flag = true; }
  void do_install_regular_timer(kiv::util::Delegate &delegate) override;
  void do_install_one_shot_timer(kiv::util::Delegate &delegate, double delay_s) override;
  void do_remove_timer(kiv::util::Delegate &delegate) override;
  void do_acquire_mouse_capture(Frame &frame) override;
  void do_release_mouse_capture(Frame &frame) override;
  void do_give_mouse_capture(Frame &frame) override;
  Frame *do_get_mouse_capture_frame_ptr() const override;
  void do_acquire_keyboard_focus(Frame &frame) override;
  void do_release_keyboard_focus(Frame &frame) override;
  void do_give_keyboard_focus(Frame &frame) override;
  Frame *do_get_keyboard_focus_frame_ptr() const override;
  void do_post_conduct_changed_event(const ConductChange &change, Event::Direction direction) override;
  void do_post(const Custom &custom, Event::Direction direction) override;
  void do_post_update_cursor() override;

private:
  void pre_action();
  void post_action();
  void send_to_root();
  void send_through_passes(const Event::FramePath &target_path);
  void send_mouse_event();
  void send_keyboard_event();
  void send_mouse_cursor_event();
  void set_mouse(Event::Type type, const kiv::zarw::Point &location, const kiv::zarw::Point &delta);
  bool key_action(Event::Type type, const Key &key);
  void notify_mouse_target_lost();
  void release_focus_holder();
  void timer_notify();
  void process(kiv::task::Event &event);
  void process_conduct_changed(kiv::task::Event &event);
  void process_custom_sent(kiv::task::Event &event);
  void process_give_keyboard_focus(kiv::task::Event &event);
  void process_give_mouse_capture(kiv::task::Event &event);
  void process_layout_changed(kiv::task::Event &event);
  void process_hid_event_arr(kiv::task::Event &event);
  void post_type(PostponedEventType type, const char *name_0);

  kiv::task::Observer _observer{"kiv.zarn.View.postponed"};
  kiv::task::Timer _timer{"kiv.zarn.View.gui_timer"};
  std::atomic<Primitive *> _primitive_ptr{nullptr};
  std::mutex _primitive_mutex;
  Window &_window;
  ViewImpl _view_impl;
  kiv::sys::ThreadSync _run_sync;
  kiv::sys::ThreadSync _stop_sync;
  const char *_name_0 = nullptr;
  Frame *_root_frame_ptr = nullptr;
  TimerManager _timer_manager;
  bool _processing_event_flag = false;
  Event _event;
  Event::FramePath _mouse_event_target_path;
  Event::FramePath _keyboard_event_target_path;
  double _time = 0;
  bool _time_valid_flag = false;
  std::set<TimeListener *> _time_listener_ptr_set;
  std::set<PostActionListener *> _post_action_listener_ptr_set;
  bool _track_window_layout_flag = true;
  bool _layout_changed_flag = false;
  kiv::util::Delegate _layout_delegate;
  SystemEventMgr _sys_event_mgr{*this};
  bool _mouse_wheel_invert_flag = false;
  std::mutex _debug_quad_arr_mtx;
  std::vector<kiv::zarw::Quad> _debug_quad_arr;
  // Why vt_init failed; written by the video thread before it signals.
  std::string _init_failure_txt;
  // Attached to the GUI loop of the constructing thread.
  kiv::task::RunLoopBase *_run_loop_ptr = nullptr;
};

} // namespace kiv::zarn
