#pragma once

// The GUI thread's owning pointer of a primitive: letting go records the
// primitive's removal from its parents and marks it destroyable; the video
// thread deletes it once detached and done animating.

namespace kiv::zark {

template <class T>
class AutoPrimPtr {
public:
  AutoPrimPtr() = default;
  explicit AutoPrimPtr(T *ptr) : _primitive_ptr(ptr) {}
  AutoPrimPtr(const AutoPrimPtr &) = delete;
  AutoPrimPtr &operator=(const AutoPrimPtr &) = delete;
  virtual ~AutoPrimPtr() { release_held(); }

  void reset(T *ptr = nullptr) {
    if (ptr != _primitive_ptr) {
      release_held();
      _primitive_ptr = ptr;
    }
  }
  AutoPrimPtr &operator=(T *ptr) {
    reset(ptr);
    return *this;
  }
  T *get() const { return _primitive_ptr; }
  T *operator->() const { return _primitive_ptr; }
  T &operator*() const { return *_primitive_ptr; }

private:
  void release_held() {
    if (_primitive_ptr != nullptr) {
      _primitive_ptr->remove_from_parents();
      _primitive_ptr->set_destroyable();
    }
  }

  T *_primitive_ptr = nullptr;
};

} // namespace kiv::zark
