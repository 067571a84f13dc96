#pragma once

// Test helpers: a real thread running a run loop, and bounded waits.

#include "kiv/sys/ThreadMgr.h"
#include "kiv/task/Event.h"
#include "kiv/task/Observer.h"
#include "kiv/task/RunLoop.h"
#include "kiv/task/RunLoopManager.h"
#include "test_support/Wait.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace kiv::task::test {

constexpr std::chrono::seconds DEADLINE = kiv::test::WAIT_DEADLINE;
using kiv::test::seconds_since;
using kiv::test::wait_until;
using kiv::test::Watchdog;



// A thread that registers a run loop, lets setup add observers or timers,
// runs the loop until it stops, lets teardown remove them, then pops and
// releases the loop. Its invoker observer runs functions on the loop's
// thread.
template <class LoopT = RunLoop>
class LoopThread {
public:
  using Fn = std::function<void(LoopT &)>;

  explicit LoopThread(Fn setup = {}, Fn teardown = {})
      : _setup(std::move(setup)), _teardown(std::move(teardown)) {
    _invoker.bind_process<LoopThread, &LoopThread::invoke>(*this);
    _thread = std::thread([this] { body(); });
    if (!wait_until([this] { return _running_flag.load(); })) {
      std::fprintf(stderr, "run loop thread did not start\n");
      std::abort();
    }
  }

  ~LoopThread() {
    if (!_finished_flag) {
      stop();
    }
    _thread.join();
  }

  LoopThread(const LoopThread &) = delete;
  LoopThread &operator=(const LoopThread &) = delete;

  LoopT &use_loop() { return _loop; }
  kiv::sys::ThreadMgr::IdType get_thread_id() const { return _thread_id; }
  bool is_finished() const { return _finished_flag; }

  // Runs fn on the loop's thread and waits until it has run.
  void call(const std::function<void()> &fn) {
    std::promise<void> done;
    std::future<void> done_future = done.get_future();
    const std::function<void()> job = [&] {
      fn();
      done.set_value();
    };
    Event &event = Event::get("test::LoopThread::call");
    event.push(&job);
    _invoker.send(event);
    if (done_future.wait_for(DEADLINE) != std::future_status::ready) {
      std::fprintf(stderr, "call on the run loop thread did not run\n");
      std::abort();
    }
  }

  // Stops the loop from this thread, then waits for the thread's teardown,
  // so that what it did is visible here.
  void stop() {
    const Watchdog watchdog("RunLoopBase::stop()");
    _loop.stop();
    while (!_finished_flag) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

private:
  void invoke(Event &event) { (*event.pop<const std::function<void()> *>())(); }

  void body() {
    _thread_id = kiv::sys::ThreadMgr::get_current_thread_id();
    RunLoopManager::use_instance().push_current(_loop);
    _loop.add(_invoker);
    if (_setup) {
      _setup(_loop);
    }
    _running_flag = true;
    while (_loop.run()) {
    }
    if (_teardown) {
      _teardown(_loop);
    }
    _loop.remove(_invoker);
    RunLoopManager::use_instance().pop_current(_loop);
    _loop.release();
    _finished_flag = true;
  }

  Fn _setup;
  Fn _teardown;
  LoopT _loop;
  Observer _invoker{"test::LoopThread::invoker"};
  std::thread _thread;
  std::atomic<kiv::sys::ThreadMgr::IdType> _thread_id{0};
  std::atomic<bool> _running_flag{false};
  std::atomic<bool> _finished_flag{false};
};

} // namespace kiv::task::test
