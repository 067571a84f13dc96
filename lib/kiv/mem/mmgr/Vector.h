#pragma once

#include "kiv/mem/mmgr/MemMgrInterface.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace kiv::mem::mmgr {

// A growable array whose memory comes from a memory manager (not owned). It
// grows to n + (n + 1) / 2 elements when n do not fit. Refused memory and
// sizes beyond INT32_MAX bytes raise std::bad_alloc; a refusal leaves the
// vector as it was. One thread at a time.
template <class T>
class Vector {
public:
  Vector() = default;
  explicit Vector(MemMgrInterface *mem_mgr_ptr) : _mem_mgr_ptr(mem_mgr_ptr) {}
  ~Vector() { kill(); }
  Vector(const Vector &) = delete;
  Vector &operator=(const Vector &) = delete;

  // Returns the storage to the former manager first; the vector is empty.
  void set_mem_mgr(MemMgrInterface *mem_mgr_ptr) {
    kill();
    _mem_mgr_ptr = mem_mgr_ptr;
  }
  MemMgrInterface *use_mem_mgr() const { return _mem_mgr_ptr; }

  // New elements are default-constructed; a smaller n destroys the tail.
  void resize(std::int32_t nbr_elt) {
    if (nbr_elt < 0) {
      nbr_elt = 0;
    }
    if (nbr_elt > _capacity) {
      reserve(static_cast<std::int32_t>(
          std::min<std::int64_t>(INT32_MAX, std::int64_t(nbr_elt) + (std::int64_t(nbr_elt) + 1) / 2)));
    }
    std::int32_t pos = _len;
    try {
      for (; pos < nbr_elt; ++pos) {
        new (_data_ptr + pos) T();
      }
    } catch (...) {
      while (pos > _len) {
        --pos;
        _data_ptr[pos].~T();
      }
      throw;
    }
    while (pos > nbr_elt) {
      --pos;
      _data_ptr[pos].~T();
    }
    _len = nbr_elt;
  }

  // When nbr_elt exceeds the capacity: a block of nbr_elt elements from
  // mem_mgr_ptr (then this vector's manager) holding copies of the len
  // elements at src_ptr replaces the contents. src_ptr may be this vector's
  // storage.
  void reserve_and_copy(std::int32_t nbr_elt, MemMgrInterface *mem_mgr_ptr, const T *src_ptr, std::int32_t len) {
    if (nbr_elt <= _capacity) {
      return;
    }
    if (mem_mgr_ptr == nullptr || len > nbr_elt) {
      throw std::bad_alloc();
    }
    const std::int64_t nbr_bytes = std::int64_t(nbr_elt) * std::int64_t(sizeof(T));
    if (nbr_bytes > INT32_MAX) {
      throw std::bad_alloc();
    }
    void *const ptr = mem_mgr_ptr->allocate_bytes(static_cast<std::int32_t>(nbr_bytes));
    if (ptr == nullptr) {
      throw std::bad_alloc();
    }
    T *const data_ptr = static_cast<T *>(ptr);
    std::int32_t pos = 0;
    try {
      for (; pos < len; ++pos) {
        new (data_ptr + pos) T(src_ptr[pos]);
      }
    } catch (...) {
      while (pos > 0) {
        --pos;
        data_ptr[pos].~T();
      }
      mem_mgr_ptr->deallocate_bytes(ptr);
      throw;
    }
    kill();
    _mem_mgr_ptr = mem_mgr_ptr;
    _data_ptr = data_ptr;
    _capacity = nbr_elt;
    _len = len;
  }

  // val may be an element of this vector.
  void push_back(const T &val) {
    if (!try_push_back(val)) {
      throw std::bad_alloc();
    }
  }

  // As push_back, but a refused block gives false instead of an exception
  // (audio thread); a throwing copy still propagates.
  bool try_push_back(const T &val) {
    if (_len == INT32_MAX) {
      return false;
    }
    const std::int32_t new_len = _len + 1;
    if (new_len > _capacity) {
      const std::int64_t grown = std::int64_t(new_len) + (std::int64_t(new_len) + 1) / 2;
      T *const data_ptr = try_take_block(grown);
      if (data_ptr == nullptr) {
        return false;
      }
      // The new element first: val may live in the old block.
      try {
        new (data_ptr + _len) T(val);
      } catch (...) {
        _mem_mgr_ptr->deallocate_bytes(data_ptr);
        throw;
      }
      try {
        move_into(data_ptr);
      } catch (...) {
        data_ptr[_len].~T();
        _mem_mgr_ptr->deallocate_bytes(data_ptr);
        throw;
      }
      _capacity = static_cast<std::int32_t>(grown);
    } else {
      new (_data_ptr + _len) T(val);
    }
    _len = new_len;
    return true;
  }

  // Makes room for nbr_elt elements (exactly) when there is less.
  void reserve(std::int32_t nbr_elt) {
    if (nbr_elt <= _capacity) {
      return;
    }
    T *const data_ptr = take_block(nbr_elt);
    try {
      move_into(data_ptr);
    } catch (...) {
      _mem_mgr_ptr->deallocate_bytes(data_ptr);
      throw;
    }
    _capacity = nbr_elt;
  }

  // Destroys the elements and keeps the memory.
  void clear() {
    while (_len > 0) {
      --_len;
      _data_ptr[_len].~T();
    }
  }

  // Destroys the elements and returns the memory to the manager.
  void kill() {
    clear();
    if (_data_ptr != nullptr) {
      _mem_mgr_ptr->deallocate_bytes(_data_ptr);
      _data_ptr = nullptr;
    }
    _capacity = 0;
  }

  // pos must lie in [0, get_size()); it is not checked.
  T &operator[](std::int32_t pos) { return _data_ptr[pos]; }
  const T &operator[](std::int32_t pos) const { return _data_ptr[pos]; }
  // The last element; the vector must not be empty.
  const T &back() const { return _data_ptr[_len - 1]; }
  T &use_back() { return _data_ptr[_len - 1]; }

  std::int32_t get_size() const { return _len; }
  std::int32_t size() const { return _len; }
  std::int32_t get_capacity() const { return _capacity; }
  std::int32_t capacity() const { return _capacity; }
  bool is_valid() const { return _mem_mgr_ptr != nullptr; }

private:
  T *take_block(std::int64_t nbr_elt) {
    T *const ptr = try_take_block(nbr_elt);
    if (ptr == nullptr) {
      throw std::bad_alloc();
    }
    return ptr;
  }

  T *try_take_block(std::int64_t nbr_elt) {
    const std::int64_t nbr_bytes = nbr_elt * std::int64_t(sizeof(T));
    if (_mem_mgr_ptr == nullptr || nbr_bytes > INT32_MAX) {
      return nullptr;
    }
    return static_cast<T *>(_mem_mgr_ptr->allocate_bytes(static_cast<std::int32_t>(nbr_bytes)));
  }

  // Copies the elements into data_ptr, then frees the old block and adopts
  // the new one. When a copy throws, the copies made are destroyed and the
  // vector is left as it was.
  void move_into(T *data_ptr) {
    std::int32_t pos = 0;
    try {
      for (; pos < _len; ++pos) {
        new (data_ptr + pos) T(_data_ptr[pos]);
      }
    } catch (...) {
      while (pos > 0) {
        --pos;
        data_ptr[pos].~T();
      }
      throw;
    }
    for (pos = _len; pos > 0;) {
      --pos;
      _data_ptr[pos].~T();
    }
    if (_data_ptr != nullptr) {
      _mem_mgr_ptr->deallocate_bytes(_data_ptr);
    }
    _data_ptr = data_ptr;
  }

  MemMgrInterface *_mem_mgr_ptr = nullptr; // not owned
  T *_data_ptr = nullptr;
  std::int32_t _len = 0;
  std::int32_t _capacity = 0;
};

} // namespace kiv::mem::mmgr
