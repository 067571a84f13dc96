#pragma once

#include "kiv/util/Delegate.h"

#include <atomic>

namespace kiv::task {

class Event;
class RunLoopBase;

// A named receiver of events, bound to one run loop. Its delegates are
// called on that loop's thread: when it is added (enter), removed or the
// loop stops (exit), around each dispatch pass (pre, post), and for each
// event sent through it.
//
// Bind the delegates before the observer is added; remove it from its loop
// before destroying it. send() may be called from any thread.
class Observer {
public:
  enum Phase : int {
    Phase_ENTER = 0,
    Phase_EXIT,
    Phase_PRE,
    Phase_POST,
    Phase_EVENT,

    Phase_NBR_ELT
  };

  explicit Observer(const char *debug_name_0);
  virtual ~Observer() = default;
  Observer(const Observer &) = delete;
  Observer &operator=(const Observer &) = delete;

  // M: a method of T taking an Event reference, called for each event.
  template <class T, auto M>
  void bind_process(T &obj) {
    _delegate_arr[Phase_EVENT].param_ref_set<T, Event, M>(obj);
  }
  // M: methods of T without parameter.
  template <class T, auto M>
  void bind_enter_process(T &obj) {
    _delegate_arr[Phase_ENTER].set<T, M>(obj);
  }
  template <class T, auto M>
  void bind_exit_process(T &obj) {
    _delegate_arr[Phase_EXIT].set<T, M>(obj);
  }
  template <class T, auto M>
  void bind_post_process(T &obj) {
    _delegate_arr[Phase_POST].set<T, M>(obj);
  }

  // Rank among the observers of its loop, ascending; takes effect at the
  // loop's next pass.
  void set_order(float order) { _order = order; }
  float get_order() const { return _order; }
  const char *get_debug_name() const { return _debug_name_0; }

  // Only the run loop calls these.
  void attach(RunLoopBase &run_loop);
  void detach(RunLoopBase &run_loop);
  void receive_enter();
  void receive_exit();
  void receive_pre();
  void receive_post();
  void receive_event(Event &event);

  // Puts this observer in front of the event's arguments and posts it to
  // the observer's run loop. The event must come from Event::get and is
  // given up here: when the observer is not attached, or its loop is no
  // longer registered, it goes back to the pool undelivered.
  void send(Event &event);

private:
  const char *_debug_name_0;
  std::atomic<RunLoopBase *> _run_loop_ptr{nullptr};
  float _order = 0;
  kiv::util::Delegate _delegate_arr[Phase_NBR_ELT];
};

} // namespace kiv::task
