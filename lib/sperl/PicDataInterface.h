#pragma once

#include "sperl/Coord2D.h"
#include "sperl/Rect.h"

#include <cstdint>

namespace sperl {

class RenderingBufferInterface;

// A pixel or palette entry: blue, green, red, fourth byte (alpha).
struct AlphaRGB {
  std::uint8_t _b;
  std::uint8_t _g;
  std::uint8_t _r;
  std::uint8_t _a;
};

// Sums of pixels, for averaging pictures.
struct AlphaRGBInt {
  std::int32_t _a;
  std::int32_t _r;
  std::int32_t _g;
  std::int32_t _b;
};

// Skin picture data read in place from an APIC resource. Drawing operations
// get R, the buffer's area in picture pixels (buffer pixel (0, 0) is R's
// up-left corner), and S, the source clipper; everything outside S, the
// picture or the buffer is clipped. No allocation while drawing. The
// rounding mode must be to nearest (the window sees to it). GUI thread.
class PicDataInterface {
public:
  explicit PicDataInterface(const Coord2D &size) : _size(size) {}
  virtual ~PicDataInterface() = default;
  PicDataInterface(const PicDataInterface &) = delete;
  PicDataInterface &operator=(const PicDataInterface &) = delete;

  const Coord2D &get_size() const { return _size; }

  virtual int blit(const Rect &r, RenderingBufferInterface &buf, const Rect &s) = 0;
  virtual int multiply(const Rect &r, RenderingBufferInterface &buf, const Rect &s) = 0;
  virtual int add(const Rect &r, RenderingBufferInterface &buf, const Rect &s) = 0;
  // Angle in radians; (x, y): picture coordinates of buffer pixel (0, 0).
  // The opaque kinds draw nothing.
  virtual int blit_rotate(float x, float y, const Coord2D &size, float angle, RenderingBufferInterface &buf,
                          const Rect &s) = 0;
  virtual int blit_rotate_alpha(float x, float y, const Coord2D &size, float angle, RenderingBufferInterface &buf,
                                const Rect &s, float alpha) = 0;
  // Whole-picture operations, one element per pixel; other must be of the
  // same kind and size, else nothing is written.
  virtual void interpolate(AlphaRGB *out_ptr, const PicDataInterface &other, float t) const = 0;
  virtual void accumulate(AlphaRGBInt *sum_ptr) const = 0;
  virtual void copy(AlphaRGB *out_ptr) const = 0;

  // At whole positions these are the integer operations.
  int blit_subpix(float x, float y, const Coord2D &size, RenderingBufferInterface &buf, const Rect &s);
  int multiply_subpix(float x, float y, const Coord2D &size, RenderingBufferInterface &buf, const Rect &s);
  int add_subpix(float x, float y, const Coord2D &size, RenderingBufferInterface &buf, const Rect &s);
  int blit_subpix_alpha(float x, float y, const Coord2D &size, RenderingBufferInterface &buf, const Rect &s,
                        float alpha) {
    return do_blit_subpix_alpha(x, y, size, buf, s, alpha);
  }

protected:
  virtual int do_blit_subpix(float x, float y, const Coord2D &size, RenderingBufferInterface &buf,
                             const Rect &s) = 0;
  virtual int do_add_subpix(float x, float y, const Coord2D &size, RenderingBufferInterface &buf,
                            const Rect &s) = 0;
  virtual int do_multiply_subpix(float x, float y, const Coord2D &size, RenderingBufferInterface &buf,
                                 const Rect &s) = 0;
  virtual int do_blit_subpix_alpha(float x, float y, const Coord2D &size, RenderingBufferInterface &buf,
                                   const Rect &s, float alpha) = 0;

private:
  const Coord2D _size;
};

} // namespace sperl
