#pragma once

// Shared set-up of the render tests: a process render system chosen by the
// test, and states that draw everywhere.

#include "kiv/zarn/Direct3d.h"
#include "kiv/zarn/DirectXEngine.h"
#include "kiv/zarn/GraphicState.h"
#include "kiv/zarn/render/RecordingDevice.h"
#include "kiv/zarn/render/SoftDevice.h"

#include <memory>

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

} // namespace kiv::zarn::test
