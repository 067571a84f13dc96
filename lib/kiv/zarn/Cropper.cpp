#include "kiv/zarn/Cropper.h"

#include <algorithm>
#include <cstring>

namespace kiv::zarn {

void Cropper::set(int x, int y, int width, int height) {
  _x = x;
  _y = y;
  _width = std::max(width, 0);
  _height = std::max(height, 0);
}

void Cropper::process(Bitmap &dst, const Bitmap &src) const {
  dst.resize(static_cast<unsigned int>(_width), static_cast<unsigned int>(_height));
  if (src.data() == nullptr) {
    return;
  }
  const long long sw = src.get_width();
  const long long sh = src.get_height();
  const long long row0 = std::max<long long>(0, -static_cast<long long>(_y));
  const long long row1 = std::min<long long>(_height, sh - _y);
  const long long col0 = std::max<long long>(0, -static_cast<long long>(_x));
  const long long col1 = std::min<long long>(_width, sw - _x);
  if (col0 >= col1) {
    return;
  }
  for (long long j = row0; j < row1; ++j) {
    std::memcpy(static_cast<void *>(&dst(static_cast<unsigned int>(col0), static_cast<unsigned int>(j))),
                &src(static_cast<unsigned int>(col0 + _x), static_cast<unsigned int>(j + _y)),
                size_t(col1 - col0) * sizeof(PixArgbLE));
  }
}

} // namespace kiv::zarn
