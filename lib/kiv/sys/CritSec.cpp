#include "kiv/sys/CritSec.h"

#include "kiv/sys/Mutex.h"

namespace kiv::sys {

CritSec::CritSec(const Mutex &mutex, bool lock_flag) : _mutex(mutex) {
  if (lock_flag) {
    enter();
  }
}

CritSec::~CritSec() { leave(); }

void CritSec::enter() {
  if (!_lock_flag) {
    _mutex.lock();
    _lock_flag = true;
  }
}

void CritSec::leave() {
  if (_lock_flag) {
    _lock_flag = false;
    _mutex.unlock();
  }
}

} // namespace kiv::sys
