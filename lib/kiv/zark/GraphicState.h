#pragma once

// One level of the display tree's drawing state: the local-to-device
// transform, with the local size of one device pixel cached.

#include "kiv/zarw/geom/AffineTransform.h"
#include "kiv/zarw/geom/Point.h"

namespace kiv::zark {

class GraphicState {
public:
  GraphicState() = default;
  GraphicState(const GraphicState &) = default;
  GraphicState &operator=(const GraphicState &) = default;
  virtual ~GraphicState() = default;

  void invalidate_inv_px() { _inv_norm2_need_update_flag = true; }
  // Local length of one device pixel along each local axis; infinite when a
  // scale factor is 0.
  kiv::zarw::Point get_inv_px();

  kiv::zarw::AffineTransform _affine_transform{kiv::zarw::AffineTransform::Storage::forward};
  bool _inv_norm2_need_update_flag = false;
  kiv::zarw::Point _inv_norm2{1, 1};
};

} // namespace kiv::zark
