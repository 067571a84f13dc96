#include "kiv/zarn/render/Surface.h"

namespace kiv::zarn {

bool D3DMATRIX::operator==(const D3DMATRIX &other) const {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      if (m[r][c] != other.m[r][c]) {
        return false;
      }
    }
  }
  return true;
}

Surface::Surface(unsigned int width, unsigned int height, D3DPOOL pool)
    : _width(width), _height(height), _pool(pool), _pixels(static_cast<size_t>(width) * height, 0u) {}

HRESULT Texture::lock_rect(unsigned int level, D3DLOCKED_RECT &locked) {
  if (level != 0) {
    return D3DERR_INVALIDCALL;
  }
  locked.Pitch = static_cast<int>(_surface.get_pitch());
  locked.pBits = _surface.data();
  return D3D_OK;
}

HRESULT Texture::unlock_rect(unsigned int level) { return level == 0 ? D3D_OK : D3DERR_INVALIDCALL; }

} // namespace kiv::zarn
