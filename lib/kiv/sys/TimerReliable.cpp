#include "kiv/sys/TimerReliable.h"

#include "kiv/sys/MonoClock.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace kiv::sys {

class TimerReliableImpl {
public:
  // 64-bit milliseconds of CLOCK_MONOTONIC: no wrap-around to absorb.
  const int64_t _tgt_base_time = MonoClock::now_ms();

  // Milliseconds of a test's hold, or NOT_HELD: one word, so that a reader
  // never sees a flag without its time.
  static constexpr int64_t NOT_HELD = INT64_MIN;
  std::atomic<int64_t> _held_ms{NOT_HELD};
  std::mutex _listener_mutex;
  std::vector<std::pair<TimerReliable::ChangeProc, void *>> _listener_arr;

  void set_held(int64_t held_ms) {
    _held_ms = held_ms;
    const std::lock_guard<std::mutex> lock(_listener_mutex);
    for (const auto &[proc, user_data_ptr] : _listener_arr) {
      proc(user_data_ptr);
    }
  }
};

TimerReliable::TimerReliable() : _impl_ptr(std::make_unique<TimerReliableImpl>()) {}

TimerReliable::~TimerReliable() = default;

double TimerReliable::get() const {
  const int64_t held_ms = _impl_ptr->_held_ms;
  if (held_ms != TimerReliableImpl::NOT_HELD) {
    return double(held_ms) / 1000.0;
  }
  return double(MonoClock::now_ms() - _impl_ptr->_tgt_base_time) / 1000.0;
}

bool TimerReliable::is_held() const { return _impl_ptr->_held_ms != TimerReliableImpl::NOT_HELD; }

void TimerReliable::add_change_listener(ChangeProc proc, void *user_data_ptr) {
  TimerReliableImpl &impl = *_impl_ptr;
  const std::lock_guard<std::mutex> lock(impl._listener_mutex);
  impl._listener_arr.emplace_back(proc, user_data_ptr);
}

void TimerReliable::remove_change_listener(ChangeProc proc, void *user_data_ptr) {
  TimerReliableImpl &impl = *_impl_ptr;
  const std::lock_guard<std::mutex> lock(impl._listener_mutex);
  std::erase(impl._listener_arr, std::make_pair(proc, user_data_ptr));
}

TimerReliable::Hold::Hold(double time_s) {
  TimerReliable::use_instance()._impl_ptr->set_held(std::llround(time_s * 1000.0));
}

void TimerReliable::Hold::advance(double delta_s) {
  if (_held_flag) {
    TimerReliableImpl &impl = *TimerReliable::use_instance()._impl_ptr;
    impl.set_held(impl._held_ms + std::llround(delta_s * 1000.0));
  }
}

void TimerReliable::Hold::release() {
  if (_held_flag) {
    _held_flag = false;
    TimerReliable::use_instance()._impl_ptr->set_held(TimerReliableImpl::NOT_HELD);
  }
}

} // namespace kiv::sys
