#pragma once

#include "kiv/zarn/render/D3d.h"

#include <cstdint>
#include <vector>

namespace kiv::zarn {

// Pixels laid out as an X11 TrueColor ZPixmap: 0xAARRGGBB words, rows one
// after another, premultiplied. Sizes are fixed at construction.
class Surface {
public:
  Surface(unsigned int width, unsigned int height, D3DPOOL pool);
  Surface(const Surface &) = delete;
  Surface &operator=(const Surface &) = delete;
  virtual ~Surface() = default;

  unsigned int get_width() const { return _width; }
  unsigned int get_height() const { return _height; }
  D3DPOOL get_pool() const { return _pool; }
  // Bytes from one row to the next.
  unsigned int get_pitch() const { return _width * 4; }
  uint32_t *data() { return _pixels.data(); }
  const uint32_t *data() const { return _pixels.data(); }
  uint32_t &at(unsigned int x, unsigned int y) { return _pixels[static_cast<size_t>(y) * _width + x]; }
  uint32_t at(unsigned int x, unsigned int y) const { return _pixels[static_cast<size_t>(y) * _width + x]; }

private:
  unsigned int _width;
  unsigned int _height;
  D3DPOOL _pool;
  std::vector<uint32_t> _pixels;
};

struct D3DLOCKED_RECT {
  int Pitch = 0;
  void *pBits = nullptr;
};

// One-level texture: its level 0 is a surface of the texture's size.
class Texture {
public:
  Texture(unsigned int width, unsigned int height, uint32_t usage, D3DPOOL pool)
      : _usage(usage), _surface(width, height, pool) {}
  Texture(const Texture &) = delete;
  Texture &operator=(const Texture &) = delete;
  virtual ~Texture() = default;

  uint32_t get_usage() const { return _usage; }
  D3DPOOL get_pool() const { return _surface.get_pool(); }
  unsigned int get_width() const { return _surface.get_width(); }
  unsigned int get_height() const { return _surface.get_height(); }
  // Only level 0 exists; other levels answer null.
  Surface *get_surface_level(unsigned int level) { return level == 0 ? &_surface : nullptr; }
  HRESULT lock_rect(unsigned int level, D3DLOCKED_RECT &locked);
  HRESULT unlock_rect(unsigned int level);

private:
  uint32_t _usage;
  Surface _surface;
};

} // namespace kiv::zarn
