#pragma once

#include "kiv/zark/Primitive.h"
#include "kiv/zark/TypeEnum.h"

namespace kiv::zark {

class GraphicContext;

enum BlendMode : int {
  BlendMode_NORMAL = 0,
  BlendMode_MULTIPLY = 1,
  BlendMode_SCREEN = 2,
};

// Mix-in: how the primitive's drawing combines with what lies below.
class BlendModable : public virtual Primitive {
public:
  // Sets the context's blend mode for the scope; normal again afterwards.
  class Auto {
  public:
    Auto(const BlendModable &prim, GraphicContext &context);
    ~Auto();
    Auto(const Auto &) = delete;
    Auto &operator=(const Auto &) = delete;

  private:
    const BlendModable &_prim;
    GraphicContext &_context;
  };

  BlendModable();
  ~BlendModable() override = default;

  // Modes other than the three known change nothing.
  void pre_display(GraphicContext &context) const;
  void post_display(GraphicContext &context) const;

  TypeEnum<BlendModable, BlendMode, 0> _blend_mode;

private:
  void blend_mode_changed();
};

} // namespace kiv::zark
