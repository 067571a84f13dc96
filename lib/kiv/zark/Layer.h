#pragma once

// The plain drawable container: a group with its own origin.

#include "kiv/zark/PrimitiveContainer.h"

namespace kiv::zark {

class Layer : public PrimitiveContainer {
public:
  Layer() { set_no_bounding_box(); }
  ~Layer() override = default;

  // Before the layer is attached. Fast: invalidates everything the parents
  // see; otherwise only the visible children's areas.
  void enable_fast_invalidate(bool fast_flag) { _fast_invalidate_flag = fast_flag; }

  void display(GraphicContext &context) override;
  void invalidate_all() override;

private:
  bool _fast_invalidate_flag = true;
};

} // namespace kiv::zark
