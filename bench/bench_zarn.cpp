// A mouse move through a 10,000-frame tree in which 10 frames handle moves,
// timed against a plain recursive walk over the same tree in the same run.
// The counters let the move skip every idle subtree, so it must be at least
// 10 times faster; the benchmark fails when it is not, or when the handlers
// did not all see the move.

#include "kiv/zarn/Event.h"
#include "kiv/zarn/EventDispatcher.h"
#include "kiv/zarn/Frame.h"
#include "kiv/zarn/FrameBin.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using kiv::zarn::Event;
using kiv::zarn::EventDispatcher;
using kiv::zarn::EventTypeCounter;
using kiv::zarn::Frame;

constexpr int k_fanout = 10;       // children per inner frame
constexpr int k_nbr_frames = 10000; // below the root
constexpr int k_nbr_handlers = 10;
constexpr double k_min_speedup = 10.0;

class MoveCount : public EventDispatcher {
public:
  long _calls = 0;

protected:
  void do_get_cnt(EventTypeCounter &counter) override { counter.add_mouse_moved(Event::Pass_SPATIAL, 0); }
  void do_dispatch(Event & /*event*/) override { ++_calls; }
};

struct Tree {
  Tree() : _root("root") {
    // Breadth first: frame i's parent is frame (i / k_fanout) - 1, the root
    // for the first k_fanout.
    _frames.reserve(k_nbr_frames);
    for (int i = 0; i < k_nbr_frames; ++i) {
      _frames.push_back(std::make_unique<Frame>("f"));
      Frame &parent = i < k_fanout ? _root : *_frames[i / k_fanout - 1];
      parent.insert_top(*_frames.back());
    }
    // Handlers spread over the leaves.
    for (int h = 0; h < k_nbr_handlers; ++h) {
      _dispatchers.push_back(std::make_unique<MoveCount>());
      _frames[k_nbr_frames - 1 - h * 997]->add(*_dispatchers.back());
    }
  }
  ~Tree() {
    for (int h = 0; h < k_nbr_handlers; ++h) {
      _frames[k_nbr_frames - 1 - h * 997]->remove(*_dispatchers[h]);
    }
    for (auto it = _frames.rbegin(); it != _frames.rend(); ++it) {
      (*it)->remove_from_parents();
    }
    kiv::zarn::FrameBin::use_instance().recycle();
  }
  long calls() const {
    long n = 0;
    for (const auto &d : _dispatchers) {
      n += d->_calls;
    }
    return n;
  }

  Frame _root;
  std::vector<std::unique_ptr<Frame>> _frames;
  std::vector<std::unique_ptr<MoveCount>> _dispatchers;
};

// The peer: every frame visited, each with the same translate and hit test.
long plain_walk(Frame &frame, Event &event) {
  long visited = 1;
  for (Frame &child : frame) {
    event.save();
    event.translate(child.get_origin()._x, child.get_origin()._y);
    const kiv::zarw::Point p = event._mouse._location;
    visited += kiv::zarw::Rect(child.get_relative_origin(), child.get_bounds()).contains(p) ? 1 : 0;
    visited += plain_walk(child, event);
    event.restore();
  }
  return visited;
}

void BM_ZarnMoveThrough10000Frames_vs_plain_walk(benchmark::State &state) {
  Tree tree;
  Event event;
  double move_s = 0;
  double walk_s = 0;
  long moves = 0;
  long visited = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    event.reset();
    event._type = Event::Type_MOUSE_MOVED;
    event._mouse._view_relative_location = kiv::zarw::Point(5, 5);
    event._mouse.invalidate();
    event._pass = Event::Pass_SPATIAL;
    event.push(tree._root);
    tree._root.handle_event(event);
    event.pop();
    ++moves;
    const auto t1 = std::chrono::steady_clock::now();
    visited += plain_walk(tree._root, event);
    const auto t2 = std::chrono::steady_clock::now();
    move_s += std::chrono::duration<double>(t1 - t0).count();
    walk_s += std::chrono::duration<double>(t2 - t1).count();
  }
  benchmark::DoNotOptimize(visited);
  if (tree.calls() != moves * k_nbr_handlers) {
    state.SkipWithError("not every handler saw every move");
    return;
  }
  const double speedup = move_s > 0 ? walk_s / move_s : 0;
  state.counters["speedup"] = speedup;
  if (speedup < k_min_speedup) {
    state.SkipWithError("the move is less than 10 times faster than a plain walk");
  }
}
BENCHMARK(BM_ZarnMoveThrough10000Frames_vs_plain_walk)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace
