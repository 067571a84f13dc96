#include "kiv/zarn/VideoThread.h"

#include "kiv/odbg/Debugger.h"
#include "kiv/odbg/Log.h"
#include "kiv/sys/TimerReliable.h"
#include "kiv/task/Event.h"
#include "kiv/task/EventProvider.h"
#include "kiv/task/RunLoopManager.h"
#include "kiv/zarn/Direct3d.h"
#include "kiv/zarn/DisplayClock.h"
#include "kiv/zarn/ImageManager.h"
#include "kiv/zarn/render/SoftDevice.h"

#include <cmath>
#include <stdexcept>
#include <thread>

namespace kiv::zarn {

namespace {

constexpr auto ERR = kiv::odbg::Debugger::Level_ERROR;
// Each frame's own pause, and a display rate for modes that report none.
constexpr int FRAME_SLEEP_MS = 5;
constexpr double FALLBACK_REFRESH_RATE = 60.0;
// Recorded sleeps kept for a test; older ones are dropped.
constexpr std::size_t MAX_RECORDED_SLEEPS = 100000;

} // namespace

// ---- VideoThreadImpl ----

VideoThreadImpl::VideoThreadImpl(VideoThread &parent)
    : _parent(parent), _thread_id(kiv::sys::ThreadMgr::get_invalid_thread_id()) {
  _observer.bind_process<VideoThreadImpl, &VideoThreadImpl::process>(*this);
}

VideoThreadImpl::~VideoThreadImpl() {
  // A body still running (a stop that gave up) is asked to end; the thread
  // base waits a bounded time for it.
  if (_state.load() != State_STOPPED) {
    _stop_request_flag.store(true);
    kill();
  }
}

bool VideoThreadImpl::is_video_thread() const {
  const auto id = _thread_id.load();
  return id != kiv::sys::ThreadMgr::get_invalid_thread_id() &&
         id == kiv::sys::ThreadMgr::get_current_thread_id();
}

void VideoThreadImpl::run() {
  if (ThreadBase::run() != 0) {
    throw std::runtime_error("kiv::zarn::VideoThreadImpl::run: the thread cannot start.");
  }
  if (!_parent.wait_capped(_run_sync, "kiv::zarn::VideoThread::run()")) {
    throw std::runtime_error("kiv::zarn::VideoThreadImpl::run: the video thread did not start.");
  }
  if (!_failure_txt.empty()) {
    KIV_LOG(ERR, "VideoThread::run(): %1%", _failure_txt.c_str());
    wait_for_death(_parent.get_wait_cap());
    throw std::runtime_error("kiv::zarn::VideoThreadImpl::run: " + _failure_txt);
  }
}

void VideoThreadImpl::stop() {
  _stop_request_flag.store(true);
  if (_parent.wait_capped(_stop_sync, "kiv::zarn::VideoThread::stop()")) {
    if (!wait_for_death(_parent.get_wait_cap())) {
      KIV_LOG(ERR, "VideoThread::stop(): Gave up waiting for the video thread to end.");
      return;
    }
    _state.store(State_STOPPED);
  }
}

void VideoThreadImpl::post_request_vbr() {
  kiv::task::Event &event = kiv::task::Event::get("kiv::zarn::VideoThread::request_vbr");
  event.push(EventType_REQ_VBR);
  _observer.send(event);
}

void VideoThreadImpl::do_run() {
  std::unique_ptr<RenderSystem> system = _parent.make_render_system();
  if (!system) {
    _failure_txt = "The render system could not be made.";
    _run_sync.signal(1);
    return;
  }
  RenderSystem::DisplayMode mode;
  system->get_adapter_display_mode(0, mode);
  Direct3d &direct3d = Direct3d::use_instance();
  direct3d.create(std::move(system));
  _height = static_cast<int>(mode.height);
  const double rate = (mode.refresh_rate == 0) ? FALLBACK_REFRESH_RATE : static_cast<double>(mode.refresh_rate);
  _refresh_period = 1.0 / rate;
  kiv::sys::TimerReliable &timer = kiv::sys::TimerReliable::use_instance();
  while (_state.load() != State_STOPPING) {
    handle_display_link(timer.get() + _refresh_period);
  }
  direct3d.release();
}

void VideoThreadImpl::handle_display_link(double t) {
  _run_loop.set_time(t);
  if (_state.load() == State_STOPPED) {
    kiv::task::RunLoopManager::use_instance().push_current(_run_loop);
    _thread_id.store(kiv::sys::ThreadMgr::get_current_thread_id());
    _parent.init(t);
    _run_loop.add(_observer);
    _state.store(State_RUNNING);
    _run_sync.signal(1);
  }
  if (_state.load() != State_RUNNING) {
    return;
  }
  _parent.tick(t);
  const bool keep_flag = _run_loop.run();
  if (keep_flag && _stop_request_flag.load() && !_stop_issued_flag) {
    // After a pass the loop is bound to this thread, so its stop() returns
    // at once; the loop leaves at its next pass.
    _stop_issued_flag = true;
    _run_loop.stop();
  }
  sleep_ms(FRAME_SLEEP_MS);
  if (_nbr_req_vbr > 0) {
    _parent.notify_vbr();
    --_nbr_req_vbr;
  }
  skip_frames();
  if (!keep_flag) {
    _state.store(State_STOPPING);
    _run_loop.remove(_observer);
    _parent.restore();
    _thread_id.store(kiv::sys::ThreadMgr::get_invalid_thread_id());
    kiv::task::RunLoopManager::use_instance().pop_current(_run_loop);
    _run_loop.release();
    _stop_sync.signal(1);
  }
}

void VideoThreadImpl::process(kiv::task::Event &event) {
  try {
    const int type = static_cast<int>(event.pop<EventType>());
    switch (type) {
    case EventType_REQ_VBR:
      process_request_vbr(event);
      break;
    default:
      break;
    }
  } catch (const std::exception &) {
    // A wrongly typed request was logged by the event; it is read on.
  }
}

void VideoThreadImpl::process_request_vbr(kiv::task::Event & /*event*/) { ++_nbr_req_vbr; }

void VideoThreadImpl::skip_frames() {
  const int nbr_skip_frame = _nbr_skip_frame.load();
  if (nbr_skip_frame > 0) {
    sleep_ms(static_cast<int>(std::floor(nbr_skip_frame * _refresh_period * 1000.0 + 0.5)));
  }
}

void VideoThreadImpl::sleep_ms(int ms) {
  if (kiv::sys::TimerReliable::use_instance().is_held()) {
    // Tests read the lengths instead of timing them; the short real pause
    // keeps a held thread from spinning.
    _parent.record_sleep(ms);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// ---- VideoThread ----

VideoThread::VideoThread() {
  // What the thread and its run loop use outlives this facade.
  kiv::sys::TimerReliable::use_instance();
  kiv::task::EventProvider::use_instance();
  kiv::task::RunLoopManager::use_instance();
  Clock::use_instance();
  ImageManager::use_instance();
}

VideoThread::~VideoThread() {
  // A thread its owner did not stop ends here, while the syncs it signals
  // still exist.
  _impl.reset();
}

void VideoThread::run() {
  if (is_video_thread()) {
    KIV_LOG(ERR, "VideoThread::run(): Refused on the video thread.");
    return;
  }
  if (_impl && _impl->get_state() != VideoThreadImpl::State_STOPPED) {
    KIV_LOG(ERR, "VideoThread::run(): The video thread runs already.");
    return;
  }
  _impl = std::make_unique<VideoThreadImpl>(*this);
  try {
    _impl->run();
  } catch (...) {
    _impl.reset();
    throw;
  }
}

void VideoThread::stop() {
  if (is_video_thread()) {
    KIV_LOG(ERR, "VideoThread::stop(): Refused on the video thread.");
    return;
  }
  if (!_impl) {
    return;
  }
  _impl->stop();
  if (_impl->get_state() == VideoThreadImpl::State_STOPPED) {
    _impl.reset();
  }
}

void VideoThread::set_nbr_skip_frame(int n) {
  if (_impl) {
    _impl->set_nbr_skip_frame(n);
  }
}

void VideoThread::request_vbr() {
  if (_impl) {
    _impl->post_request_vbr();
  }
}

void VideoThread::wait_vbr() {
  if (is_video_thread()) {
    KIV_LOG(ERR, "VideoThread::wait_vbr(): Refused on the video thread.");
    return;
  }
  wait_capped(_vbr_sync, "kiv::zarn::VideoThread::wait_vbr()");
}

bool VideoThread::is_running() const {
  return _impl && _impl->get_state() == VideoThreadImpl::State_RUNNING;
}

bool VideoThread::is_video_thread() const { return _impl && _impl->is_video_thread(); }

void VideoThread::set_render_system_factory(RenderSystemFactory factory) {
  std::lock_guard<std::mutex> lock(_mutex);
  _render_system_factory = std::move(factory);
}

std::unique_ptr<RenderSystem> VideoThread::make_render_system() {
  std::lock_guard<std::mutex> lock(_mutex);
  if (_render_system_factory) {
    return _render_system_factory();
  }
  return std::make_unique<SoftSystem>();
}

std::vector<int> VideoThread::take_recorded_sleeps() {
  std::lock_guard<std::mutex> lock(_mutex);
  std::vector<int> sleep_list;
  sleep_list.swap(_recorded_sleep_list);
  return sleep_list;
}

void VideoThread::record_sleep(int ms) {
  std::lock_guard<std::mutex> lock(_mutex);
  if (_recorded_sleep_list.size() >= MAX_RECORDED_SLEEPS) {
    _recorded_sleep_list.erase(_recorded_sleep_list.begin());
  }
  _recorded_sleep_list.push_back(ms);
}

bool VideoThread::wait_capped(kiv::sys::ThreadSync &sync, const char *op_0) {
  if (sync.wait(_wait_cap.load())) {
    KIV_LOG(ERR, "%1%: Gave up waiting for the video thread.", op_0);
    return false;
  }
  return true;
}

void VideoThread::init(double time) {
  // The font manager and the animator join here when they exist.
  Clock::use_instance().init(time);
}

void VideoThread::restore() { ImageManager::use_instance().release_all(); }

void VideoThread::tick(double time) { Clock::use_instance().tick(time); }

} // namespace kiv::zarn
