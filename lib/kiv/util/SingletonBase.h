#pragma once

#include "kiv/sys/CritSec.h"
#include "kiv/sys/Mutex.h"

#include <atomic>
#include <memory>

namespace kiv::util {

// Base of a process-wide service object T (class T : public SingletonBase<T>),
// created by the first use_instance() under a per-type lock and deleted at
// process exit. T needs a default constructor that SingletonBase<T> can reach.
// Instances are deleted in the reverse order of their creation: a singleton
// that another one's constructor used is deleted after that other one.
// Services that must stop earlier offer their own release; use_instance()
// after exit has begun is not supported.
template <class T>
class SingletonBase {
public:
  virtual ~SingletonBase() = default;
  SingletonBase(const SingletonBase &) = delete;
  SingletonBase &operator=(const SingletonBase &) = delete;

  // The one T, created on the first call from any thread. When T's
  // constructor throws, the exception passes on and a later call tries again.
  static T &use_instance() {
    if (_singleton_init_flag.load()) {
      return *_singleton_ptr;
    }
    kiv::sys::CritSec guard(use_mutex());
    if (!_singleton_init_flag.load()) {
      std::unique_ptr<T> obj_aptr(new T);
      // The owner is made after T, so that the singletons T's constructor
      // used are deleted after T.
      std::unique_ptr<T> &singleton_aptr = use_singleton_aptr();
      singleton_aptr = std::move(obj_aptr);
      _singleton_ptr = singleton_aptr.get();
      _singleton_init_flag.store(true);
    }
    return *_singleton_ptr;
  }

protected:
  SingletonBase() = default;

private:
  // The type's lock, made on the first call; a function-local static, so its
  // creation is safe when two first calls race.
  static kiv::sys::Mutex &use_mutex() {
    static kiv::sys::Mutex mutex;
    return mutex;
  }

  static std::unique_ptr<T> &use_singleton_aptr() {
    static std::unique_ptr<T> singleton_aptr;
    return singleton_aptr;
  }

  inline static std::atomic<bool> _singleton_init_flag{false};
  inline static T *_singleton_ptr = nullptr;
};

} // namespace kiv::util
