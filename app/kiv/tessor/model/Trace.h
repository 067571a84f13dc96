#pragma once

#include <string>

namespace kiv::tessor::model {

// Writes one entry to the process's flight recorder on entry of a schema
// operation: func_0 is the operation's qualified name (a literal), text its
// arguments ("tempo=%1% "), empty when it has none.
void trace_op(const char *func_0, const std::string &text = std::string());

} // namespace kiv::tessor::model
