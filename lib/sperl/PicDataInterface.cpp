#include "sperl/PicDataInterface.h"

#include <cmath>

namespace sperl {

namespace {

// True when v is a whole number n (within |n| x 1e-9).
bool whole(float v, int &n) {
  const double nearest = std::nearbyint(static_cast<double>(v));
  if (std::fabs(static_cast<double>(v) - nearest) <= std::fabs(nearest) * 1e-9) {
    n = static_cast<int>(nearest);
    return true;
  }
  return false;
}

} // namespace

int PicDataInterface::blit_subpix(float x, float y, const Coord2D &size, RenderingBufferInterface &buf,
                                  const Rect &s) {
  int n = 0;
  int m = 0;
  if (whole(x, n) && whole(y, m)) {
    return blit(Rect(n, m, n + size._x, m + size._y), buf, s);
  }
  return do_blit_subpix(x, y, size, buf, s);
}

int PicDataInterface::multiply_subpix(float x, float y, const Coord2D &size, RenderingBufferInterface &buf,
                                      const Rect &s) {
  int n = 0;
  int m = 0;
  if (whole(x, n) && whole(y, m)) {
    return multiply(Rect(n, m, n + size._x, m + size._y), buf, s);
  }
  return do_multiply_subpix(x, y, size, buf, s);
}

int PicDataInterface::add_subpix(float x, float y, const Coord2D &size, RenderingBufferInterface &buf,
                                 const Rect &s) {
  int n = 0;
  int m = 0;
  if (whole(x, n) && whole(y, m)) {
    return add(Rect(n, m, n + size._x, m + size._y), buf, s);
  }
  return do_add_subpix(x, y, size, buf, s);
}

} // namespace sperl
