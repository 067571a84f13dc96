#pragma once

#include "kiv/zark/Primitive.h"
#include "kiv/zark/TypeEnum.h"

namespace kiv::zark {

enum Orientation : int {
  Orientation_HORIZONTAL = 0,
  Orientation_VERTICAL = 1,
};

// Mix-in: horizontal or vertical.
class Orientable : public virtual Primitive {
public:
  Orientable();
  ~Orientable() override = default;

  bool is_horizontal() const { return _orientation.get_cur_value() == Orientation_HORIZONTAL; }

  TypeEnum<Orientable, Orientation, 0> _orientation;

protected:
  virtual void do_orientation_changed();

private:
  void orientation_changed();
};

} // namespace kiv::zark
