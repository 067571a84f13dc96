#pragma once

#include <cstddef>
#include <memory>

namespace basic {

// A heap array with its length. Resizing to another length destroys every
// element and creates default ones (contents are not kept); resizing to the
// same length does nothing.
template <class T>
class DynArray {
public:
  DynArray() = default;
  explicit DynArray(long len) { resize(len); }
  DynArray(const DynArray &other) : DynArray(other._len) {
    for (long i = 0; i < _len; ++i) {
      _data[i] = other._data[i];
    }
  }
  DynArray &operator=(const DynArray &other) {
    if (this != &other) {
      DynArray tmp(other);
      swap(tmp);
    }
    return *this;
  }
  DynArray(DynArray &&other) noexcept { swap(other); }
  DynArray &operator=(DynArray &&other) noexcept {
    swap(other);
    return *this;
  }
  virtual ~DynArray() = default;

  void resize(long len) {
    if (len < 0) {
      len = 0;
    }
    if (len != _len) {
      _data = (len > 0) ? std::make_unique<T[]>(static_cast<std::size_t>(len)) : nullptr;
      _len = len;
    }
  }
  long size() const { return _len; }
  T &operator[](long pos) { return _data[pos]; }
  const T &operator[](long pos) const { return _data[pos]; }

  void swap(DynArray &other) noexcept {
    std::swap(_data, other._data);
    std::swap(_len, other._len);
  }

private:
  std::unique_ptr<T[]> _data;
  long _len = 0;
};

} // namespace basic
