#pragma once

#include "kiv/mem/mmgr/AllocTools.h"
#include "kiv/mem/mmgr/MemMgrInterface.h"

#include <cstdint>
#include <new>
#include <utility>

namespace kiv::mem::mmgr {

// An exact-size array whose block comes from a memory manager (not owned);
// every size change takes a new block. Plain-data elements are not
// initialised. The try_ forms report a refused block by returning false and
// never throw for it (audio thread); the others throw std::bad_alloc.
template <class T>
class DynArray {
  using Tools = AllocToolsFor<T>;

public:
  DynArray() = default;
  explicit DynArray(MemMgrInterface *mem_mgr_ptr) : _mem_mgr_ptr(mem_mgr_ptr) {}
  DynArray(const DynArray &other) : _mem_mgr_ptr(other._mem_mgr_ptr) {
    copy_array(other._data_ptr, other._len, other._len);
  }
  DynArray &operator=(const DynArray &other) {
    if (&other == this) {
      return *this;
    }
    if (other._len == 0) {
      clear();
      _mem_mgr_ptr = other._mem_mgr_ptr;
    } else if (other._mem_mgr_ptr == _mem_mgr_ptr) {
      copy_array(other._data_ptr, other._len, other._len);
    } else {
      DynArray tmp(other._mem_mgr_ptr);
      tmp.copy_array(other._data_ptr, other._len, other._len);
      swap(tmp);
    }
    return *this;
  }
  ~DynArray() { clear(); }

  // Frees the block through the former manager; the array is then empty.
  void set_mem_mgr(MemMgrInterface *mem_mgr_ptr) noexcept {
    clear();
    _mem_mgr_ptr = mem_mgr_ptr;
  }
  MemMgrInterface *use_mem_mgr() const noexcept { return _mem_mgr_ptr; }
  bool is_valid() const noexcept { return _mem_mgr_ptr != nullptr; }

  std::int32_t size() const noexcept { return _len; }
  std::int32_t length() const noexcept { return _len; }
  T &operator[](std::int32_t pos) noexcept { return _data_ptr[pos]; }
  const T &operator[](std::int32_t pos) const noexcept { return _data_ptr[pos]; }
  T *data() noexcept { return _data_ptr; }
  const T *data() const noexcept { return _data_ptr; }

  // Old contents are lost; the block is released first, so a refusal
  // leaves the array empty.
  bool try_resize_loss(std::int32_t n) {
    if (n == _len) {
      return true;
    }
    clear();
    if (n <= 0) {
      return true;
    }
    T *const ptr = Tools::try_allocate_mem(n, _mem_mgr_ptr);
    if (ptr == nullptr) {
      return false;
    }
    try {
      Tools::init_zone(ptr, n);
    } catch (...) {
      _mem_mgr_ptr->deallocate_bytes(ptr);
      throw;
    }
    _data_ptr = ptr;
    _len = n;
    return true;
  }
  void resize_loss(std::int32_t n) { throw_if(!try_resize_loss(n)); }

  // Keeps the first min(n, size()) elements; a refusal changes nothing.
  bool try_resize(std::int32_t n) {
    if (n == _len) {
      return true;
    }
    return try_copy_array(_data_ptr, n, (n < _len) ? n : _len);
  }
  void resize(std::int32_t n) { throw_if(!try_resize(n)); }

  // n elements, the first m copied from src_ptr (which may be this array's
  // own block when a new one is taken). A refusal changes nothing.
  bool try_copy_array(const T *src_ptr, std::int32_t n, std::int32_t m) {
    if (n <= 0) {
      clear();
      return true;
    }
    m = (m < n) ? m : n;
    if (n == _len && _data_ptr != nullptr) {
      // Same length: the block stays and is assigned over.
      if (src_ptr != _data_ptr) {
        for (std::int32_t pos = 0; pos < m; ++pos) {
          _data_ptr[pos] = src_ptr[pos];
        }
      }
      if constexpr (!std::is_same_v<Tools, AllocToolsPod<T>>) {
        for (std::int32_t pos = m; pos < n; ++pos) {
          _data_ptr[pos] = T();
        }
      }
      return true;
    }
    T *const ptr = Tools::try_allocate_mem(n, _mem_mgr_ptr);
    if (ptr == nullptr) {
      return false;
    }
    try {
      Tools::copy_and_init_zone(ptr, src_ptr, n, m);
    } catch (...) {
      _mem_mgr_ptr->deallocate_bytes(ptr);
      throw;
    }
    clear();
    _data_ptr = ptr;
    _len = n;
    return true;
  }
  void copy_array(const T *src_ptr, std::int32_t n, std::int32_t m) { throw_if(!try_copy_array(src_ptr, n, m)); }

  void clear() noexcept {
    if (_data_ptr != nullptr) {
      Tools::delete_zone(_data_ptr, _len);
      _mem_mgr_ptr->deallocate_bytes(_data_ptr);
      _data_ptr = nullptr;
    }
    _len = 0;
  }

  void swap(DynArray &other) noexcept {
    std::swap(_mem_mgr_ptr, other._mem_mgr_ptr);
    std::swap(_data_ptr, other._data_ptr);
    std::swap(_len, other._len);
  }

private:
  static void throw_if(bool failed) {
    if (failed) {
      throw std::bad_alloc();
    }
  }

  MemMgrInterface *_mem_mgr_ptr = nullptr; // not owned
  T *_data_ptr = nullptr;
  std::int32_t _len = 0;
};

} // namespace kiv::mem::mmgr
