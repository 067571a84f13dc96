#pragma once

namespace basic {

// Takes one from the count; at 0 frees the count and answers true.
bool SharedPtr_drop_count(long *count_ptr);

// Reference-counted owning pointer for objects shared by several owners on
// one thread (parameters, presets, controls). The count is a separate plain
// integer: copies must not be made or dropped on two threads at once. The
// last owner deletes the object through T's (virtual) destructor.
template <class T>
class SharedPtr {
public:
  SharedPtr() = default;
  explicit SharedPtr(T *obj_ptr) : _obj_ptr(obj_ptr), _count_ptr(obj_ptr != nullptr ? new long(1) : nullptr) {}
  SharedPtr(const SharedPtr &other) : _obj_ptr(other._obj_ptr), _count_ptr(other._count_ptr) { add_ref(); }
  template <class U>
  SharedPtr(const SharedPtr<U> &other) : _obj_ptr(other._obj_ptr), _count_ptr(other._count_ptr) {
    add_ref();
  }
  SharedPtr &operator=(const SharedPtr &other) {
    SharedPtr tmp(other);
    swap(tmp);
    return *this;
  }
  ~SharedPtr() { release(); }

  T *get() const { return _obj_ptr; }
  T &operator*() const { return *_obj_ptr; }
  T *operator->() const { return _obj_ptr; }
  explicit operator bool() const { return _obj_ptr != nullptr; }
  long get_count() const { return _count_ptr != nullptr ? *_count_ptr : 0; }
  void reset() {
    SharedPtr tmp;
    swap(tmp);
  }
  void swap(SharedPtr &other) noexcept {
    T *const o = _obj_ptr;
    long *const c = _count_ptr;
    _obj_ptr = other._obj_ptr;
    _count_ptr = other._count_ptr;
    other._obj_ptr = o;
    other._count_ptr = c;
  }

private:
  template <class U>
  friend class SharedPtr;

  void add_ref() {
    if (_count_ptr != nullptr) {
      ++*_count_ptr;
    }
  }
  void release() {
    T *const obj_ptr = _obj_ptr;
    long *const count_ptr = _count_ptr;
    _obj_ptr = nullptr;
    _count_ptr = nullptr;
    if (count_ptr != nullptr && SharedPtr_drop_count(count_ptr)) {
      delete obj_ptr;
    }
  }

  T *_obj_ptr = nullptr;
  long *_count_ptr = nullptr;
};

} // namespace basic
