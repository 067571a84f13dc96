#include "kiv/zark/BorderScalable.h"

namespace kiv::zark {

BorderScalable::BorderScalable() : _scale_border_flag(*this, &BorderScalable::scale_border_flag_changed, nullptr, false) {
  _scale_border_flag.init(true);
}

void BorderScalable::scale_border_flag_changed() { invalidate_all(); }

} // namespace kiv::zark
