#pragma once

namespace kiv::sys {

class Mutex;

// Scope guard on a Mutex: holds it at most once and releases it on
// destruction. enter() and leave() may alternate any number of times.
class CritSec {
public:
  // lock_flag: lock at once (the usual case).
  explicit CritSec(const Mutex &mutex, bool lock_flag = true);
  virtual ~CritSec();
  CritSec(const CritSec &) = delete;
  CritSec &operator=(const CritSec &) = delete;

  // Locks the mutex unless this guard holds it already.
  void enter();
  // Unlocks the mutex if this guard holds it.
  void leave();

private:
  const Mutex &_mutex;
  bool _lock_flag = false; // this guard holds the mutex
};

} // namespace kiv::sys
