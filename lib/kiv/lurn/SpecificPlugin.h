#pragma once

#include <string>

namespace kiv::lurn {

// The engine's own built-in plug-ins, told apart from ordinary ones by their
// whole identifier.
enum SpecificPlugin : int {
  SpecificPlugin_INVALID = -1,
  SpecificPlugin_NORMAL = 0,
  SpecificPlugin_AUDIO_IN = 1,
  SpecificPlugin_AUDIO_OUT = 2,
  SpecificPlugin_TAPE = 3,
  SpecificPlugin_NBR_ELT = 4
};

// Exact, case-sensitive match of the whole identifier; anything else is
// SpecificPlugin_NORMAL.
SpecificPlugin SpecificPlugin_find_from_id_string(const std::string &plug_id);

} // namespace kiv::lurn
