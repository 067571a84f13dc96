#include "kiv/txt/out/Print.h"

#include <limits>

namespace kiv::txt::out {

std::int32_t Print::do_get_string_len() const {
  constexpr std::size_t max_len = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(_str.size() < max_len ? _str.size() : max_len);
}

} // namespace kiv::txt::out
