#pragma once

// The platform side of a view: its own window inside the top-level window,
// whose messages it turns into one input state (SystemEvent) handed to the
// view after each message; the pointer grab while a button is down;
// multi-click counting; and the view's drawer, to which the drawing calls
// go. Messages arriving while the GUI loop handles an event wait until that
// event ended. GUI thread, but for the drawing calls (video thread) and
// get_bounds (any thread).

#include "kiv/task/Observer.h"
#include "kiv/zarn/PresenterX11.h"
#include "kiv/zarn/SystemEvent.h"
#include "kiv/zarn/ViewImplDirectX.h"
#include "kiv/zarn/plat/Message.h"
#include "kiv/zarn/render/Presenter.h"
#include "kiv/zarw/geom/Point.h"
#include "kiv/zarw/geom/Size.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace kiv::task {
class Event;
class RunLoopBase;
} // namespace kiv::task

namespace kiv::zarn {

class Data;
class Key;
class View;
class Window;

class ViewImpl : public plat::WindowHandler {
public:
  enum EventType : int32_t { EventType_DRAG = 0, EventType_DROP = 1, EventType_DEFER_MSG = 2 };
  enum MButBit : int32_t { MButBit_L = 0, MButBit_R = 1, MButBit_M = 2, MButBit_NBR_ELT = 3 };

  // Two presses within this and less than MAX_CLICK_DISTANCE apart (|dx| +
  // |dy|) make a double click.
  static constexpr double CLICK_DURATION_S = 0.5;
  static constexpr float MAX_CLICK_DISTANCE = 3.0f;
  // Files taken from one drop; the rest are left out (logged).
  static constexpr std::size_t MAX_DROPPED_FILES = 1000;

  // One "public.file-url" item per local file URI of a text/uri-list (an
  // empty or "localhost" host, a valid file URL), in order, at most
  // MAX_DROPPED_FILES; other lines are logged and skipped. Nothing is opened.
  static void fill_drag_data(Data &data, const std::string &uri_list);

  ViewImpl(Window &window, View &view);
  ViewImpl(const ViewImpl &) = delete;
  ViewImpl &operator=(const ViewImpl &) = delete;
  ~ViewImpl() override;

  // The view of a view window or of a top-level window (its latest view).
  static ViewImpl *get(plat::WindowId window_id);

  View &use_view() { return _view; }
  Window &use_window() { return _window; }
  plat::WindowId get_system_view() const { return _hwnd; }

  void show();
  void hide();
  bool is_shown() const { return _shown_flag; }
  void set_origin(const kiv::zarw::Point &origin);
  kiv::zarw::Point get_origin() const { return _origin; }
  void set_bounds(const kiv::zarw::Size &size);
  // Any thread.
  kiv::zarw::Size get_bounds() const;
  // The view's window takes the keyboard focus (once shown) and the view
  // becomes its window's last focused one.
  void acquire_keyboard_focus();
  // No view window of ours keeps the keyboard focus: it goes to this view's
  // top-level window (keys then reach no view), and a focus waiting for the
  // view to be shown is dropped.
  void release_keyboard_focus();
  // The pointer grab went elsewhere: its later loss ends no input.
  void notify_capture_changed() { _system_mouse_capture_flag = false; }
  // Debugging: logs (level 4) the name of a mouse or key message, by its
  // Win32 peer, "WM_???????" for any other.
  static void trace(const plat::Message &msg);
  void post_view_layout_changed() {}
  void set_nbr_skip_frame(int /*n*/) {}
  void debug_toggle_show_invalid_rect() {}
  // The menu bar offers keystrokes here first; true when consumed.
  bool key_pressed(const Key &key, bool repeat_flag);
  bool characters_typed(const std::string &text);

  // Where the view's device shows its frames: the view's X window when the
  // display is X11, else memory. Video thread, once the view is drawn.
  Presenter &use_presenter() { return _x11_presenter_uptr ? static_cast<Presenter &>(*_x11_presenter_uptr) : _memory_presenter; }
  // Null without X11.
  PresenterX11 *get_x11_presenter() const { return _x11_presenter_uptr.get(); }
  // The frames presented, without a window system. Read it when the video
  // thread is between frames that present (after a wait_vbr with nothing
  // invalid since).
  const MemoryPresenter &get_memory_presenter() const { return _memory_presenter; }

  ViewImplDirectX &use_drawer() { return _impl; }
  void vt_init() { _impl.vt_init(); }
  void vt_restore() { _impl.vt_restore(); }
  void vt_update(const kiv::zarw::Size &size) { _impl.vt_update(size); }
  void vt_draw(bool flag) { _impl.vt_draw(flag); }
  void invalidate(const kiv::zarw::Rect &rect) { _impl.invalidate(rect); }
  void invalidate_all();

protected:
  int do_dispatch(const plat::Message &msg) override;

private:
  int handle_event_actual(bool deferred_flag, const plat::Message &msg);
  void handle_mouse_move(const plat::Message &msg);
  void handle_mouse_click(const plat::Message &msg, bool down_flag);
  void handle_mouse_wheel(const plat::Message &msg);
  void handle_mouse_leave();
  void handle_capture_lost();
  void handle_drag(const plat::Message &msg, bool drop_flag);
  int handle_keyboard(const plat::Message &msg);
  int handle_character(const plat::Message &msg);
  void process_event(kiv::task::Event &event);
  bool hand_over();

  Window &_window;
  View &_view;
  plat::WindowId _hwnd = 0;
  kiv::zarw::Point _mouse_position{-1.0f, -1.0f};
  kiv::zarw::Point _mouse_click_position{-1.0f, -1.0f};
  bool _mouse_in_flag = false;
  ViewImplDirectX _impl;
  bool _key_catched_flag = false;
  int32_t _mouse_state = 0;
  bool _system_mouse_capture_flag = false;
  int _click_cnt_arr[MButBit_NBR_ELT] = {0, 0, 0};
  double _click_time_s_arr[MButBit_NBR_ELT] = {0.0, 0.0, 0.0};
  kiv::task::Observer _observer{"zarn::ViewImpl"};
  kiv::task::RunLoopBase *_run_loop_ptr = nullptr;
  SystemEvent _sys_event;
  kiv::zarw::Point _origin;
  std::atomic<int> _width{0};
  std::atomic<int> _height{0};
  bool _shown_flag = false;
  bool _focus_pending_flag = false;
  // The device's first back buffer is this size; the view's own size comes
  // with its first update.
  MemoryPresenter _memory_presenter{1, 1};
  std::unique_ptr<PresenterX11> _x11_presenter_uptr;

  static std::map<plat::WindowId, ViewImpl *> _view_map;
};

} // namespace kiv::zarn
