#pragma once

// The video thread: paces itself to the display, ticks the display clock once
// per frame with the frame time (when the frame will be on screen: now plus
// one refresh), then runs the requests other threads posted to it. Other
// threads talk to it only through VideoThread, the process-wide facade.
//
// Every wait on the video thread gives up after the wait cap (10 s on the
// monotonic clock by default), logging an error, so that a dead or stuck
// video thread never hangs its caller. Blocking calls made on the video
// thread itself are refused (logged).
//
// Views travel to the video thread as pointers. A view enters the facade's
// set of live views before its first request and leaves it when it goes;
// the video thread skips every request and draw of a view that left, so a
// view that gave up waiting (or was never deactivated) is never touched
// after its deletion.

#include "kiv/sys/ThreadBase.h"
#include "kiv/sys/ThreadMgr.h"
#include "kiv/sys/ThreadSync.h"
#include "kiv/task/Observer.h"
#include "kiv/task/RunLoopOnce.h"
#include "kiv/util/SingletonBase.h"
#include "kiv/zarn/render/RenderDevice.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace kiv::task {
class Event;
}

namespace kiv::zarw {
class Rect;
class Size;
} // namespace kiv::zarw

namespace kiv::zarn {

class DirectXContext;
class DirectXEngine;
class View;
class VideoThread;

class VideoThreadImpl : public kiv::sys::ThreadBase {
public:
  enum EventType : int {
    EventType_ADD_VIEW = 0,
    EventType_DEACTIVATE_VIEW = 1,
    EventType_REMOVE_VIEW = 2,
    EventType_UPDATE_VIEW = 3,
    EventType_INVALIDATE_VIEW = 4,
    EventType_REQ_VBR = 5,
  };
  using ViewPtrSet = std::set<View *>;
  enum State : int {
    State_STOPPED = 0,
    State_RUNNING = 1,
    State_STOPPING = 2,
  };

  explicit VideoThreadImpl(VideoThread &parent);
  ~VideoThreadImpl() override;
  VideoThreadImpl(const VideoThreadImpl &) = delete;
  VideoThreadImpl &operator=(const VideoThreadImpl &) = delete;

  // Starts the thread and waits (capped) until it has set itself up. Raises
  // when the render system could not be made.
  void run();
  // Ends the thread after its current frame; waits (capped) for its last
  // frame and for the body to return.
  void stop();
  void post_request_vbr();
  void post_view(EventType type, View &view);
  void post_update_view(View &view, const kiv::zarw::Size &size);
  void post_invalidate_view(View &view, const kiv::zarw::Rect &rect);
  void set_nbr_skip_frame(int n) { _nbr_skip_frame.store(n); }
  State get_state() const { return _state.load(); }
  bool is_video_thread() const;
  double get_refresh_period() const { return _refresh_period; }

protected:
  void do_run() override;

private:
  void handle_display_link(double t);
  void process(kiv::task::Event &event);
  void process_add_view(kiv::task::Event &event);
  void process_deactivate_view(kiv::task::Event &event);
  void process_remove_view(kiv::task::Event &event);
  void process_update_view(kiv::task::Event &event);
  void process_invalidate_view(kiv::task::Event &event);
  void process_request_vbr(kiv::task::Event &event);
  void draw_views();
  void restore_views();
  void skip_frames();

  VideoThread &_parent;
  std::atomic<kiv::sys::ThreadMgr::IdType> _thread_id;
  std::atomic<State> _state{State_STOPPED};
  kiv::sys::ThreadSync _run_sync;
  kiv::sys::ThreadSync _stop_sync;
  kiv::task::RunLoopOnce _run_loop{true};
  kiv::task::Observer _observer{"kiv.zarn.VideoThreadImpl.display_link"};
  ViewPtrSet _view_ptr_set;
  // Views whose drawing state was set up and not yet released: released in
  // the thread's last frame if their owners did not remove them before.
  ViewPtrSet _set_up_view_ptr_set;
  std::atomic<int> _nbr_skip_frame{0};
  int _height = 0;
  double _refresh_period = 1.0 / 60.0;
  int _nbr_req_vbr = 0;
  // Asked by stop(); the video thread stops its own loop, so that no other
  // thread waits on the loop without a cap.
  std::atomic<bool> _stop_request_flag{false};
  bool _stop_issued_flag = false;
  // Why the body ended early (no render system), read by run().
  std::string _failure_txt;
};

class VideoThread : public kiv::util::SingletonBase<VideoThread> {
public:
  static constexpr double DEFAULT_WAIT_CAP = 10.0;
  using RenderSystemFactory = std::function<std::unique_ptr<RenderSystem>()>;

  ~VideoThread() override;
  VideoThread(const VideoThread &) = delete;
  VideoThread &operator=(const VideoThread &) = delete;

  // Other threads.
  void run();
  void stop();
  void set_nbr_skip_frame(int n);
  // Posts the view's set-up, then its size. Does not wait.
  void add(View &view);
  // Returns once the video thread has taken the view out of its drawing set
  // (at most the cap).
  void deactivate(View &view);
  // Posts the release of the view's drawing state; the view waits for it.
  void remove(View &view);
  // Posts the size the view has now.
  void update(View &view);
  void invalidate(View &view, const kiv::zarw::Rect &rect);
  void request_vbr();
  // Returns after a frame that answered a request has drawn every view.
  void wait_vbr();
  bool is_running() const;
  bool is_video_thread() const;

  // Seconds every wait on the video thread gives up after. Set it while the
  // thread is stopped.
  void set_wait_cap(double seconds) { _wait_cap.store(seconds); }
  double get_wait_cap() const { return _wait_cap.load(); }
  // Where the next run() takes its render system from: the soft one unless
  // a window system or a test sets another. A factory answering null makes
  // the run fail.
  void set_render_system_factory(RenderSystemFactory factory);

  // Tests, with kiv::sys::TimerReliable held: the thread's sleeps are then
  // recorded (milliseconds) instead of slept, each returning within 1 ms.
  std::vector<int> take_recorded_sleeps();

  // A view's construction and destruction: the video thread acts on a view
  // only while it is live.
  void enter(View &view);
  void leave(View &view);

  // Called on the video thread by VideoThreadImpl.
  void init(double time);
  void restore();
  void tick(double time);
  void notify_vbr() { _vbr_sync.signal(1); }
  void notify_deactivate() { _deactivate_sync.signal(1); }
  // Runs fn(view) under the live lock when the view is live; false when it
  // left.
  template <class Fn>
  bool with_live_view(View *view_ptr, Fn &&fn) {
    std::lock_guard<std::mutex> lock(_live_mutex);
    if (_live_view_ptr_set.count(view_ptr) == 0) {
      return false;
    }
    fn(*view_ptr);
    return true;
  }
  // A drawer whose view gave up waiting for its release hands its engine and
  // context over; the video thread deletes them at its next frame (or its
  // end). Any thread.
  void adopt_orphan(DirectXEngine *engine_ptr, DirectXContext *context_ptr);
  void release_orphans();
  // The video thread's pauses (frames, idle and lost views): recorded
  // instead of slept while TimerReliable is held.
  void sleep_ms(int ms);
  std::unique_ptr<RenderSystem> make_render_system();
  void record_sleep(int ms);
  // Waits on sync at most the cap; false (logged with op_0) on time-out.
  bool wait_capped(kiv::sys::ThreadSync &sync, const char *op_0);

private:
  friend class kiv::util::SingletonBase<VideoThread>;
  VideoThread();

  std::unique_ptr<VideoThreadImpl> _impl;
  kiv::sys::ThreadSync _deactivate_sync;
  kiv::sys::ThreadSync _vbr_sync;
  std::atomic<double> _wait_cap{DEFAULT_WAIT_CAP};
  // The user-input thread's FreeType library is open (from construction
  // until a stop; a later run opens it again).
  bool _ui_font_library_flag = true;
  std::mutex _mutex; // the factory and the recorded sleeps
  RenderSystemFactory _render_system_factory;
  std::vector<int> _recorded_sleep_list;
  // Held by the video thread while it acts on a view; a view leaving waits
  // for that.
  std::mutex _live_mutex;
  std::set<View *> _live_view_ptr_set;
  std::vector<std::pair<DirectXEngine *, DirectXContext *>> _orphan_list;
};

} // namespace kiv::zarn
