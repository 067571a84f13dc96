#pragma once

// What a frame asks of the view it is bound to: binding, layout notices,
// timers, mouse capture, keyboard focus, posting and cursor updates. The view
// implements it; tests implement it with a recording view. GUI thread only.

#include "kiv/zarn/Event.h"

namespace kiv::util {
class Delegate;
}

namespace kiv::zarn {

class ConductChange;
class Custom;
class Frame;

class FrameHost {
public:
  virtual ~FrameHost() = default;

  // A frame joined or left the view's tree. Leaving removes the frame's
  // timers and ends its mouse capture or keyboard focus.
  void bind(Frame &frame) { do_bind(frame); }
  void unbind(Frame &frame) { do_unbind(frame); }
  void notify_layout_changed() { do_notify_layout_changed(); }

  // The delegate's receiver is the frame; its handler takes an Event&.
  void install_regular_timer(kiv::util::Delegate &delegate) { do_install_regular_timer(delegate); }
  void install_one_shot_timer(kiv::util::Delegate &delegate, double delay_s) {
    do_install_one_shot_timer(delegate, delay_s);
  }
  void remove_timer(kiv::util::Delegate &delegate) { do_remove_timer(delegate); }

  void acquire_mouse_capture(Frame &frame) { do_acquire_mouse_capture(frame); }
  void release_mouse_capture(Frame &frame) { do_release_mouse_capture(frame); }
  void give_mouse_capture(Frame &frame) { do_give_mouse_capture(frame); }
  Frame *get_mouse_capture_frame_ptr() const { return do_get_mouse_capture_frame_ptr(); }

  void acquire_keyboard_focus(Frame &frame) { do_acquire_keyboard_focus(frame); }
  void release_keyboard_focus(Frame &frame) { do_release_keyboard_focus(frame); }
  void give_keyboard_focus(Frame &frame) { do_give_keyboard_focus(frame); }
  Frame *get_keyboard_focus_frame_ptr() const { return do_get_keyboard_focus_frame_ptr(); }

  // Both are delivered later, each as an action of its own.
  void post_conduct_changed_event(const ConductChange &change, Event::Direction direction) {
    do_post_conduct_changed_event(change, direction);
  }
  void post(const Custom &custom, Event::Direction direction) { do_post(custom, direction); }
  void post_update_cursor() { do_post_update_cursor(); }

protected:
  virtual void do_bind(Frame &frame) = 0;
  virtual void do_unbind(Frame &frame) = 0;
  virtual void do_notify_layout_changed() = 0;
  virtual void do_install_regular_timer(kiv::util::Delegate &delegate) = 0;
  virtual void do_install_one_shot_timer(kiv::util::Delegate &delegate, double delay_s) = 0;
  virtual void do_remove_timer(kiv::util::Delegate &delegate) = 0;
  virtual void do_acquire_mouse_capture(Frame &frame) = 0;
  virtual void do_release_mouse_capture(Frame &frame) = 0;
  virtual void do_give_mouse_capture(Frame &frame) = 0;
  virtual Frame *do_get_mouse_capture_frame_ptr() const = 0;
  virtual void do_acquire_keyboard_focus(Frame &frame) = 0;
  virtual void do_release_keyboard_focus(Frame &frame) = 0;
  virtual void do_give_keyboard_focus(Frame &frame) = 0;
  virtual Frame *do_get_keyboard_focus_frame_ptr() const = 0;
  virtual void do_post_conduct_changed_event(const ConductChange &change, Event::Direction direction) = 0;
  virtual void do_post(const Custom &custom, Event::Direction direction) = 0;
  virtual void do_post_update_cursor() = 0;
};

} // namespace kiv::zarn
