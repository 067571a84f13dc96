#pragma once

#include "kiv/task/RunLoopBase.h"
#include "kiv/task/RunLoopGuiImpl.h"
#include "kiv/util/SingletonBase.h"

#include <memory>

namespace kiv::task {

// The run loop of the GUI thread (one per process). It waits in the
// platform loop for at most 50 ms at a time; each wake-up request from
// another thread brings one pass that drains the whole queue. The GUI
// framework brackets its own event handling with notify_pre_gui_event and
// notify_post_gui_event, so observers see pre and post notices around it.
class RunLoopGui : public RunLoopBase, public kiv::util::SingletonBase<RunLoopGui> {
public:
  ~RunLoopGui() override;

  // Leaves run() without the stop event (no exit notices).
  void quit();
  // A pre notice for a GUI event, unless a pass or a GUI event is running
  // already. Calls pair with notify_post_gui_event and may nest.
  void notify_pre_gui_event();
  // The post notice when the outermost GUI event ends and its pre notice
  // opened a pass.
  void notify_post_gui_event();
  // Serves the events queued while a platform modal loop ran.
  void notify_post_external_modality();
  // To bind an accelerator or a crumb procedure.
  RunLoopGuiImpl &use_impl() { return *_impl_aptr; }
  // One dispatch pass, unless one is running.
  void req_process();

protected:
  double do_get_time() const override { return _time_s; }
  bool do_run() override;
  void do_stop() override;
  void do_signal() override;
  void do_update_time() override;

private:
  friend class kiv::util::SingletonBase<RunLoopGui>;

  RunLoopGui();

  std::unique_ptr<RunLoopGuiImpl> _impl_aptr;
  double _time_s = 0;
  // A GUI event's pre notice was sent and its post notice is due.
  bool _processing_gui_event_flag = false;
  // GUI events being handled, nested ones included.
  int _gui_event_depth = 0;
};

} // namespace kiv::task
