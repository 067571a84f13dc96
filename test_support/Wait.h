#pragma once

// Bounded waiting for tests: every wait has a deadline, so a deadlock fails
// the test instead of hanging the suite.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace kiv::test {

// Generous: only a deadlock gets near it.
constexpr std::chrono::seconds WAIT_DEADLINE{20};

// Polls pred until it holds (true) or the deadline has passed (false, after
// one last look).
bool wait_until(const std::function<bool()> &pred, std::chrono::milliseconds deadline = WAIT_DEADLINE);
bool wait_until(const std::function<bool()> &pred, double seconds);

// Seconds elapsed on the steady clock since start.
double seconds_since(std::chrono::steady_clock::time_point start);

// Aborts the test program with a message when not destroyed in time: a
// thread blocked for good cannot be unwound, and the rest of the suite
// should still run.
class Watchdog {
public:
  explicit Watchdog(double seconds = 60.0, std::string what = "the test");
  explicit Watchdog(const char *what) : Watchdog(WAIT_DEADLINE.count(), what) {}
  ~Watchdog();
  Watchdog(const Watchdog &) = delete;
  Watchdog &operator=(const Watchdog &) = delete;

private:
  std::string _what;
  std::mutex _mutex;
  std::condition_variable _cond;
  bool _done_flag = false;
  std::thread _thread;
};

} // namespace kiv::test
