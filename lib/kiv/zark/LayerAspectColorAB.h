#pragma once

// A layer that publishes an AspectColorAB made of its two animated values;
// it is drawn again whenever one of them moves.

#include "kiv/zark/AspectColorAB.h"
#include "kiv/zark/Layer.h"
#include "kiv/zark/TypeFloat.h"

namespace kiv::zark {

class LayerAspectColorAB : public Layer {
public:
  LayerAspectColorAB();
  ~LayerAspectColorAB() override = default;

  void display(GraphicContext &context) override;

  TypeFloat<LayerAspectColorAB> _a;
  TypeFloat<LayerAspectColorAB> _b;

  const AspectColorAB &use_aspect() const { return _aspect; }

private:
  void aspect_changed() { invalidate_all(); }

  AspectColorAB _aspect;
};

} // namespace kiv::zark
