#include "kiv/zarn/VideoThread.h"

#include "kiv/odbg/Debugger.h"
#include "kiv/odbg/Log.h"
#include "kiv/sys/TimerReliable.h"
#include "kiv/task/Event.h"
#include "kiv/task/EventProvider.h"
#include "kiv/task/RunLoopManager.h"
#include "kiv/zarn/Direct3d.h"
#include "kiv/zarn/DirectXContext.h"
#include "kiv/zarn/DirectXEngine.h"
#include "kiv/zarn/DisplayClock.h"
#include "kiv/zarn/FTLibrary.h"
#include "kiv/zarn/FontManager.h"
#include "kiv/zarn/ImageManager.h"
#include "kiv/zarn/View.h"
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

void VideoThreadImpl::post_view(EventType type, View &view) {
  static const char *const name_arr[] = {"kiv::zarn::VideoThread::add", "kiv::zarn::VideoThread::deactivate",
                                         "kiv::zarn::VideoThread::remove"};
  kiv::task::Event &event = kiv::task::Event::get(name_arr[static_cast<int>(type)]);
  event.push(type);
  event.push(&view);
  _observer.send(event);
}

void VideoThreadImpl::post_update_view(View &view, const kiv::zarw::Size &size) {
  kiv::task::Event &event = kiv::task::Event::get("kiv::zarn::VideoThread::update");
  event.push(EventType_UPDATE_VIEW);
  event.push(&view);
  event.push(size);
  _observer.send(event);
}

void VideoThreadImpl::post_invalidate_view(View &view, const kiv::zarw::Rect &rect) {
  kiv::task::Event &event = kiv::task::Event::get("kiv::zarn::VideoThread::invalidate");
  event.push(EventType_INVALIDATE_VIEW);
  event.push(&view);
  event.push(rect);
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
  draw_views();
  _parent.sleep_ms(FRAME_SLEEP_MS);
  if (_nbr_req_vbr > 0) {
    _parent.notify_vbr();
    --_nbr_req_vbr;
  }
  skip_frames();
  if (!keep_flag) {
    _state.store(State_STOPPING);
    _run_loop.remove(_observer);
    restore_views();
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
    case EventType_ADD_VIEW:
      process_add_view(event);
      break;
    case EventType_DEACTIVATE_VIEW:
      process_deactivate_view(event);
      break;
    case EventType_REMOVE_VIEW:
      process_remove_view(event);
      break;
    case EventType_UPDATE_VIEW:
      process_update_view(event);
      break;
    case EventType_INVALIDATE_VIEW:
      process_invalidate_view(event);
      break;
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

void VideoThreadImpl::process_add_view(kiv::task::Event &event) {
  View *view_ptr = event.pop<View *>();
  _parent.with_live_view(view_ptr, [&](View &view) {
    view.vt_init();
    if (view.use_impl().use_drawer().is_initialized()) {
      _set_up_view_ptr_set.insert(view_ptr);
      _view_ptr_set.insert(view_ptr);
    }
  });
}

void VideoThreadImpl::process_deactivate_view(kiv::task::Event &event) {
  View *view_ptr = event.pop<View *>();
  _view_ptr_set.erase(view_ptr);
  _parent.notify_deactivate();
}

void VideoThreadImpl::process_remove_view(kiv::task::Event &event) {
  View *view_ptr = event.pop<View *>();
  // A view removed without being deactivated first is not drawn again.
  _view_ptr_set.erase(view_ptr);
  _set_up_view_ptr_set.erase(view_ptr);
  _parent.with_live_view(view_ptr, [](View &view) { view.vt_restore(); });
}

void VideoThreadImpl::process_update_view(kiv::task::Event &event) {
  View *view_ptr = event.pop<View *>();
  const kiv::zarw::Size size = event.pop<kiv::zarw::Size>();
  _parent.with_live_view(view_ptr, [&](View &view) { view.vt_update(size); });
}

void VideoThreadImpl::process_invalidate_view(kiv::task::Event &event) {
  View *view_ptr = event.pop<View *>();
  const kiv::zarw::Rect rect = event.pop<kiv::zarw::Rect>();
  _parent.with_live_view(view_ptr, [&](View &view) { view.invalidate(rect); });
}

void VideoThreadImpl::process_request_vbr(kiv::task::Event & /*event*/) { ++_nbr_req_vbr; }

void VideoThreadImpl::draw_views() {
  _parent.release_orphans();
  if (_view_ptr_set.empty()) {
    return;
  }
  View *last_ptr = *_view_ptr_set.rbegin();
  for (auto it = _view_ptr_set.begin(); it != _view_ptr_set.end();) {
    View *view_ptr = *it;
    const bool flag = (view_ptr == last_ptr) && (_nbr_req_vbr > 0);
    if (_parent.with_live_view(view_ptr, [&](View &view) { view.vt_draw(flag); })) {
      ++it;
    } else {
      // Gone without a word to this thread.
      _set_up_view_ptr_set.erase(view_ptr);
      it = _view_ptr_set.erase(it);
    }
  }
}

void VideoThreadImpl::restore_views() {
  // The engines must go before the render system does.
  for (View *view_ptr : _set_up_view_ptr_set) {
    _parent.with_live_view(view_ptr, [](View &view) { view.vt_restore(); });
  }
  _set_up_view_ptr_set.clear();
  _view_ptr_set.clear();
  _parent.release_orphans();
}

void VideoThreadImpl::skip_frames() {
  const int nbr_skip_frame = _nbr_skip_frame.load();
  if (nbr_skip_frame > 0) {
    _parent.sleep_ms(static_cast<int>(std::floor(nbr_skip_frame * _refresh_period * 1000.0 + 0.5)));
  }
}

void VideoThread::sleep_ms(int ms) {
  if (kiv::sys::TimerReliable::use_instance().is_held()) {
    // Tests read the lengths instead of timing them; the short real pause
    // keeps a held thread from spinning.
    record_sleep(ms);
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
  FontManager::use_instance().register_user_input_thread();
  FTLibrary::use_instance().register_user_input_thread();
}

VideoThread::~VideoThread() {
  // A thread its owner did not stop ends here, while the syncs it signals
  // still exist.
  _impl.reset();
  // The program's end: fonts made without a run go, then the user-input
  // thread's library.
  FontManager::use_instance().release_all();
  if (_ui_font_library_flag) {
    FTLibrary::use_instance().unregister_user_input_thread();
  }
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
  if (!_ui_font_library_flag) {
    FTLibrary::use_instance().register_user_input_thread();
    _ui_font_library_flag = true;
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
    // The video thread released every font; the user-input thread's
    // library goes now, and comes back with the next run.
    FTLibrary::use_instance().unregister_user_input_thread();
    _ui_font_library_flag = false;
  }
}

void VideoThread::set_nbr_skip_frame(int n) {
  if (_impl) {
    _impl->set_nbr_skip_frame(n);
  }
}

void VideoThread::add(View &view) {
  if (_impl) {
    _impl->post_view(VideoThreadImpl::EventType_ADD_VIEW, view);
    update(view);
  }
}

void VideoThread::deactivate(View &view) {
  if (is_video_thread()) {
    KIV_LOG(ERR, "VideoThread::deactivate(): Refused on the video thread.");
    return;
  }
  if (!is_running()) {
    return;
  }
  _impl->post_view(VideoThreadImpl::EventType_DEACTIVATE_VIEW, view);
  wait_capped(_deactivate_sync, "kiv::zarn::VideoThread::deactivate()");
}

void VideoThread::remove(View &view) {
  if (_impl) {
    _impl->post_view(VideoThreadImpl::EventType_REMOVE_VIEW, view);
  }
}

void VideoThread::update(View &view) {
  if (_impl) {
    _impl->post_update_view(view, view.get_bounds());
  }
}

void VideoThread::invalidate(View &view, const kiv::zarw::Rect &rect) {
  if (_impl) {
    _impl->post_invalidate_view(view, rect);
  }
}

void VideoThread::enter(View &view) {
  std::lock_guard<std::mutex> lock(_live_mutex);
  _live_view_ptr_set.insert(&view);
}

void VideoThread::leave(View &view) {
  std::lock_guard<std::mutex> lock(_live_mutex);
  _live_view_ptr_set.erase(&view);
}

void VideoThread::adopt_orphan(DirectXEngine *engine_ptr, DirectXContext *context_ptr) {
  std::lock_guard<std::mutex> lock(_live_mutex);
  _orphan_list.emplace_back(engine_ptr, context_ptr);
}

void VideoThread::release_orphans() {
  std::vector<std::pair<DirectXEngine *, DirectXContext *>> orphan_list;
  {
    std::lock_guard<std::mutex> lock(_live_mutex);
    if (_orphan_list.empty()) {
      return;
    }
    orphan_list.swap(_orphan_list);
  }
  for (auto &[engine_ptr, context_ptr] : orphan_list) {
    ImageManager::use_instance().release(*engine_ptr);
    delete context_ptr;
    delete engine_ptr;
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
  // The animator joins here when it exists.
  FontManager::use_instance().register_video_thread();
  FTLibrary::use_instance().register_video_thread();
  Clock::use_instance().init(time);
}

void VideoThread::restore() {
  // Both threads' fonts go here: the user-input thread waits for this end.
  FontManager::use_instance().release_all();
  FTLibrary::use_instance().unregister_video_thread();
  ImageManager::use_instance().release_all();
}

void VideoThread::tick(double time) { Clock::use_instance().tick(time); }

} // namespace kiv::zarn
