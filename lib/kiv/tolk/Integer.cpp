#include "kiv/tolk/Integer.h"

#include "kiv/tolk/Err.h"
#include "kiv/txt/out/Print.h"

#include <charconv>

namespace kiv::tolk {

int Integer::from_string(const std::string &txt) {
  std::int64_t val = 0;
  const char *end_ptr = txt.data() + txt.size();
  const auto res = std::from_chars(txt.data(), end_ptr, val, 10);
  if (res.ec != std::errc() || res.ptr != end_ptr) {
    return Err_EXCEPTION;
  }
  _val = val;
  return Err_OK;
}

std::string Integer::to_string() const {
  kiv::txt::out::Print p;
  p.print("%1%").arg(static_cast<long long>(_val));
  return p;
}

} // namespace kiv::tolk
