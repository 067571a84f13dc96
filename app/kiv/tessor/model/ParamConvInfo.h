#pragma once

#include <string>

namespace kiv::tessor::model {

// A parameter value and its text as the processor shows it.
struct ParamConvInfo {
  double _val = 0.0;
  std::string _val_str;
};

} // namespace kiv::tessor::model
