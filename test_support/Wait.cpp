#include "test_support/Wait.h"

#include <cstdio>
#include <cstdlib>

namespace kiv::test {

bool wait_until(const std::function<bool()> &pred, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!pred()) {
    if (std::chrono::steady_clock::now() >= end) {
      return pred();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

bool wait_until(const std::function<bool()> &pred, double seconds) {
  return wait_until(pred, std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(seconds)));
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Watchdog::Watchdog(double seconds, std::string what) : _what(std::move(what)) {
  _thread = std::thread([this, seconds] {
    std::unique_lock<std::mutex> lock(_mutex);
    if (!_cond.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return _done_flag; })) {
      std::fprintf(stderr, "watchdog: %s did not finish within %g s\n", _what.c_str(), seconds);
      std::abort();
    }
  });
}

Watchdog::~Watchdog() {
  {
    const std::lock_guard<std::mutex> lock(_mutex);
    _done_flag = true;
  }
  _cond.notify_all();
  _thread.join();
}

} // namespace kiv::test
