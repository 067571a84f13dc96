#pragma once

#include "kiv/gesk/ParamMapLog.h"
#include "kiv/gesk/ParamTplMapped.h"

namespace kiv::gesk {

// A normalised parameter on a logarithmic natural range (frequencies);
// both ends must be above 0.
class ParamTplLog : public ParamTplMapped<ParamMapLog> {
public:
  ParamTplLog(double val_min, double val_max, const char *name, const char *unit, int group_index,
              const char *print_format);
};

} // namespace kiv::gesk
