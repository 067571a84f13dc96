#include "kiv/gesk/ParamTplLog.h"

namespace kiv::gesk {

ParamTplLog::ParamTplLog(double val_min, double val_max, const char *name, const char *unit, int group_index,
                         const char *print_format)
    : ParamTplMapped<ParamMapLog>(val_min, val_max, name, unit, ParamHelperDispNum::Preset_FLOAT_STD, group_index,
                                  print_format) {
  use_mapper().config(val_min, val_max);
}

} // namespace kiv::gesk
