#pragma once

#include "kiv/mem/mmgr/MemMgrInterface.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

namespace kiv::mem::mmgr {

// Raw blocks of n elements from a manager.
template <class T>
class AllocToolsBase {
public:
  // Null when the manager refuses or the byte count does not fit.
  static T *try_allocate_mem(std::int64_t n, MemMgrInterface *mem_mgr_ptr) noexcept {
    const std::int64_t nbr_bytes = n * std::int64_t(sizeof(T));
    if (mem_mgr_ptr == nullptr || n <= 0 || nbr_bytes > INT32_MAX) {
      return nullptr;
    }
    return static_cast<T *>(mem_mgr_ptr->allocate_bytes(static_cast<std::int32_t>(nbr_bytes)));
  }
  static T *allocate_mem(std::int64_t n, MemMgrInterface *mem_mgr_ptr) {
    T *const ptr = try_allocate_mem(n, mem_mgr_ptr);
    if (ptr == nullptr) {
      throw std::bad_alloc();
    }
    return ptr;
  }
};

// Elements with constructors: built and destroyed one by one; a throwing
// constructor undoes what was built before the exception leaves.
template <class T>
class AllocToolsGeneric : public AllocToolsBase<T> {
public:
  static void init_zone(T *ptr, std::int32_t n) { copy_and_init_zone(ptr, nullptr, n, 0); }
  static void copy_zone(T *dst_ptr, const T *src_ptr, std::int32_t n) { copy_and_init_zone(dst_ptr, src_ptr, n, n); }
  static void copy_and_init_zone(T *dst_ptr, const T *src_ptr, std::int32_t n, std::int32_t m) {
    std::int32_t pos = 0;
    try {
      for (; pos < m && pos < n; ++pos) {
        new (dst_ptr + pos) T(src_ptr[pos]);
      }
      for (; pos < n; ++pos) {
        new (dst_ptr + pos) T();
      }
    } catch (...) {
      delete_zone(dst_ptr, pos);
      throw;
    }
  }
  static void delete_zone(T *ptr, std::int32_t n) noexcept {
    while (n > 0) {
      --n;
      ptr[n].~T();
    }
  }
};

// Plain data: raw copies, nothing initialised or destroyed.
template <class T>
class AllocToolsPod : public AllocToolsBase<T> {
public:
  static void init_zone(T *, std::int32_t) noexcept {}
  static void copy_zone(T *dst_ptr, const T *src_ptr, std::int32_t n) noexcept {
    if (n > 0) {
      std::memcpy(static_cast<void *>(dst_ptr), src_ptr, sizeof(T) * std::size_t(n));
    }
  }
  static void copy_and_init_zone(T *dst_ptr, const T *src_ptr, std::int32_t n, std::int32_t m) noexcept {
    copy_zone(dst_ptr, src_ptr, (m < n) ? m : n);
  }
  static void delete_zone(T *, std::int32_t) noexcept {}
};

template <class T>
using AllocToolsFor =
    std::conditional_t<std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>,
                       AllocToolsPod<T>, AllocToolsGeneric<T>>;

} // namespace kiv::mem::mmgr
