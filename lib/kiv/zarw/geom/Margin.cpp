#include "kiv/zarw/geom/Margin.h"

#include <cmath>

namespace kiv::zarw {

bool Margin::operator<(const Margin &other) const {
  if (_left != other._left) {
    return _left < other._left;
  }
  if (_top != other._top) {
    return _top < other._top;
  }
  if (_right != other._right) {
    return _right < other._right;
  }
  return _bottom < other._bottom;
}

void Margin::round() {
  _left = std::floor(_left + 0.5f);
  _top = std::floor(_top + 0.5f);
  _right = std::floor(_right + 0.5f);
  _bottom = std::floor(_bottom + 0.5f);
}

void Margin::integral() {
  _left = std::floor(_left);
  _top = std::floor(_top);
  _right = std::ceil(_right);
  _bottom = std::ceil(_bottom);
}

Margin integral(Margin m) {
  m.integral();
  return m;
}

} // namespace kiv::zarw
