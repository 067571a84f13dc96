#pragma once

#include "kiv/zark/Primitive.h"
#include "kiv/zark/TypeFloat.h"

namespace kiv::zark {

class GraphicContext;

// Mix-in: an opacity from 0 (transparent) to 1. Faded to nothing, the
// primitive counts as invisible: it is not drawn and, one frame later, no
// longer invalidates.
class Opacifiable : public virtual Primitive {
public:
  static constexpr float MIN_VISIBLE_OPACITY = 1.0f / 255.0f;

  // Sets the context's alpha to the opacity (not multiplied) and back to 1.
  class Auto {
  public:
    Auto(const Opacifiable &prim, GraphicContext &context);
    ~Auto();
    Auto(const Auto &) = delete;
    Auto &operator=(const Auto &) = delete;

  private:
    GraphicContext &_context;
  };

  Opacifiable();
  ~Opacifiable() override = default;

  bool is_visible() const override;
  bool was_visible() const override;
  void pre_display(GraphicContext &context) const;
  static void post_display(GraphicContext &context);

  TypeFloat<Opacifiable> _opacity;

protected:
  virtual void do_opacity_changed();

private:
  void opacity_changed();
};

} // namespace kiv::zark
