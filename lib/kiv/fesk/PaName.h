#pragma once

#include <string>

namespace kiv::fesk {

// PortAudio's names are already UTF-8 on this platform: a name is taken as
// it is when it is valid UTF-8. 0, or -2 with dst unchanged for an invalid
// or null name.
int conv_pa_name_to_utf8(std::string &dst, const char *src_0);

} // namespace kiv::fesk
