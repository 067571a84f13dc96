#include "kiv/task/Timer.h"

#include "kiv/task/Clock.h"

namespace kiv::task {

Timer::Timer(const char *debug_name_0) : _debug_name_0(debug_name_0) {}

void Timer::set_periodic(double period) {
  _kind = Kind_PERIODIC;
  _time_s = period;
}

void Timer::set_one_shot(double delay) {
  _kind = Kind_ONE_SHOT;
  _time_s = delay;
}

void Timer::attach(RunLoopBase &run_loop) {
  _run_loop_ptr = &run_loop;
  ++_arm_gen;
  if (_kind != Kind_NONE) {
    Clock::use_instance().bind_alarm(_run_loop_ptr, this, _time_s);
  }
}

void Timer::detach(RunLoopBase & /*run_loop*/) {
  Clock::use_instance().unbind_alarm(_run_loop_ptr, this);
  _run_loop_ptr = nullptr;
  ++_arm_gen;
}

void Timer::receive_fire() {
  const std::uint32_t arm_gen = _arm_gen;
  _delegate.signal();
  if (_kind == Kind_PERIODIC && _run_loop_ptr != nullptr && _arm_gen == arm_gen) {
    Clock::use_instance().bind_alarm(_run_loop_ptr, this, _time_s);
  }
}

} // namespace kiv::task
