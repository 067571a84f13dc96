#include "kiv/zark/Hintable.h"

namespace kiv::zark {

Hintable::Hintable() : _hinted_flag(*this, &Hintable::hinted_flag_changed, nullptr, false) {}

void Hintable::hinted_flag_changed() { invalidate_all(); }

} // namespace kiv::zark
