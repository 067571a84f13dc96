#include "sperl/FrameArray.h"

#include <algorithm>

namespace sperl {

FrameArray::FrameArray(int n, int min_size) : _min_size(std::max(min_size, 1)) { resize(n); }

void FrameArray::resize(int n) { _frame_arr.resize(static_cast<std::size_t>(std::max(n, _min_size))); }

void FrameArray::set(int index, const Picture &pic) {
  if (index >= 0 && index < size()) {
    Frame &frame = _frame_arr[static_cast<std::size_t>(index)];
    frame._pic = pic;
    frame._present_flag = true;
  }
}

void FrameArray::remove(int index) {
  if (index >= 0 && index < size()) {
    _frame_arr[static_cast<std::size_t>(index)] = Frame();
  }
}

const FrameArray::Frame &FrameArray::use(int index) const {
  return _frame_arr[static_cast<std::size_t>(std::clamp(index, 0, size() - 1))];
}

} // namespace sperl
