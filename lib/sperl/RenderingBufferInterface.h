#pragma once

#include "sperl/Coord2D.h"

#include <cstdint>

namespace sperl {

// A rectangle of 32-bit pixels, rows top to bottom, row length = width,
// bytes per pixel: blue, green, red, fourth byte. Redraw carries one.
class RenderingBufferInterface {
public:
  explicit RenderingBufferInterface(const Coord2D &size) : _size(size) {}
  virtual ~RenderingBufferInterface() = default;
  RenderingBufferInterface(const RenderingBufferInterface &) = delete;
  RenderingBufferInterface &operator=(const RenderingBufferInterface &) = delete;

  const Coord2D &get_size() const { return _size; }
  // Pixel (0, 0).
  virtual std::uint8_t *get_data_ptr() = 0;
  // Copies the top-left size pixels to dest of the surface the buffer is
  // bound to.
  virtual void blit(const Coord2D &dest, const Coord2D &size) = 0;

private:
  const Coord2D _size;
};

} // namespace sperl
