#pragma once

namespace nudd {

class NotifierInterface;

// Observer of one notifier: told when the notifier changed.
class NotifiedInterface {
public:
  virtual ~NotifiedInterface() = default;
  virtual void notify(NotifierInterface &source) = 0;
};

// Something observed by at most one target, which it does not own.
class NotifierInterface {
public:
  NotifierInterface() = default;
  virtual ~NotifierInterface() = default;
  NotifierInterface(const NotifierInterface &) = default;
  NotifierInterface &operator=(const NotifierInterface &) = default;

  // nullptr removes the target.
  void set_notification(NotifiedInterface *target_ptr) { _target_ptr = target_ptr; }
  bool can_notify() const { return _target_ptr != nullptr; }
  // Calls the target's notify; does nothing without a target.
  void send_notification() {
    if (_target_ptr != nullptr) {
      _target_ptr->notify(*this);
    }
  }

private:
  NotifiedInterface *_target_ptr = nullptr;
};

} // namespace nudd
