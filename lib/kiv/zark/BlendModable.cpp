#include "kiv/zark/BlendModable.h"

#include "kiv/zark/GraphicContext.h"

namespace kiv::zark {

BlendModable::Auto::Auto(const BlendModable &prim, GraphicContext &context) : _prim(prim), _context(context) {
  _prim.pre_display(_context);
}

BlendModable::Auto::~Auto() { _prim.post_display(_context); }

BlendModable::BlendModable() : _blend_mode(*this, &BlendModable::blend_mode_changed) {
  _blend_mode.init(BlendMode_NORMAL);
}

void BlendModable::pre_display(GraphicContext &context) const {
  switch (_blend_mode.get_cur_value()) {
  case BlendMode_NORMAL:
    context.get().set_blend_mode_normal();
    break;
  case BlendMode_MULTIPLY:
    context.get().set_blend_mode_multiply();
    break;
  case BlendMode_SCREEN:
    context.get().set_blend_mode_screen();
    break;
  default:
    break;
  }
}

void BlendModable::post_display(GraphicContext &context) const {
  const BlendMode mode = _blend_mode.get_cur_value();
  // An unknown mode was never set, so there is nothing to put back.
  if (mode == BlendMode_MULTIPLY || mode == BlendMode_SCREEN) {
    context.get().set_blend_mode_normal();
  }
}

void BlendModable::blend_mode_changed() { invalidate_all(); }

} // namespace kiv::zark
