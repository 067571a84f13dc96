#pragma once

// What the view tests share: a primitive that fills its colour and records
// each draw, and a clock listener that runs work on the video thread at its
// next tick. Views need a running video thread and the headless display.

#include "kiv/sys/ThreadSync.h"
#include "kiv/zarn/Color.h"
#include "kiv/zarn/DisplayClock.h"
#include "kiv/zarn/GraphicContextInterface.h"
#include "kiv/zarn/Primitive.h"
#include "kiv/zarn/View.h"

#include <deque>
#include <functional>
#include <mutex>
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

} // namespace kiv::zarn::test
