#include "kiv/zark/Colorizable.h"

namespace kiv::zark {

Colorizable::Colorizable() : _color(*this, &Colorizable::color_changed, nullptr, kiv::zarn::Color(0.f, 0.f, 0.f, 0.f)) {}

void Colorizable::color_changed() { do_color_changed(); }

void Colorizable::do_color_changed() { invalidate_all(); }

} // namespace kiv::zark
