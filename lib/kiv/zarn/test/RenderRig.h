#pragma once

// Shared set-up of the render tests: a process render system chosen by the
// test, and states that draw everywhere.

#include "kiv/zarn/Bitmap.h"
#include "kiv/zarn/Direct3d.h"
#include "kiv/zarn/DirectXEngine.h"
#include "kiv/zarn/GraphicState.h"
#include "kiv/zarn/render/RecordingDevice.h"
#include "kiv/zarn/render/SoftDevice.h"

#include "kiv/zarn/Png.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace kiv::zarn::test {

// Soft caps, with the changes a test asks for.
inline D3DCAPS9 soft_caps() { return SoftDevice::make_caps(); }

inline D3DCAPS9 pow2_caps() {
  D3DCAPS9 caps = SoftDevice::make_caps();
  caps.TextureCaps |= D3DPTEXTURECAPS_POW2;
  caps.PrimitiveMiscCaps &= ~D3DPMISCCAPS_BLENDOP;
  return caps;
}

// Installs a recording system for the engines the test makes; the soft
// system comes back afterwards.
class RecordingRig {
public:
  explicit RecordingRig(const D3DCAPS9 &caps) {
    auto system = std::make_unique<RecordingSystem>(caps);
    _system = system.get();
    Direct3d::use_instance().create(std::move(system));
  }
  RecordingRig(const RecordingRig &) = delete;
  RecordingRig &operator=(const RecordingRig &) = delete;
  ~RecordingRig() { Direct3d::use_instance().create(); }

  RecordingSystem &system() { return *_system; }

private:
  RecordingSystem *_system;
};

inline GraphicState open_state(float tx = 0, float ty = 0) {
  GraphicState state;
  state._total_translation = kiv::zarw::Point(tx, ty);
  state._global_clip_rect = kiv::zarw::Rect(-10000, -10000, 20000, 20000);
  state._local_clip_rect = state._global_clip_rect;
  return state;
}

// The soft system for the test's engines, released afterwards.
class SoftRig {
public:
  SoftRig() { Direct3d::use_instance().create(); }
  SoftRig(const SoftRig &) = delete;
  SoftRig &operator=(const SoftRig &) = delete;
  ~SoftRig() { Direct3d::use_instance().release(); }
};

// Writes a straight-alpha bitmap as a PNG file.
inline bool write_png_file(const std::string &path, const Bitmap &bitmap) {
  Bitmap rgba = bitmap;
  for (unsigned int i = 0; i < rgba.size(); ++i) {
    std::swap(rgba[i]._r, rgba[i]._b);
  }
  std::vector<std::uint8_t> bytes;
  if (!PngWriter::write_png(bytes, rgba)) {
    return false;
  }
  std::FILE *file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

// A w × h bitmap of one straight colour.
inline Bitmap solid(unsigned int w, unsigned int h, const PixArgbLE &pixel) {
  Bitmap bitmap;
  bitmap.resize(w, h);
  for (unsigned int i = 0; i < bitmap.size(); ++i) {
    bitmap[i] = pixel;
  }
  return bitmap;
}

} // namespace kiv::zarn::test
