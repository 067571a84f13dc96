#include "kiv/zark/Opacifiable.h"

#include "kiv/zark/GraphicContext.h"

namespace kiv::zark {

Opacifiable::Auto::Auto(const Opacifiable &prim, GraphicContext &context) : _context(context) {
  prim.pre_display(context);
}

Opacifiable::Auto::~Auto() { post_display(_context); }

Opacifiable::Opacifiable() : _opacity(*this, &Opacifiable::opacity_changed, nullptr, 0.f) { _opacity.init(1.f); }

bool Opacifiable::is_visible() const {
  return Primitive::is_visible() && _opacity.get_cur_value() > MIN_VISIBLE_OPACITY;
}

bool Opacifiable::was_visible() const {
  return Primitive::was_visible() && _opacity.get_prev_value() > MIN_VISIBLE_OPACITY;
}

void Opacifiable::pre_display(GraphicContext &context) const { context.get().set_alpha(_opacity.get_cur_value()); }

void Opacifiable::post_display(GraphicContext &context) { context.get().set_alpha(1.f); }

void Opacifiable::opacity_changed() { do_opacity_changed(); }

void Opacifiable::do_opacity_changed() { invalidate_all(); }

} // namespace kiv::zark
