#pragma once

#include "kiv/zark/Primitive.h"
#include "kiv/zark/TypeColor.h"

namespace kiv::zark {

// Mix-in: a colour (alpha, red, green, blue).
class Colorizable : public virtual Primitive {
public:
  Colorizable();
  ~Colorizable() override = default;

  TypeColor<Colorizable> _color;

protected:
  // Video thread, after the value changed.
  virtual void do_color_changed();

private:
  void color_changed();
};

} // namespace kiv::zark
