#pragma once

// What the view tests share: a primitive that fills its colour and records
// each draw, and a clock listener that runs work on the video thread at its
// next tick. Views need a running video thread and the headless display.

#include "kiv/sys/ThreadSync.h"
#include "kiv/sys/TimerReliable.h"
#include "kiv/task/RunLoopGui.h"
#include "kiv/task/RunLoopManager.h"
#include "kiv/zarn/VideoThread.h"
#include "kiv/zarn/Window.h"
#include "kiv/zarn/plat/DisplayHeadless.h"
#include "kiv/zarn/Color.h"
#include "kiv/zarn/EventDispatcher.h"
#include "kiv/zarn/Frame.h"
#include "kiv/zarn/DisplayClock.h"
#include "kiv/zarn/GraphicContextInterface.h"
#include "kiv/zarn/Primitive.h"
#include "kiv/zarn/View.h"

#include <deque>
#include <memory>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace kiv::zarn::test {

// One draw: which primitive drew, within which clip.
struct DrawRecord {
  int _id = 0;
  kiv::zarw::Rect _clip;
};

// Draws shared by several primitives, in the order they happened.
class DrawLog {
public:
  void add(int id, const kiv::zarw::Rect &clip) {
    std::lock_guard<std::mutex> lock(_mutex);
    _record_list.push_back(DrawRecord{id, clip});
  }
  std::vector<DrawRecord> take() {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<DrawRecord> record_list;
    record_list.swap(_record_list);
    return record_list;
  }
  std::size_t size() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _record_list.size();
  }

private:
  mutable std::mutex _mutex;
  std::vector<DrawRecord> _record_list;
};

// Fills the whole clip with its colour.
class FillPrimitive : public Primitive {
public:
  FillPrimitive(View &view, DrawLog &log, int id, const Color &color)
      : _view(view), _log(log), _id(id), _color(color) {
    _view.bind(*this);
  }
  ~FillPrimitive() override { _view.unbind(*this); }

  void draw(GraphicContextInterface &gc) override {
    const kiv::zarw::Rect clip = gc.get_clip_bounding_box();
    _log.add(_id, clip);
    gc.set_fill_color(_color);
    gc.fill(clip);
  }
  void request_invalidate_all() override {}

private:
  View &_view;
  DrawLog &_log;
  int _id;
  Color _color;
};

// Runs functions on the video thread, at the start of its next frame.
class OnVideoThread : public ClockListener {
public:
  OnVideoThread() { Clock::use_instance().add(*this, Clock::STAGE_FRAME_RATE); }
  ~OnVideoThread() override { Clock::use_instance().remove(*this); }

  // Runs fn at the next tick; true once it ran (within 10 s).
  bool run(std::function<void()> fn) {
    {
      std::lock_guard<std::mutex> lock(_mutex);
      _fn_list.push_back(std::move(fn));
    }
    return !_done_sync.wait(10.0);
  }
  // Runs fn at every tick from now on (null: no more).
  void set_every_tick(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(_mutex);
    _every_tick_fn = std::move(fn);
  }

  void init(double /*time*/) override {}
  void tick(double /*time*/) override {
    std::deque<std::function<void()>> fn_list;
    std::function<void()> every_tick_fn;
    {
      std::lock_guard<std::mutex> lock(_mutex);
      fn_list.swap(_fn_list);
      every_tick_fn = _every_tick_fn;
    }
    if (every_tick_fn) {
      every_tick_fn();
    }
    for (std::function<void()> &fn : fn_list) {
      fn();
      _done_sync.signal(1);
    }
  }

private:
  std::mutex _mutex;
  std::deque<std::function<void()>> _fn_list;
  std::function<void()> _every_tick_fn;
  kiv::sys::ThreadSync _done_sync;
};

using Log = std::vector<std::string>;

// Handles every kind of event; logs "name:type/pass" and runs its action.
class LogDispatcher : public EventDispatcher {
public:
  LogDispatcher(Log &log, std::string name) : _log(log), _name(std::move(name)) {}
  std::function<void(Event &)> act;

protected:
  void do_get_cnt(EventTypeCounter &counter) override { counter.add_all(); }
  void do_dispatch(Event &event) override {
    _log.push_back(_name + ":" + std::to_string(event._type) + "/" + std::to_string(event._pass));
    if (act) {
      act(event);
    }
  }

private:
  Log &_log;
  std::string _name;
};

// A frame covering the view that logs what reaches it and what it loses.
class LogFrame : public Frame {
public:
  LogFrame(Log &log, const char *name) : Frame(name), _log(log), _dispatcher(log, name) {
    set_bounds(kiv::zarw::Size(100, 100));
    add(_dispatcher);
  }
  ~LogFrame() override {
    remove(_dispatcher);
    remove_from_parents();
  }
  void mouse_target_lost(const Event & /*event*/) override { _log.push_back(std::string(get_debug_name()) + ".lost"); }
  // Told of every user-input-lost event besides the log.
  void set_lost_act(std::function<void()> act) { _lost_act = std::move(act); }
  void keyboard_focus_lost(const Event & /*event*/) override {
    _log.push_back(std::string(get_debug_name()) + ".unfocused");
  }
  void on_timer(Event &event) { _log.push_back(std::string(get_debug_name()) + ".timer@" + std::to_string(event._timer._start_time)); }
  void set_act(std::function<void(Event &)> act) {
    _dispatcher.act = [this, act = std::move(act)](Event &event) {
      if (event._type == Event::Type_USER_INPUT_LOST && _lost_act) {
        _lost_act();
      }
      if (act) {
        act(event);
      }
    };
  }

private:
  Log &_log;
  LogDispatcher _dispatcher;
  std::function<void()> _lost_act;
};

struct ActionLog : public TimeListener, public PostActionListener {
  explicit ActionLog(Log &log) : _log(log) {}
  void notify_time(double time) override { _log.push_back("time " + std::to_string(time)); }
  void notify_pre_action() override { _log.push_back("pre"); }
  void notify_post_action() override { _log.push_back("post"); }
  Log &_log;
};

// A 100 × 100 view of a document window on the headless display, with the
// clock held, the GUI loop current on this thread and the video thread
// running; all taken down in reverse.
class ViewScope {
public:
  explicit ViewScope(double time_s = 10.0) : _hold(time_s) {
    plat::DisplayHeadless::use_installed();
    kiv::task::RunLoopManager::use_instance().push_current(kiv::task::RunLoopGui::use_instance());
    VideoThread::use_instance().run();
    _window.reset(Window::create_document_window("Mix"));
    _window->set_bounds(kiv::zarw::Size(100, 100));
    _view = std::make_unique<View>(*_window);
  }
  ~ViewScope() {
    _view.reset();
    _window.reset();
    VideoThread::use_instance().stop();
    kiv::task::RunLoopGui &gui = kiv::task::RunLoopGui::use_instance();
    kiv::task::RunLoopManager::use_instance().pop_current(gui);
    gui.release();
  }
  ViewScope(const ViewScope &) = delete;
  ViewScope &operator=(const ViewScope &) = delete;

  View &view() { return *_view; }
  Window &window() { return *_window; }
  kiv::sys::TimerReliable::Hold &hold() { return _hold; }
  // Runs what the view posted to itself, after posting its layout notice.
  void settle() {
    _view->process_layout_changed();
    for (int i = 0; i < 4; ++i) {
      kiv::task::RunLoopGui::use_instance().req_process();
    }
  }

private:
  kiv::sys::TimerReliable::Hold _hold;
  std::unique_ptr<Window> _window;
  std::unique_ptr<View> _view;
};

} // namespace kiv::zarn::test
