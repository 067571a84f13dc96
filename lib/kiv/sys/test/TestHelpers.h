#pragma once

// Helpers of the system library's tests: a thread whose body is a function,
// polling with a deadline, and a watchdog for steps that could block for ever.

#include "kiv/sys/ThreadBase.h"
#include "kiv/sys/ThreadMgr.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace kiv::sys::test {

class TestThread : public ThreadBase {
public:
  using Body = std::function<void(TestThread &)>;

  explicit TestThread(Body body) : _body(std::move(body)) {}

  using ThreadBase::is_kill_requested;

protected:
  // The body runs on a copy, so a test may destroy the object while its body
  // still runs.
  void do_run() override {
    Body body = _body;
    body(*this);
  }

private:
  Body _body;
};

// Polls pred every millisecond until it holds (true) or seconds have passed (false).
inline bool wait_until(const std::function<bool()> &pred, double seconds = 10.0) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!pred()) {
    if (std::chrono::steady_clock::now() >= end) {
      return pred();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Seconds elapsed on the steady clock since start.
inline double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Aborts the test program when it is not destroyed within seconds: a
// deadlock then fails at once with a message instead of hanging.
class Watchdog {
public:
  Watchdog(double seconds, std::string what) : _what(std::move(what)) {
    _thread = std::thread([this, seconds] {
      std::unique_lock<std::mutex> lock(_mutex);
      if (!_cond.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return _done_flag; })) {
        std::fprintf(stderr, "watchdog: %s did not finish within %g s\n", _what.c_str(), seconds);
        std::abort();
      }
    });
  }

  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(_mutex);
      _done_flag = true;
    }
    _cond.notify_all();
    _thread.join();
  }

  Watchdog(const Watchdog &) = delete;
  Watchdog &operator=(const Watchdog &) = delete;

private:
  std::string _what;
  std::mutex _mutex;
  std::condition_variable _cond;
  bool _done_flag = false;
  std::thread _thread;
};

} // namespace kiv::sys::test
