#pragma once

#include <cstdint>
#include <string>

namespace kiv::tessor::model {

// len bytes in storage order, two lower-case hexadecimal digits each: the
// names the sample cache gives to sample and block files.
std::string to_hex_text(const std::uint8_t *data_ptr, int len);

} // namespace kiv::tessor::model
