#include "kiv/task/Observer.h"

#include "kiv/odbg/Log.h"
#include "kiv/task/Event.h"
#include "kiv/task/RunLoopManager.h"

#include <stdexcept>

namespace kiv::task {

Observer::Observer(const char *debug_name_0) : _debug_name_0(debug_name_0) {}

void Observer::attach(RunLoopBase &run_loop) { _run_loop_ptr = &run_loop; }

void Observer::detach(RunLoopBase & /*run_loop*/) { _run_loop_ptr = nullptr; }

void Observer::receive_enter() { _delegate_arr[Phase_ENTER].signal(); }

void Observer::receive_exit() { _delegate_arr[Phase_EXIT].signal(); }

void Observer::receive_pre() { _delegate_arr[Phase_PRE].signal(); }

void Observer::receive_post() { _delegate_arr[Phase_POST].signal(); }

void Observer::receive_event(Event &event) { _delegate_arr[Phase_EVENT].param_ref_signal<Event>(event); }

void Observer::send(Event &event) {
  if (!event.is_cell_event()) {
    KIV_LOG_ERR("Observer::send(): The event is not a pooled event.");
    throw std::runtime_error("kiv::task::Observer::send(): The event is not a pooled event.");
  }
  RunLoopBase *const run_loop_ptr = _run_loop_ptr;
  if (run_loop_ptr == nullptr) {
    event.return_cell();
    return;
  }
  event.push_front(this);
  RunLoopManager::use_instance().send(run_loop_ptr, event);
}

} // namespace kiv::task
