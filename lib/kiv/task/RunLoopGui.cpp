#include "kiv/task/RunLoopGui.h"

namespace kiv::task {

RunLoopGui::RunLoopGui() : _impl_aptr(std::make_unique<RunLoopGuiImpl>(*this)) {}

RunLoopGui::~RunLoopGui() = default;

void RunLoopGui::quit() { do_stop(); }

void RunLoopGui::notify_pre_gui_event() {
  // Only the outermost GUI event opens a pass, and only outside a running
  // one: closing someone else's pass would let passes nest.
  if (_gui_event_depth++ == 0) {
    _processing_gui_event_flag = process_pre();
  }
}

void RunLoopGui::notify_post_gui_event() {
  if (_gui_event_depth == 0) {
    return;
  }
  if (--_gui_event_depth == 0 && _processing_gui_event_flag) {
    process_post();
    _processing_gui_event_flag = false;
  }
}

void RunLoopGui::notify_post_external_modality() { do_signal(); }

void RunLoopGui::req_process() { dispatch_pass(); }

bool RunLoopGui::do_run() {
  _impl_aptr->run();
  return false;
}

void RunLoopGui::do_stop() { _impl_aptr->stop(); }

void RunLoopGui::do_signal() { _impl_aptr->signal(); }

void RunLoopGui::do_update_time() { _time_s = _impl_aptr->get_time(); }

} // namespace kiv::task
