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
#include <string>
#include <vector>

namespace kiv::task {
class Event;
}

namespace kiv::zarn {

class VideoThread;

class VideoThreadImpl : public kiv::sys::ThreadBase {
public:
  enum EventType : int {
    EventType_REQ_VBR = 5,
  };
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
  void set_nbr_skip_frame(int n) { _nbr_skip_frame.store(n); }
  State get_state() const { return _state.load(); }
  bool is_video_thread() const;
  double get_refresh_period() const { return _refresh_period; }

protected:
  void do_run() override;

private:
  void handle_display_link(double t);
  void process(kiv::task::Event &event);
  void process_request_vbr(kiv::task::Event &event);
  void skip_frames();
  void sleep_ms(int ms);

  VideoThread &_parent;
  std::atomic<kiv::sys::ThreadMgr::IdType> _thread_id;
  std::atomic<State> _state{State_STOPPED};
  kiv::sys::ThreadSync _run_sync;
  kiv::sys::ThreadSync _stop_sync;
  kiv::task::RunLoopOnce _run_loop{true};
  kiv::task::Observer _observer{"kiv.zarn.VideoThreadImpl.display_link"};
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

  // Called on the video thread by VideoThreadImpl.
  void init(double time);
  void restore();
  void tick(double time);
  void notify_vbr() { _vbr_sync.signal(1); }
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
  std::mutex _mutex; // the factory and the recorded sleeps
  RenderSystemFactory _render_system_factory;
  std::vector<int> _recorded_sleep_list;
};

} // namespace kiv::zarn
