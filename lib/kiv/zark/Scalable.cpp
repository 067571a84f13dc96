#include "kiv/zark/Scalable.h"

namespace kiv::zark {

Scalable::Scalable() : _scale_flag(*this, &Scalable::scale_flag_changed, nullptr, false) {}

void Scalable::scale_flag_changed() { do_scale_flag_changed(); }

void Scalable::do_scale_flag_changed() { invalidate_all(); }

} // namespace kiv::zark
