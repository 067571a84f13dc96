#pragma once

// The end-to-end tests' primitive: fills its size in its colour, at its
// opacity, and counts the live ones.

#include "kiv/zark/GraphicContext.h"
#include "kiv/zark/Opacifiable.h"
#include "kiv/zark/Sizable.h"
#include "kiv/zarn/Color.h"

#include <atomic>

namespace kiv::zark::test {

class FillBox : public Sizable, public Opacifiable {
public:
  static inline std::atomic<int> _nbr_live{0};

  explicit FillBox(const kiv::zarn::Color &color = kiv::zarn::Color(1.f, 1.f, 0.f, 0.f)) : _color(color) { ++_nbr_live; }
  ~FillBox() override { --_nbr_live; }
  void display(GraphicContext &context) override {
    Primitive::Auto origin_scope(*this, context);
    Opacifiable::Auto opacity_scope(*this, context);
    kiv::zarw::Rect rect(kiv::zarw::Point(), _size.get_cur_value());
    context.apply(rect, true); // maps the rectangle in place
    context.get().set_fill_color(_color);
    context.get().fill(rect);
  }

  kiv::zarn::Color _color;
};

} // namespace kiv::zark::test
