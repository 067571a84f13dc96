#pragma once

#include <string>

namespace kiv::gesk {

// The name of a template parameter: the "%1%" format with the group index
// in place of %1% ("Band %1% Gain").
std::string ParamName_format(const char *format_0, int group_index);

} // namespace kiv::gesk
