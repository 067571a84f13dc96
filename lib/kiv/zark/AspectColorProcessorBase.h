#pragma once

// A colour processor published for the keyed aspects beneath it; its key
// holds every parameter of its output. Found only when published under this
// very type (lookups match the exact type), so publishers publish it under
// their own type and under this one.

#include "kiv/zark/AspectKeyedBase.h"
#include "kiv/zarn/ColorProcessorInterface.h"

namespace kiv::zark {

class AspectColorProcessorBase : public AspectKeyedBase, public kiv::zarn::ColorProcessorInterface {
public:
  ~AspectColorProcessorBase() override = default;
};

} // namespace kiv::zark
