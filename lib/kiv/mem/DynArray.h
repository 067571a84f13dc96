#pragma once

#include <algorithm>
#include <cstddef>
#include <new>

namespace kiv::mem {

// A heap array whose length is set at run time and whose block starts on an
// ALIGN-byte boundary. Elements are value-initialised; resizing keeps no
// contents unless the length stays the same. Indexing is not checked.
template <class T, std::size_t ALIGN = alignof(T)>
class DynArray {
  static_assert(ALIGN > 0 && (ALIGN & (ALIGN - 1)) == 0, "the alignment is a power of two");
  static constexpr std::size_t BLOCK_ALIGN = std::max(ALIGN, alignof(T));

public:
  DynArray() = default;
  explicit DynArray(std::ptrdiff_t len) { resize_loss(len); }
  DynArray(const DynArray &other) { copy_array(other._data_ptr, other._len, other._len); }
  DynArray(DynArray &&other) noexcept { swap(other); }
  DynArray &operator=(const DynArray &other) {
    if (&other != this) {
      DynArray tmp(other);
      swap(tmp);
    }
    return *this;
  }
  DynArray &operator=(DynArray &&other) noexcept {
    DynArray tmp(std::move(other));
    swap(tmp);
    return *this;
  }
  ~DynArray() { release(); }

  // len <= 0 frees the block. Another length replaces the block by a new one
  // (old contents lost); the same length keeps the block and its contents.
  void resize_loss(std::ptrdiff_t len) {
    if (len <= 0) {
      release();
      return;
    }
    if (len == _len) {
      return;
    }
    DynArray tmp;
    tmp.build(len);
    swap(tmp);
  }

  // A block of len elements whose first min(nbr_copy, len) come from src_ptr.
  void copy_array(const T *src_ptr, std::ptrdiff_t nbr_copy, std::ptrdiff_t len) {
    DynArray tmp;
    if (len > 0) {
      tmp.build(len);
      std::copy_n(src_ptr, std::max<std::ptrdiff_t>(0, std::min(nbr_copy, len)), tmp._data_ptr);
    }
    swap(tmp);
  }

  std::ptrdiff_t size() const { return _len; }
  T &operator[](std::ptrdiff_t pos) { return _data_ptr[pos]; }
  const T &operator[](std::ptrdiff_t pos) const { return _data_ptr[pos]; }
  T *data() { return _data_ptr; }
  const T *data() const { return _data_ptr; }

  void swap(DynArray &other) noexcept {
    std::swap(_data_ptr, other._data_ptr);
    std::swap(_len, other._len);
  }

private:
  // Only on an empty array.
  void build(std::ptrdiff_t len) {
    void *const raw_ptr = ::operator new(sizeof(T) * std::size_t(len), std::align_val_t(BLOCK_ALIGN));
    T *const data_ptr = static_cast<T *>(raw_ptr);
    std::ptrdiff_t done = 0;
    try {
      for (; done < len; ++done) {
        new (data_ptr + done) T();
      }
    } catch (...) {
      while (done > 0) {
        data_ptr[--done].~T();
      }
      ::operator delete(raw_ptr, std::align_val_t(BLOCK_ALIGN));
      throw;
    }
    _data_ptr = data_ptr;
    _len = len;
  }

  void release() noexcept {
    if (_data_ptr != nullptr) {
      for (std::ptrdiff_t pos = _len; pos > 0; --pos) {
        _data_ptr[pos - 1].~T();
      }
      ::operator delete(static_cast<void *>(_data_ptr), std::align_val_t(BLOCK_ALIGN));
    }
    _data_ptr = nullptr;
    _len = 0;
  }

  T *_data_ptr = nullptr;
  std::ptrdiff_t _len = 0;
};

} // namespace kiv::mem
