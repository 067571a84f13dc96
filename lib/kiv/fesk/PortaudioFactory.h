#pragma once

#include "kiv/fesk/PortaudioInterface.h"

namespace kiv::fesk {

class PortaudioFactory {
public:
  // A new access object (the caller owns it), or null after logging.
  static PortaudioInterface *create();
};

} // namespace kiv::fesk
