#pragma once

// The owning handle of a frame. Releasing it detaches the frame from all its
// parents and hands it to the FrameBin, which deletes it after the action.

#include "kiv/zarn/Frame.h"

namespace kiv::zarn {

template <class T>
class AutoFramePtr {
public:
  AutoFramePtr() = default;
  explicit AutoFramePtr(T *frame_ptr) : _frame_ptr(frame_ptr) {}
  virtual ~AutoFramePtr() { take_out(_frame_ptr); }
  AutoFramePtr(const AutoFramePtr &) = delete;
  AutoFramePtr &operator=(const AutoFramePtr &) = delete;

  T *get() const { return _frame_ptr; }
  T *operator->() const { return _frame_ptr; }
  T &operator*() const { return *_frame_ptr; }

  void reset(T *frame_ptr = nullptr) {
    if (frame_ptr == _frame_ptr) {
      return;
    }
    take_out(_frame_ptr);
    _frame_ptr = frame_ptr;
  }
  AutoFramePtr &operator=(T *frame_ptr) {
    reset(frame_ptr);
    return *this;
  }

  static void take_out(T *&frame_ptr) {
    if (frame_ptr != nullptr) {
      frame_ptr->remove_from_parents();
      frame_ptr->set_destroyable();
      frame_ptr = nullptr;
    }
  }

private:
  T *_frame_ptr = nullptr;
};

} // namespace kiv::zarn
