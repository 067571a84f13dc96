#include "kiv/sys/ReadWriteLock.h"

#include "kiv/sys/CritSectUtil.h"

#include <pthread.h>
#include <semaphore.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <stdexcept>

namespace kiv::sys {

class ReadWriteLockImpl {
public:
  enum Mtx : int {
    Mtx_1 = 0, // guards _count_r
    Mtx_2 = 1, // guards _count_w
    Mtx_3 = 2, // lets one thread at a time queue at Mtx_R
    Mtx_R = 3, // held by the announced writers: keeps new readers out
    Mtx_W = 4, // held by the readers as a group, or by one writer
    Mtx_NBR_ELT = 5
  };

  // Mtx_R and Mtx_W are taken and released by different threads, so they are
  // binary semaphores; the three others are ordinary locks.
  static constexpr int NBR_MUTEX = Mtx_R;

  // Nothing stays initialised when it raises.
  ReadWriteLockImpl() {
    int nbr_init = 0;
    const char *err_0 = nullptr;
    char sem_err_txt[128];
    for (; nbr_init < Mtx_NBR_ELT && err_0 == nullptr; ++nbr_init) {
      if (nbr_init < NBR_MUTEX) {
        err_0 = CritSectUtil::init(_mutex_arr[nbr_init]);
      } else if (sem_init(&_sem_arr[nbr_init - NBR_MUTEX], 0, 1) != 0) {
        snprintf(sem_err_txt, sizeof(sem_err_txt),
                 "kiv::sys::ReadWriteLock::ReadWriteLock(): Cannot create semaphore, code %08X.", unsigned(errno));
        err_0 = sem_err_txt;
      }
    }
    if (err_0 != nullptr) {
      destroy(nbr_init - 1);
      throw std::runtime_error(err_0);
    }
  }

  ~ReadWriteLockImpl() { destroy(Mtx_NBR_ELT); }

  ReadWriteLockImpl(const ReadWriteLockImpl &) = delete;
  ReadWriteLockImpl &operator=(const ReadWriteLockImpl &) = delete;

  void take(Mtx mtx) {
    if (mtx < NBR_MUTEX) {
      pthread_mutex_lock(&_mutex_arr[mtx]);
    } else {
      while (sem_wait(&_sem_arr[mtx - NBR_MUTEX]) != 0 && errno == EINTR) {
      }
    }
  }

  void release(Mtx mtx) {
    if (mtx < NBR_MUTEX) {
      pthread_mutex_unlock(&_mutex_arr[mtx]);
    } else {
      sem_post(&_sem_arr[mtx - NBR_MUTEX]);
    }
  }

  int32_t _count_r = 0; // readers holding or entering; under Mtx_1
  int32_t _count_w = 0; // writers holding or waiting; under Mtx_2

private:
  // Deletes the first nbr locks, last first.
  void destroy(int nbr) {
    for (int idx = nbr - 1; idx >= 0; --idx) {
      if (idx < NBR_MUTEX) {
        pthread_mutex_destroy(&_mutex_arr[idx]);
      } else {
        sem_destroy(&_sem_arr[idx - NBR_MUTEX]);
      }
    }
  }

  pthread_mutex_t _mutex_arr[NBR_MUTEX];
  sem_t _sem_arr[Mtx_NBR_ELT - NBR_MUTEX];
};

static_assert(sizeof(ReadWriteLockImpl) <= ReadWriteLock::MAX_IMPL_DATA_SIZE,
              "ReadWriteLock buffer too small for the platform locks");
static_assert(alignof(ReadWriteLockImpl) <= alignof(std::max_align_t),
              "ReadWriteLock buffer misaligned for the platform locks");

using Mtx = ReadWriteLockImpl::Mtx;

ReadWriteLock::ReadWriteLock() { new (&_impl[0]) ReadWriteLockImpl; }

ReadWriteLock::~ReadWriteLock() { use_impl().~ReadWriteLockImpl(); }

void ReadWriteLock::lock_read() const {
  ReadWriteLockImpl &impl = use_impl();
  impl.take(Mtx::Mtx_3);
  impl.take(Mtx::Mtx_R);
  impl.take(Mtx::Mtx_1);
  if (++impl._count_r == 1) {
    impl.take(Mtx::Mtx_W);
  }
  impl.release(Mtx::Mtx_1);
  impl.release(Mtx::Mtx_R);
  impl.release(Mtx::Mtx_3);
}

void ReadWriteLock::unlock_read() const {
  ReadWriteLockImpl &impl = use_impl();
  impl.take(Mtx::Mtx_1);
  if (--impl._count_r == 0) {
    impl.release(Mtx::Mtx_W);
  }
  impl.release(Mtx::Mtx_1);
}

void ReadWriteLock::lock_write() const {
  ReadWriteLockImpl &impl = use_impl();
  impl.take(Mtx::Mtx_3);
  impl.take(Mtx::Mtx_2);
  if (++impl._count_w == 1) {
    impl.take(Mtx::Mtx_R);
  }
  impl.release(Mtx::Mtx_2);
  impl.release(Mtx::Mtx_3);
  impl.take(Mtx::Mtx_W);
}

void ReadWriteLock::unlock_write() const {
  ReadWriteLockImpl &impl = use_impl();
  impl.release(Mtx::Mtx_W);
  impl.take(Mtx::Mtx_2);
  if (--impl._count_w == 0) {
    impl.release(Mtx::Mtx_R);
  }
  impl.release(Mtx::Mtx_2);
}

ReadWriteLockImpl &ReadWriteLock::use_impl() const {
  return *std::launder(reinterpret_cast<ReadWriteLockImpl *>(&_impl[0]));
}

int32_t ReadWriteLock::count_writers() const {
  ReadWriteLockImpl &impl = use_impl();
  impl.take(Mtx::Mtx_2);
  const int32_t count = impl._count_w;
  impl.release(Mtx::Mtx_2);
  return count;
}

} // namespace kiv::sys
