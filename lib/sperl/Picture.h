#pragma once

#include "sperl/BoundingBox.h"
#include "sperl/Coord2D.h"
#include "sperl/Rect.h"

namespace sperl {

class PicDataInterface;
class RenderingBufferInterface;

// A light handle on picture data, copied by value: the data (not owned),
// the hot spot (the picture pixel on the owner's origin) and the source
// clipper (the part that may be drawn). Drawing rectangles are in owner
// coordinates. An empty picture must not be drawn (test has_data).
class Picture : public BoundingBoxDefaultChecker {
public:
  Picture() : BoundingBoxDefaultChecker(Rect()) {}
  ~Picture() override = default;
  Picture(const Picture &) = default;
  Picture &operator=(const Picture &) = default;

  // Hot spot (0, 0), clipper the whole picture.
  void set_data(PicDataInterface &data);
  bool has_data() const { return _data_ptr != nullptr; }
  PicDataInterface *get_data() const { return _data_ptr; }
  void remove_data();
  void set_hot(const Coord2D &hot);
  const Coord2D &get_hot() const { return _hot; }
  // Clamped to the picture; a negative width or height gives (0, 0, 0, 0).
  void set_src_clipper(const Rect &clipper);
  const Rect &get_src_clipper() const { return _src_clipper; }
  // The hit box (get_box) is (-hot x, -hot y, width - hot x,
  // height - hot y).

  // p inside the box and, moved by the hot spot, inside the clipper.
  bool check_point(const Coord2D &p) const override;

  void blit(const Rect &r, RenderingBufferInterface &buf) const;
  void multiply(const Rect &r, RenderingBufferInterface &buf) const;
  void add(const Rect &r, RenderingBufferInterface &buf) const;
  void blit_alpha(const Rect &r, RenderingBufferInterface &buf, float alpha) const;
  void blit_subpix(float x, float y, const Coord2D &size, RenderingBufferInterface &buf) const;
  void multiply_subpix(float x, float y, const Coord2D &size, RenderingBufferInterface &buf) const;
  void add_subpix(float x, float y, const Coord2D &size, RenderingBufferInterface &buf) const;
  void blit_subpix_alpha(float x, float y, const Coord2D &size, RenderingBufferInterface &buf, float alpha) const;
  // Radians; tiny angles draw as blit_subpix.
  void blit_rotate(float x, float y, const Coord2D &size, float angle, RenderingBufferInterface &buf) const;
  void blit_rotate_alpha(float x, float y, const Coord2D &size, float angle, RenderingBufferInterface &buf,
                         float alpha) const;

  // Opacity picks the primitive: below 1/256 nothing, from 255/256 opaque,
  // else blended. Always 0.
  static constexpr float ALPHA_MIN = 1.f / 256.f;
  static constexpr float ALPHA_MAX = 255.f / 256.f;
  int blit_auto(const Rect &zone, RenderingBufferInterface &buf, float alpha) const;
  int blit_subpix_auto(float x, float y, const Coord2D &size, RenderingBufferInterface &buf, float alpha) const;
  // An angle of exactly 0 takes the sub-pixel primitives.
  int blit_rotate_auto(float x, float y, const Coord2D &size, float angle, RenderingBufferInterface &buf,
                       float alpha) const;

private:
  Rect shifted(const Rect &r) const;
  void update_box();

  PicDataInterface *_data_ptr = nullptr;
  Coord2D _hot;
  Rect _src_clipper;
};

} // namespace sperl
