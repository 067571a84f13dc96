#include "sperl/Picture.h"

#include "sperl/PicDataInterface.h"

#include <algorithm>
#include <cmath>

namespace sperl {

void Picture::set_data(PicDataInterface &data) {
  _data_ptr = &data;
  _hot = Coord2D();
  _src_clipper = Rect(0, 0, data.get_size()._x, data.get_size()._y);
  update_box();
}

void Picture::remove_data() {
  _data_ptr = nullptr;
  _src_clipper = Rect();
  update_box();
}

void Picture::set_hot(const Coord2D &hot) {
  _hot = hot;
  update_box();
}

void Picture::set_src_clipper(const Rect &clipper) {
  const Coord2D size = _data_ptr != nullptr ? _data_ptr->get_size() : Coord2D();
  Rect r(std::max(clipper._left, 0), std::max(clipper._up, 0), std::min(clipper._right, size._x),
         std::min(clipper._down, size._y));
  if (r._right - r._left < 0 || r._down - r._up < 0) {
    r = Rect();
  }
  _src_clipper = r;
}

void Picture::update_box() {
  const Coord2D size = _data_ptr != nullptr ? _data_ptr->get_size() : Coord2D();
  set_box(Rect(-_hot._x, -_hot._y, size._x - _hot._x, size._y - _hot._y));
}

bool Picture::check_point(const Coord2D &p) const {
  const int sx = p._x + _hot._x;
  const int sy = p._y + _hot._y;
  const Rect &box = get_box();
  return p._x >= box._left && p._x < box._right && p._y >= box._up && p._y < box._down &&
         sx >= _src_clipper._left && sx < _src_clipper._right && sy >= _src_clipper._up && sy < _src_clipper._down;
}

Rect Picture::shifted(const Rect &r) const {
  return Rect(r._left + _hot._x, r._up + _hot._y, r._right + _hot._x, r._down + _hot._y);
}

void Picture::blit(const Rect &r, RenderingBufferInterface &buf) const {
  if (_data_ptr != nullptr) {
    _data_ptr->blit(shifted(r), buf, _src_clipper);
  }
}

void Picture::multiply(const Rect &r, RenderingBufferInterface &buf) const {
  if (_data_ptr != nullptr) {
    _data_ptr->multiply(shifted(r), buf, _src_clipper);
  }
}

void Picture::add(const Rect &r, RenderingBufferInterface &buf) const {
  if (_data_ptr != nullptr) {
    _data_ptr->add(shifted(r), buf, _src_clipper);
  }
}

void Picture::blit_alpha(const Rect &r, RenderingBufferInterface &buf, float alpha) const {
  if (_data_ptr != nullptr) {
    _data_ptr->blit_subpix_alpha(static_cast<float>(r._left + _hot._x), static_cast<float>(r._up + _hot._y),
                                 Coord2D(r._right - r._left, r._down - r._up), buf, _src_clipper, alpha);
  }
}

void Picture::blit_subpix(float x, float y, const Coord2D &size, RenderingBufferInterface &buf) const {
  if (_data_ptr != nullptr) {
    _data_ptr->blit_subpix(x + _hot._x, y + _hot._y, size, buf, _src_clipper);
  }
}

void Picture::multiply_subpix(float x, float y, const Coord2D &size, RenderingBufferInterface &buf) const {
  if (_data_ptr != nullptr) {
    _data_ptr->multiply_subpix(x + _hot._x, y + _hot._y, size, buf, _src_clipper);
  }
}

void Picture::add_subpix(float x, float y, const Coord2D &size, RenderingBufferInterface &buf) const {
  if (_data_ptr != nullptr) {
    _data_ptr->add_subpix(x + _hot._x, y + _hot._y, size, buf, _src_clipper);
  }
}

void Picture::blit_subpix_alpha(float x, float y, const Coord2D &size, RenderingBufferInterface &buf,
                                float alpha) const {
  if (_data_ptr != nullptr) {
    _data_ptr->blit_subpix_alpha(x + _hot._x, y + _hot._y, size, buf, _src_clipper, alpha);
  }
}

void Picture::blit_rotate(float x, float y, const Coord2D &size, float angle, RenderingBufferInterface &buf) const {
  if (_data_ptr == nullptr) {
    return;
  }
  if (std::fabs(angle) < 1e-9f) {
    blit_subpix(x, y, size, buf);
    return;
  }
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  _data_ptr->blit_rotate(x * c - y * s + _hot._x, x * s + y * c + _hot._y, size, angle, buf, _src_clipper);
}

void Picture::blit_rotate_alpha(float x, float y, const Coord2D &size, float angle, RenderingBufferInterface &buf,
                                float alpha) const {
  if (_data_ptr == nullptr) {
    return;
  }
  if (std::fabs(angle) < 1e-9f) {
    blit_subpix_alpha(x, y, size, buf, alpha);
    return;
  }
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  _data_ptr->blit_rotate_alpha(x * c - y * s + _hot._x, x * s + y * c + _hot._y, size, angle, buf, _src_clipper,
                               alpha);
}

} // namespace sperl

namespace sperl {

int Picture::blit_auto(const Rect &zone, RenderingBufferInterface &buf, float alpha) const {
  if (!(alpha >= ALPHA_MIN)) {
    return 0;
  }
  if (alpha >= ALPHA_MAX) {
    blit(zone, buf);
  } else {
    blit_alpha(zone, buf, alpha);
  }
  return 0;
}

int Picture::blit_subpix_auto(float x, float y, const Coord2D &size, RenderingBufferInterface &buf,
                              float alpha) const {
  if (!(alpha >= ALPHA_MIN)) {
    return 0;
  }
  if (alpha >= ALPHA_MAX) {
    blit_subpix(x, y, size, buf);
  } else {
    blit_subpix_alpha(x, y, size, buf, alpha);
  }
  return 0;
}

int Picture::blit_rotate_auto(float x, float y, const Coord2D &size, float angle, RenderingBufferInterface &buf,
                              float alpha) const {
  if (angle == 0.f) {
    return blit_subpix_auto(x, y, size, buf, alpha);
  }
  if (!(alpha >= ALPHA_MIN)) {
    return 0;
  }
  if (alpha >= ALPHA_MAX) {
    blit_rotate(x, y, size, angle, buf);
  } else {
    blit_rotate_alpha(x, y, size, angle, buf, alpha);
  }
  return 0;
}

} // namespace sperl
