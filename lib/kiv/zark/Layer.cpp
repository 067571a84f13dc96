#include "kiv/zark/Layer.h"

#include "kiv/zark/GraphicContext.h"

namespace kiv::zark {

void Layer::display(GraphicContext &context) {
  context.save();
  add_mark(context);
  const kiv::zarw::Point origin = _origin.get_cur_value();
  context.translate(origin._x, origin._y);
  display_children(context);
  context.restore();
}

void Layer::invalidate_all() {
  if (!is_visible() && !was_visible()) {
    return;
  }
  if (_fast_invalidate_flag) {
    // Everything the parents can see.
    const kiv::zarw::Rect all(-1e34f, -1e34f, 2e34f, 2e34f);
    for (Primitive *parent_ptr : get_parent_ptr_arr()) {
      parent_ptr->invalidate(all, kiv::zarw::Margin());
    }
  } else {
    invalidate_children();
  }
}

} // namespace kiv::zark
