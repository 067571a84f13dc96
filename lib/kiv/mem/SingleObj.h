#pragma once

#include "kiv/mem/AllocAlign.h"

#include <memory>
#include <utility>

namespace kiv::mem {

// Owns one heap object of T, made at construction through the allocator
// (AllocAlign<T, 16> puts it on a 16-byte boundary for the SIMD kernels) and
// destroyed with the holder. Neither copied nor moved: the object stays
// where it was made.
template <class T, class A = AllocAlign<T, 16>>
class SingleObj {
public:
  template <class... Args>
  explicit SingleObj(Args &&...args) {
    A alloc;
    T *ptr = std::allocator_traits<A>::allocate(alloc, 1);
    try {
      std::allocator_traits<A>::construct(alloc, ptr, std::forward<Args>(args)...);
    } catch (...) {
      std::allocator_traits<A>::deallocate(alloc, ptr, 1);
      throw;
    }
    _obj_ptr = ptr;
  }

  ~SingleObj() {
    A alloc;
    std::allocator_traits<A>::destroy(alloc, _obj_ptr);
    std::allocator_traits<A>::deallocate(alloc, _obj_ptr, 1);
  }

  SingleObj(const SingleObj &) = delete;
  SingleObj &operator=(const SingleObj &) = delete;

  T &use() const noexcept { return *_obj_ptr; }
  T &operator*() const noexcept { return *_obj_ptr; }
  T *operator->() const noexcept { return _obj_ptr; }

private:
  T *_obj_ptr = nullptr;
};

} // namespace kiv::mem
