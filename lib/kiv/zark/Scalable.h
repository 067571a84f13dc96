#pragma once

#include "kiv/zark/Primitive.h"

namespace kiv::zark {

// Mix-in: whether the drawing scales.
class Scalable : public virtual Primitive {
public:
  Scalable();
  ~Scalable() override = default;

  TypeBool<Scalable> _scale_flag;

protected:
  // Video thread, after the value changed.
  virtual void do_scale_flag_changed();

private:
  void scale_flag_changed();
};

} // namespace kiv::zark
