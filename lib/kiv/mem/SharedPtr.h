#pragma once

#include "kiv/conc/AioAdd.h"
#include "kiv/conc/AtomicInt.h"
#include "kiv/conc/AtomicIntOp.h"

#include <type_traits>

namespace kiv::mem {

// Shared ownership through a separate heap-allocated atomic count, shared by
// all copies and by checked casts (shared_dynamic_cast); the object itself
// holds no count and is deleted with the last copy. Copies of one pointer may
// be made and destroyed on different threads at once; one SharedPtr object
// must not be assigned on one thread while another reads it.
// Either both pointers are null, or both are set and the count is at least 1.
template <class T>
class SharedPtr {
public:
  using CountType = kiv::conc::AtomicInt<long>;

  SharedPtr() = default;

  // Takes ownership of obj_ptr (null gives an empty pointer).
  explicit SharedPtr(T *obj_ptr) : _obj_ptr(obj_ptr) {
    if (_obj_ptr != nullptr) {
      try {
        _count_ptr = new CountType(0);
      } catch (...) {
        _obj_ptr = nullptr;
        delete obj_ptr;
        throw;
      }
      _count_ptr->swap(1);
    }
  }

  // Shares count_ptr, the count of another pointer to the same object, and
  // adds one reference. Without an object or a count the result is empty.
  SharedPtr(T *obj_ptr, CountType *count_ptr) {
    if (obj_ptr != nullptr && count_ptr != nullptr) {
      _obj_ptr = obj_ptr;
      _count_ptr = count_ptr;
      add_ref();
    }
  }

  SharedPtr(const SharedPtr &other) : _obj_ptr(other._obj_ptr), _count_ptr(other._count_ptr) { add_ref(); }

  ~SharedPtr() { destroy_complete(); }

  // Sharing the same object already (itself included) changes nothing.
  SharedPtr &operator=(const SharedPtr &other) {
    if (other._obj_ptr != _obj_ptr) {
      // Through a copy: other may live inside the object this one releases.
      SharedPtr copy(other);
      swap(copy);
    }
    return *this;
  }

  // Assigns shared_dynamic_cast<T>(other).
  template <class U>
  SharedPtr &assign_dynamic(const SharedPtr<U> &other);

  // Drops this reference and leaves the pointer empty.
  void destroy() {
    destroy_complete();
    _obj_ptr = nullptr;
    _count_ptr = nullptr;
  }

  T *get() const { return _obj_ptr; }
  // Only for a pointer known to be set.
  T *operator->() const { return _obj_ptr; }
  T &operator*() const { return *_obj_ptr; }

  CountType *get_counter_ref() const { return _count_ptr; }

  // Exchanges the pointers; the counts stay as they are.
  void swap(SharedPtr &other) {
    T *const obj_ptr = _obj_ptr;
    CountType *const count_ptr = _count_ptr;
    _obj_ptr = other._obj_ptr;
    _count_ptr = other._count_ptr;
    other._obj_ptr = obj_ptr;
    other._count_ptr = count_ptr;
  }

  // A copy sharing the count (one more reference).
  template <class U = T, std::enable_if_t<!std::is_const_v<U>, int> = 0>
  operator SharedPtr<const U>() const {
    return SharedPtr<const U>(_obj_ptr, _count_ptr);
  }

private:
  void add_ref() {
    if (_count_ptr != nullptr) {
      kiv::conc::AtomicIntOp_exec(*_count_ptr, kiv::conc::AioAdd<long>(1));
    }
  }

  // Drops this reference; the last one deletes object and count. The
  // pointers stay as they were unless the object was deleted.
  void destroy_complete() {
    if (_obj_ptr == nullptr) {
      return;
    }
    if (kiv::conc::AtomicIntOp_exec_new(*_count_ptr, kiv::conc::AioAdd<long>(-1)) != 0) {
      return;
    }
    delete _obj_ptr;
    _obj_ptr = nullptr;
    delete _count_ptr;
    _count_ptr = nullptr;
  }

  T *_obj_ptr = nullptr;
  CountType *_count_ptr = nullptr;
};

// T's object of p when it is a T (a checked run-time cast; a cast to a base
// always succeeds), sharing p's count; else an empty pointer.
template <class T, class U>
SharedPtr<T> shared_dynamic_cast(const SharedPtr<U> &p) {
  T *obj_ptr = nullptr;
  if constexpr (std::is_convertible_v<U *, T *>) {
    obj_ptr = p.get();
  } else {
    obj_ptr = dynamic_cast<T *>(p.get());
  }
  if (obj_ptr == nullptr) {
    return SharedPtr<T>();
  }
  return SharedPtr<T>(obj_ptr, p.get_counter_ref());
}

template <class T>
template <class U>
SharedPtr<T> &SharedPtr<T>::assign_dynamic(const SharedPtr<U> &other) {
  return *this = shared_dynamic_cast<T, U>(other);
}

template <class T, class U>
bool operator!=(const SharedPtr<T> &lhs, const SharedPtr<U> &rhs) {
  return lhs.get() != rhs.get();
}

} // namespace kiv::mem
