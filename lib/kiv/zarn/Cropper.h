#pragma once

#include "kiv/zarn/Bitmap.h"

namespace kiv::zarn {

// Cuts a rectangle out of a bitmap; parts of the rectangle outside the
// source come out transparent.
class Cropper {
public:
  virtual ~Cropper() = default;

  void set(int x, int y, int width, int height);
  void process(Bitmap &dst, const Bitmap &src) const;

private:
  int _x = 0;
  int _y = 0;
  int _width = 0;
  int _height = 0;
};

// Measures the runs of equal pixels along the first row and the first column
// of a bitmap: skin images mark sizes by alternating two colours there.
class MarkFinder {
public:
  virtual ~MarkFinder() = default;

  // Appends to the arrays; they are not emptied first.
  template <class Array>
  void process(Array &row_runs, Array &col_runs, const Bitmap &src) const {
    if (src.data() == nullptr || src.size() == 0) {
      return;
    }
    append_runs(row_runs, src, src.get_width(), 1);
    append_runs(col_runs, src, src.get_height(), src.get_width());
  }

private:
  template <class Array>
  static void append_runs(Array &runs, const Bitmap &src, unsigned int count, unsigned int stride) {
    unsigned int run = 1;
    for (unsigned int i = 1; i < count; ++i) {
      if (src[i * stride] != src[(i - 1) * stride]) {
        runs.push_back(run);
        run = 0;
      }
      ++run;
    }
    runs.push_back(run);
  }
};

} // namespace kiv::zarn
