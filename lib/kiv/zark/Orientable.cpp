#include "kiv/zark/Orientable.h"

namespace kiv::zark {

Orientable::Orientable() : _orientation(*this, &Orientable::orientation_changed) {
  _orientation.init(Orientation_HORIZONTAL);
}

void Orientable::orientation_changed() { do_orientation_changed(); }

void Orientable::do_orientation_changed() { invalidate_all(); }

} // namespace kiv::zark
