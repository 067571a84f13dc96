#pragma once

#include "sperl/Coord2D.h"
#include "sperl/Rect.h"

namespace sperl {

class BoundingBoxDefaultChecker;

// A shape test that replaces the box of a default checker.
class BoundingBoxCustomChecker {
public:
  virtual ~BoundingBoxCustomChecker() = default;
  virtual bool check_point(const Coord2D &p) const = 0;
  void set_def(BoundingBoxDefaultChecker &def) { _def_ptr = &def; }
  BoundingBoxDefaultChecker *get_def() const { return _def_ptr; }

private:
  BoundingBoxDefaultChecker *_def_ptr = nullptr;
};

// A hit box in the owner's local coordinates; right and down exclusive.
class BoundingBoxDefaultChecker {
public:
  // Contains nothing.
  BoundingBoxDefaultChecker() = default;
  explicit BoundingBoxDefaultChecker(const Coord2D &size) : _box(0, 0, size._x, size._y) {}
  explicit BoundingBoxDefaultChecker(const Rect &box) : _box(box) {}
  BoundingBoxDefaultChecker(const BoundingBoxDefaultChecker &) = default;
  BoundingBoxDefaultChecker &operator=(const BoundingBoxDefaultChecker &) = default;
  virtual ~BoundingBoxDefaultChecker() = default;

  const Rect &get_box() const { return _box; }
  void set_box(const Rect &box) { _box = box; }
  // Not owned; it must outlive this checker.
  void set_custom_checker(BoundingBoxCustomChecker &checker) {
    _custom_ptr = &checker;
    checker.set_def(*this);
  }

  virtual bool check_point(const Coord2D &p) const {
    if (_custom_ptr != nullptr) {
      return _custom_ptr->check_point(p);
    }
    return _box._left <= p._x && p._x < _box._right && _box._up <= p._y && p._y < _box._down;
  }

private:
  static constexpr std::int32_t UNSET = -2147483647 - 1;

  Rect _box{UNSET, UNSET, UNSET, UNSET};
  BoundingBoxCustomChecker *_custom_ptr = nullptr;
};

} // namespace sperl
