#include "kiv/zarw/geom/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace kiv::zarw {

AffineTransform::AffineTransform(Storage storage) : _backward_flag(storage == Storage::backward) {}

void AffineTransform::reset() {
  *this = AffineTransform(_backward_flag ? Storage::backward : Storage::forward);
}

void AffineTransform::translate(float dx, float dy) {
  _identity_hint_flag = false;
  if (_backward_flag) {
    _tx -= dx;
    _ty -= dy;
  } else if (_translation_hint_flag) {
    _tx += dx;
    _ty += dy;
  } else if (_scaling_translation_hint_flag) {
    _tx += _a * dx;
    _ty += _d * dy;
  } else if (_perpendicular_hint_flag) {
    _tx += _b * dy;
    _ty += _c * dx;
  } else {
    _tx += _a * dx + _b * dy;
    _ty += _c * dx + _d * dy;
  }
}

void AffineTransform::translate(float &saved_tx, float &saved_ty, float dx, float dy) {
  saved_tx = _tx;
  saved_ty = _ty;
  translate(dx, dy);
}

void AffineTransform::override_translate(float tx, float ty) {
  _tx = tx;
  _ty = ty;
}

void AffineTransform::scale(float sx, float sy) {
  _identity_hint_flag = false;
  _translation_hint_flag = false;
  if (_backward_flag) {
    const float u = 1.0f / sx;
    const float v = 1.0f / sy;
    _a *= u;
    _b *= u;
    _tx *= u;
    _c *= v;
    _d *= v;
    _ty *= v;
  } else {
    _a *= sx;
    _c *= sx;
    _b *= sy;
    _d *= sy;
  }
}

void AffineTransform::rotate(float turns) {
  const float q = 4.0f * turns;
  // From 2^25 on every float is a multiple of 4: whole turns. Non-finite
  // angles take the general path (and give NaNs), never an int conversion.
  bool is_quarter = false;
  int k = 0;
  if (std::isfinite(q)) {
    if (std::fabs(q) >= 33554432.0f) {
      is_quarter = true;
    } else {
      const int n = static_cast<int>(q);
      if (static_cast<float>(n) == q) {
        is_quarter = true;
        k = n & 3;
      }
    }
  }

  if (is_quarter) {
    if (k == 0) {
      return;
    }
    _identity_hint_flag = false;
    if (k == 2) {
      if (_translation_hint_flag) {
        _translation_hint_flag = false;
        _scaling_translation_hint_flag = true;
      } else if (_scaling_translation_hint_flag && _a == -1.0f && _d == -1.0f) {
        _translation_hint_flag = true;
      }
      _a = -_a;
      _b = -_b;
      _c = -_c;
      _d = -_d;
      if (_backward_flag) {
        _tx = -_tx;
        _ty = -_ty;
      }
      return;
    }
    if (_translation_hint_flag || _scaling_translation_hint_flag) {
      _perpendicular_hint_flag = true;
      _translation_hint_flag = false;
      _scaling_translation_hint_flag = false;
    } else if (_perpendicular_hint_flag) {
      _perpendicular_hint_flag = false;
      _scaling_translation_hint_flag = true;
    }
    // Forward: M R, R the quarter turn (or its inverse for three quarters),
    // which swaps the columns and negates one. Backward: R^-1 M, which swaps
    // the rows and negates one.
    const float sign = (k == 1) ? 1.0f : -1.0f;
    if (!_backward_flag) {
      const float a = _a;
      const float c = _c;
      _a = sign * _b;
      _b = -sign * a;
      _c = sign * _d;
      _d = -sign * c;
    } else {
      const float a = _a;
      const float b = _b;
      const float tx = _tx;
      _a = sign * _c;
      _b = sign * _d;
      _tx = sign * _ty;
      _c = -sign * a;
      _d = -sign * b;
      _ty = -sign * tx;
    }
    return;
  }

  const float r = 2.0f * 3.1415927f * turns;
  const float co = static_cast<float>(std::cos(double(r)));
  const float si = static_cast<float>(std::sin(double(r)));
  _identity_hint_flag = false;
  _translation_hint_flag = false;
  _scaling_translation_hint_flag = false;
  _perpendicular_hint_flag = false;
  const float a = _a;
  const float b = _b;
  const float c = _c;
  const float d = _d;
  if (!_backward_flag) {
    _a = a * co + b * si;
    _b = b * co - a * si;
    _c = c * co + d * si;
    _d = d * co - c * si;
  } else {
    const float tx = _tx;
    const float ty = _ty;
    _a = a * co + c * si;
    _c = c * co - a * si;
    _b = b * co + d * si;
    _d = d * co - b * si;
    _tx = tx * co + ty * si;
    _ty = ty * co - tx * si;
  }
}

void AffineTransform::forward_step(Size &s) const {
  const float w = s._width;
  const float h = s._height;
  if (_scaling_translation_hint_flag) {
    s._width = _a * w;
    s._height = _d * h;
  } else if (_perpendicular_hint_flag) {
    s._width = _b * h;
    s._height = _c * w;
  } else {
    s._width = _a * w + _b * h;
    s._height = _c * w + _d * h;
  }
}

void AffineTransform::backward_step(Size &s) const {
  const float w = s._width;
  const float h = s._height;
  if (_scaling_translation_hint_flag) {
    s._width = w / _a;
    s._height = h / _d;
  } else if (_perpendicular_hint_flag) {
    s._width = h / _c;
    s._height = w / _b;
  } else {
    const float i = 1.0f / (_b * _c - _d * _a);
    s._width = (h * _b - w * _d) * i;
    s._height = (w * _c - h * _a) * i;
  }
}

void AffineTransform::apply(Size &s, Snap snap) const {
  if (_translation_hint_flag) {
    return;
  }
  if (_backward_flag) {
    backward_step(s);
  } else {
    forward_step(s);
  }
  if (snap == Snap::yes) {
    s.nearest_integral();
  }
}

void AffineTransform::apply_inverse(Size &s, Snap snap) const {
  if (_translation_hint_flag) {
    return;
  }
  if (_backward_flag) {
    forward_step(s);
  } else {
    backward_step(s);
  }
  if (snap == Snap::yes) {
    s.nearest_integral();
  }
}

void AffineTransform::apply(Quad &q, Snap snap) const {
  if (_identity_hint_flag) {
    return;
  }
  Point pt_arr[4] = {q[0], q[1], q[2], q[3]};
  for (Point &p : pt_arr) {
    apply(p, snap);
  }
  q.set(pt_arr[0], pt_arr[1], pt_arr[2], pt_arr[3]);
}

void AffineTransform::apply_inverse(Quad &q, Snap snap) const {
  if (_identity_hint_flag) {
    return;
  }
  Point pt_arr[4] = {q[0], q[1], q[2], q[3]};
  for (Point &p : pt_arr) {
    apply_inverse(p, snap);
  }
  q.set(pt_arr[0], pt_arr[1], pt_arr[2], pt_arr[3]);
}

void AffineTransform::apply(Rect &r, Snap) const {
  Point origin = r._origin;
  Size u(r._size._width, 0.0f);
  Size v(0.0f, r._size._height);
  apply(origin, Snap::no);
  apply(u, Snap::no);
  apply(v, Snap::no);
  const Point corner_arr[4] = {origin, origin + u, origin + v, origin + u + v};
  float min_x = corner_arr[0]._x;
  float min_y = corner_arr[0]._y;
  float max_x = min_x;
  float max_y = min_y;
  for (const Point &p : corner_arr) {
    min_x = std::min(min_x, p._x);
    min_y = std::min(min_y, p._y);
    max_x = std::max(max_x, p._x);
    max_y = std::max(max_y, p._y);
  }
  r = Rect(min_x, min_y, max_x - min_x, max_y - min_y);
}

void AffineTransform::apply_inverse(Rect &r, Snap snap) const {
  Quad q(r);
  apply_inverse(q, snap);
  q.get_bounding_box(r);
}

} // namespace kiv::zarw
