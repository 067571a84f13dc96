#pragma once

#include "kiv/fesk/ApiId.h"

namespace kiv::fesk {

class ApiIdOp {
public:
  // PortAudio's host-API type number (PaHostApiTypeId) to our identifier;
  // unassigned and unknown numbers give ApiId_INVALID.
  static ApiId conv_api(int pa_type);
};

} // namespace kiv::fesk
