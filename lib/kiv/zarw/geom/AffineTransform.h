#pragma once

// A 2-D affine map F built up by translations, scalings and rotations, with
// hints that let the common cases (pure translation, axis-aligned scaling,
// quarter turns) map without multiplications or divisions.
//
// The six coefficients form a matrix M: x' = a x + b y + tx,
// y' = c x + d y + ty. In forward storage M is F; in backward storage M is
// F's inverse. apply always maps by F and apply_inverse by F^-1; the storage
// only decides which of the two is a multiplication by M and which solves M.
// Events keep backward storage, drawing states forward storage.
//
// A set hint always holds; a clear one only costs speed:
//   identity              F is the identity
//   translation           the linear part is the identity
//   scaling-translation   b = c = 0
//   perpendicular         a = d = 0
//
// A singular map solves to infinities or NaNs, never a trap. Plain value:
// one thread at a time.

#include "kiv/zarw/geom/Point.h"
#include "kiv/zarw/geom/Quad.h"
#include "kiv/zarw/geom/Rect.h"
#include "kiv/zarw/geom/Size.h"

namespace kiv::zarw {

class AffineTransform {
public:
  enum class Storage {
    forward,  // M is F
    backward, // M is F^-1
  };
  // Whether a mapped point or size is rounded to whole pixels.
  enum class Snap { no, yes };

  // The identity in the given storage.
  explicit AffineTransform(Storage storage);
  AffineTransform(const AffineTransform &) = default;
  AffineTransform &operator=(const AffineTransform &) = default;
  virtual ~AffineTransform() = default;

  // Back to the identity; the storage stays.
  void reset();

  // F' = F o T(dx, dy): the translation applies first, in F's local
  // coordinates.
  void translate(float dx, float dy);
  // The same, after saving the current tx and ty for override_translate.
  void translate(float &saved_tx, float &saved_ty, float dx, float dy);
  // Puts back a translation saved by the form above; no hint changes, so
  // only for values taken from this very transform.
  void override_translate(float tx, float ty);
  // F' = F o S(sx, sy).
  void scale(float sx, float sy);
  // F' = F o R, R turning +x toward +y (clockwise on screen) by the angle
  // in turns (1 is a full turn). Whole quarter turns are exact.
  void rotate(float turns);

  bool is_identity_hint() const { return _identity_hint_flag; }
  bool is_translation_hint() const { return _translation_hint_flag; }
  bool is_scaling_translation_hint() const { return _scaling_translation_hint_flag; }
  bool is_perpendicular_hint() const { return _perpendicular_hint_flag; }

  // The coefficients of M.
  float get_a() const { return _a; }
  float get_b() const { return _b; }
  float get_c() const { return _c; }
  float get_d() const { return _d; }
  float get_tx() const { return _tx; }
  float get_ty() const { return _ty; }

  // Map by F, in place. Sizes are vectors (no translation).
  void apply(Point &p, Snap snap) const {
    if (_identity_hint_flag) {
      return;
    }
    if (_backward_flag) {
      backward_step(p);
    } else {
      forward_step(p);
    }
    if (snap == Snap::yes) {
      p.nearest_integral();
    }
  }
  void apply(Size &s, Snap snap) const;
  void apply(Quad &q, Snap snap) const;
  // The bounding box of the mapped rectangle; never rounded.
  void apply(Rect &r, Snap snap) const;

  // Map by F^-1, in place.
  void apply_inverse(Point &p, Snap snap) const {
    if (_identity_hint_flag) {
      return;
    }
    if (_backward_flag) {
      forward_step(p);
    } else {
      backward_step(p);
    }
    if (snap == Snap::yes) {
      p.nearest_integral();
    }
  }
  void apply_inverse(Size &s, Snap snap) const;
  void apply_inverse(Quad &q, Snap snap) const;
  // The bounding box of the mapped corners, rounded as asked.
  void apply_inverse(Rect &r, Snap snap) const;

private:
  // p = M p.
  void forward_step(Point &p) const {
    const float x = p._x;
    const float y = p._y;
    if (_translation_hint_flag) {
      p._x = x + _tx;
      p._y = y + _ty;
    } else if (_scaling_translation_hint_flag) {
      p._x = _a * x + _tx;
      p._y = _d * y + _ty;
    } else if (_perpendicular_hint_flag) {
      p._x = _b * y + _tx;
      p._y = _c * x + _ty;
    } else {
      p._x = _a * x + _b * y + _tx;
      p._y = _c * x + _d * y + _ty;
    }
  }
  // p = M^-1 p.
  void backward_step(Point &p) const {
    const float x = p._x - _tx;
    const float y = p._y - _ty;
    if (_translation_hint_flag) {
      p._x = x;
      p._y = y;
    } else if (_scaling_translation_hint_flag) {
      p._x = x / _a;
      p._y = y / _d;
    } else if (_perpendicular_hint_flag) {
      p._x = y / _c;
      p._y = x / _b;
    } else {
      const float i = 1.0f / (_b * _c - _d * _a);
      p._x = (y * _b - x * _d) * i;
      p._y = (x * _c - y * _a) * i;
    }
  }
  void forward_step(Size &s) const;
  void backward_step(Size &s) const;

  bool _backward_flag;
  bool _identity_hint_flag = true;
  bool _translation_hint_flag = true;
  bool _scaling_translation_hint_flag = true;
  bool _perpendicular_hint_flag = false;
  float _a = 1.0f;
  float _b = 0.0f;
  float _c = 0.0f;
  float _d = 1.0f;
  float _tx = 0.0f;
  float _ty = 0.0f;
};

} // namespace kiv::zarw
