#pragma once

#include "kiv/util/SingletonBase.h"

#include <memory>

namespace kiv::sys {

class TimerReliableImpl;

// The process-wide monotonic clock in seconds, with millisecond steps,
// counting from its first use_instance(). get() may be called from any thread.
// Created on first use, released at exit: a service that reads it while
// exiting makes its first use_instance() before its own creation ends, so
// that the clock outlives it.
class TimerReliable : public kiv::util::SingletonBase<TimerReliable> {
public:
  ~TimerReliable() override;
  TimerReliable(const TimerReliable &) = delete;
  TimerReliable &operator=(const TimerReliable &) = delete;

  // Seconds since the clock was created; never decreases (except when a
  // test's hold is released).
  double get() const;

  // Tests: the clock stands still while a Hold lives. get() then returns the
  // held time on every thread, moved only by advance(); release() (or the
  // destructor) goes back to CLOCK_MONOTONIC. Times are rounded to whole
  // milliseconds. One hold at a time. Every change is told to the change
  // listeners, on the changing thread, before hold, advance or release
  // returns.
  class Hold {
  public:
    explicit Hold(double time_s);
    ~Hold() { release(); }
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;

    void advance(double delta_s);
    void release();

  private:
    bool _held_flag = true;
  };

  // Called after each change of a hold; proc must not take the clock's
  // listener lock (add or remove a listener). Any thread.
  using ChangeProc = void (*)(void *user_data_ptr);
  void add_change_listener(ChangeProc proc, void *user_data_ptr);
  void remove_change_listener(ChangeProc proc, void *user_data_ptr);
  bool is_held() const;

private:
  friend class kiv::util::SingletonBase<TimerReliable>;

  TimerReliable();

  std::unique_ptr<TimerReliableImpl> _impl_ptr;
};

} // namespace kiv::sys
