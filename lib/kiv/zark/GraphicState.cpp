#include "kiv/zark/GraphicState.h"

#include <limits>

namespace kiv::zark {

kiv::zarw::Point GraphicState::get_inv_px() {
  if (_inv_norm2_need_update_flag) {
    const auto inv_len = [this](kiv::zarw::Size s) {
      _affine_transform.apply(s, kiv::zarw::AffineTransform::Snap::no);
      // A zero scale has no pixel size in local units.
      if (s._width == 0 && s._height == 0) {
        return std::numeric_limits<float>::infinity();
      }
      return s.inv_norm_2();
    };
    _inv_norm2 = kiv::zarw::Point(inv_len(kiv::zarw::Size(1, 0)), inv_len(kiv::zarw::Size(0, 1)));
    _inv_norm2_need_update_flag = false;
  }
  return _inv_norm2;
}

} // namespace kiv::zark
