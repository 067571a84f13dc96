#pragma once

#include "kiv/zark/Primitive.h"
#include "kiv/zark/TypeSize.h"

namespace kiv::zark {

// Mix-in: a size in pixels; its bounding box follows it.
class Sizable : public virtual Primitive {
public:
  Sizable();
  ~Sizable() override = default;

  TypeSize<Sizable> _size;

protected:
  // Video thread, after the value changed.
  virtual void do_size_changed();

private:
  void size_changed();
};

} // namespace kiv::zark
