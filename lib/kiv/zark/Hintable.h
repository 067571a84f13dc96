#pragma once

#include "kiv/zark/Primitive.h"

namespace kiv::zark {

// Mix-in: whether the drawing snaps to device pixels.
class Hintable : public virtual Primitive {
public:
  Hintable();
  ~Hintable() override = default;

  TypeBool<Hintable> _hinted_flag;

private:
  void hinted_flag_changed();
};

} // namespace kiv::zark
