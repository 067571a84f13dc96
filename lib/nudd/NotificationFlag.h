#pragma once

#include "nudd/NotifierInterface.h"

#include <atomic>

namespace nudd {

// The smallest change signal: set by a notifier (a parameter), tested and
// cleared where the dependent values are recomputed, possibly on another
// thread. A missed or doubled notification only costs one recomputation.
class NotificationFlag : public NotifiedInterface {
public:
  NotificationFlag() = default;
  explicit NotificationFlag(bool state) : _state(state) {}

  bool get_state() const { return _state.load(std::memory_order_acquire); }
  bool operator()() const { return get_state(); }
  void set() {
    _state.store(true, std::memory_order_release);
    do_set();
  }
  void reset() {
    _state.store(false, std::memory_order_release);
    do_reset();
  }
  void notify(NotifierInterface & /*source*/) override { set(); }

protected:
  virtual void do_reset() {}
  virtual void do_set() {}

private:
  std::atomic<bool> _state{false};
};

// A flag that passes each setting on to the next receiver (not owned),
// itself as the notifier.
class NotificationFlagCascade : public NotificationFlag, public NotifierInterface {
public:
  using NotificationFlag::NotificationFlag;

  // nullptr: the end of the cascade.
  void set_next(NotifiedInterface *next_ptr) { set_notification(next_ptr); }

protected:
  void do_set() override { send_notification(); }
};

} // namespace nudd
