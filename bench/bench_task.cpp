// Post-to-dispatch latency on a sleeping worker loop, next to a queue guarded
// by std::mutex and woken through std::condition_variable, in the same run.
// Each iteration lets the receiver fall asleep first (untimed), then times
// from the post to the moment the receiver's handler runs.

#include "kiv/task/Event.h"
#include "kiv/task/Observer.h"
#include "kiv/task/RunLoop.h"
#include "kiv/task/RunLoopManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto SLEEP_BEFORE_POST = std::chrono::microseconds(300);
constexpr int NBR_ITERATIONS = 3000;

std::int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// What the receiver records: when it handled the last message, and how many.
// On a cache line of its own: the timing thread spins on it, and a receiver
// field sharing the line would cost the receiver a miss on each write.
struct alignas(64) Receipt {
  std::atomic<std::int64_t> _handled_ns{0};
  std::atomic<long> _nbr_handled{0};

  void mark() {
    _handled_ns.store(now_ns());
    _nbr_handled.fetch_add(1);
  }
  // Spins until the count passes nbr_before; the handling time.
  std::int64_t wait_past(long nbr_before) const {
    while (_nbr_handled.load() == nbr_before) {
    }
    return _handled_ns.load();
  }
};

class LoopReceiver {
public:
  LoopReceiver() {
    _observer.bind_process<LoopReceiver, &LoopReceiver::on_event>(*this);
    _thread = std::thread([this] {
      kiv::task::RunLoopManager::use_instance().push_current(_loop);
      _loop.add(_observer);
      _ready_flag = true;
      _loop.run();
      _loop.remove(_observer);
      kiv::task::RunLoopManager::use_instance().pop_current(_loop);
      _loop.release();
    });
    while (!_ready_flag) {
      std::this_thread::yield();
    }
  }
  ~LoopReceiver() {
    _loop.stop();
    _thread.join();
  }
  LoopReceiver(const LoopReceiver &) = delete;
  LoopReceiver &operator=(const LoopReceiver &) = delete;

  void post(int val) {
    kiv::task::Event &event = kiv::task::Event::get("bench::post");
    event.push(val);
    _observer.send(event);
  }

  Receipt _receipt;

private:
  void on_event(kiv::task::Event &event) {
    benchmark::DoNotOptimize(event.pop<int>());
    _receipt.mark();
  }

  kiv::task::RunLoop _loop;
  kiv::task::Observer _observer{"bench::LoopReceiver"};
  std::thread _thread;
  std::atomic<bool> _ready_flag{false};
};

class CondVarReceiver {
public:
  CondVarReceiver() {
    _thread = std::thread([this] {
      std::unique_lock<std::mutex> lock(_mutex);
      for (;;) {
        _cond.wait(lock, [this] { return _quit_flag || !_queue.empty(); });
        if (_quit_flag) {
          return;
        }
        const int val = _queue.front();
        _queue.pop_front();
        lock.unlock();
        benchmark::DoNotOptimize(val);
        _receipt.mark();
        lock.lock();
      }
    });
  }
  ~CondVarReceiver() {
    {
      const std::lock_guard<std::mutex> lock(_mutex);
      _quit_flag = true;
    }
    _cond.notify_one();
    _thread.join();
  }
  CondVarReceiver(const CondVarReceiver &) = delete;
  CondVarReceiver &operator=(const CondVarReceiver &) = delete;

  void post(int val) {
    {
      const std::lock_guard<std::mutex> lock(_mutex);
      _queue.push_back(val);
    }
    _cond.notify_one();
  }

  Receipt _receipt;

private:
  std::mutex _mutex;
  std::condition_variable _cond;
  std::deque<int> _queue;
  bool _quit_flag = false;
  std::thread _thread;
};

template <class R>
void run_latency(benchmark::State &state, R &receiver) {
  // Warm-up: pooled cells, deque blocks, the threads' first wake-ups.
  for (int i = 0; i < 100; ++i) {
    const long nbr_before = receiver._receipt._nbr_handled.load();
    receiver.post(i);
    receiver._receipt.wait_past(nbr_before);
  }
  std::vector<double> latency_us_arr;
  latency_us_arr.reserve(NBR_ITERATIONS);
  for (auto _ : state) {
    std::this_thread::sleep_for(SLEEP_BEFORE_POST);
    const long nbr_before = receiver._receipt._nbr_handled.load();
    const std::int64_t start_ns = now_ns();
    receiver.post(1);
    const std::int64_t handled_ns = receiver._receipt.wait_past(nbr_before);
    state.SetIterationTime(static_cast<double>(handled_ns - start_ns) * 1e-9);
    latency_us_arr.push_back(static_cast<double>(handled_ns - start_ns) * 1e-3);
  }
  // On a shared machine the mean follows the few iterations whose threads
  // were preempted; the percentiles show the handoff itself.
  std::sort(latency_us_arr.begin(), latency_us_arr.end());
  if (!latency_us_arr.empty()) {
    const auto at = [&](double frac) {
      return latency_us_arr[static_cast<std::size_t>(frac * static_cast<double>(latency_us_arr.size() - 1))];
    };
    state.counters["p50_us"] = at(0.5);
    state.counters["p90_us"] = at(0.9);
  }
}

void BM_RunLoopPostToDispatch(benchmark::State &state) {
  LoopReceiver receiver;
  run_latency(state, receiver);
}

void BM_CondVarQueuePostToDispatch(benchmark::State &state) {
  CondVarReceiver receiver;
  run_latency(state, receiver);
}

} // namespace

BENCHMARK(BM_RunLoopPostToDispatch)->UseManualTime()->Iterations(NBR_ITERATIONS)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CondVarQueuePostToDispatch)->UseManualTime()->Iterations(NBR_ITERATIONS)->Unit(benchmark::kMicrosecond);
