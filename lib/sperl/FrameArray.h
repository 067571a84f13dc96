#pragma once

#include "sperl/Picture.h"

#include <vector>

namespace sperl {

// The frames of a multi-picture control: each a picture and whether it was
// set. Indices computed from values are clamped to the array, so a frame
// count the pictures do not match never reads past it.
class FrameArray {
public:
  class Frame {
  public:
    Picture _pic;
    bool _present_flag = false;
  };

  // min_size: the fewest frames the control can work with (at least 1).
  FrameArray(int n, int min_size);

  // Keeps the first frames; new ones empty. Below the minimum, the minimum.
  void resize(int n);
  int size() const { return static_cast<int>(_frame_arr.size()); }
  // Out-of-range indices change nothing.
  void set(int index, const Picture &pic);
  void remove(int index);
  // Clamped index.
  const Frame &use(int index) const;
  bool is_present(int index) const { return use(index)._present_flag; }

private:
  std::vector<Frame> _frame_arr;
  int _min_size;
};

} // namespace sperl
