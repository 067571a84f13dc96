#pragma once

#include "kiv/zark/Primitive.h"

namespace kiv::zark {

// Mix-in: whether borders scale with the drawing.
class BorderScalable : public virtual Primitive {
public:
  BorderScalable();
  ~BorderScalable() override = default;

  TypeBool<BorderScalable> _scale_border_flag;

private:
  void scale_border_flag_changed();
};

} // namespace kiv::zark
