#include "kiv/sys/Mutex.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/CritSectUtil.h"

#include <pthread.h>

#include <atomic>
#include <new>
#include <stdexcept>

namespace kiv::sys {

using kiv::odbg::Debugger;

class MutexImpl {
public:
  pthread_mutex_t _mutex;
  // The holder, 0 when free. Only the holder stores its own id here, so a
  // thread that reads its own id knows it holds the mutex; any other value
  // means it does not.
  std::atomic<pthread_t> _owner{0};
};

static_assert(sizeof(MutexImpl) <= Mutex::MAX_IMPL_DATA_SIZE, "Mutex buffer too small for the platform lock");
static_assert(alignof(MutexImpl) <= alignof(std::max_align_t), "Mutex buffer misaligned for the platform lock");

Mutex::Mutex() {
  MutexImpl *impl_ptr = new (&_impl[0]) MutexImpl;
  const char *err_0 = CritSectUtil::init(impl_ptr->_mutex);
  if (err_0 != nullptr) {
    impl_ptr->~MutexImpl();
    throw std::runtime_error(err_0);
  }
}

Mutex::~Mutex() {
  MutexImpl &impl = use_impl();
  pthread_mutex_destroy(&impl._mutex);
  impl.~MutexImpl();
}

void Mutex::lock() const {
  MutexImpl &impl = use_impl();
  const pthread_t self = pthread_self();
  // Checked before locking: the holder would otherwise wait on itself.
  if (pthread_equal(impl._owner.load(std::memory_order_relaxed), self)) {
    KIV_LOG(Debugger::Level_ERROR, "lock(): Mutex already locked by this thread.");
    throw std::runtime_error("kiv::sys::Mutex::lock(): Mutex already locked by this thread.");
  }
  pthread_mutex_lock(&impl._mutex);
  impl._owner.store(self, std::memory_order_relaxed);
}

void Mutex::unlock() const {
  MutexImpl &impl = use_impl();
  if (!pthread_equal(impl._owner.load(std::memory_order_relaxed), pthread_self())) {
    KIV_LOG(Debugger::Level_ERROR, "unlock(): Mutex not locked.");
    throw std::runtime_error("kiv::sys::Mutex::unlock(): Mutex not locked.");
  }
  impl._owner.store(0, std::memory_order_relaxed);
  pthread_mutex_unlock(&impl._mutex);
}

MutexImpl &Mutex::use_impl() const { return *std::launder(reinterpret_cast<MutexImpl *>(&_impl[0])); }

} // namespace kiv::sys
