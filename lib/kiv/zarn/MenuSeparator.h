#pragma once

#include "kiv/zarn/MenuBase.h"

namespace kiv::zarn {

class MenuContainer;

// A line between items; it has nothing to settle.
class MenuSeparator : public MenuBase {
public:
  ~MenuSeparator() override = default;
  void synchronize() override {}

private:
  friend class MenuContainer;
  explicit MenuSeparator(MenuContainer *parent_ptr) : MenuBase(parent_ptr) {}
};

} // namespace kiv::zarn
