#include "kiv/tolk/Real.h"

#include "kiv/tolk/Err.h"
#include "kiv/txt/out/Print.h"

#include <charconv>

namespace kiv::tolk {

int Real::from_string(const std::string &txt) {
  double val = 0;
  const char *end_ptr = txt.data() + txt.size();
  const auto res = std::from_chars(txt.data(), end_ptr, val);
  if (res.ec != std::errc() || res.ptr != end_ptr) {
    return Err_EXCEPTION;
  }
  _val = val;
  return Err_OK;
}

std::string Real::to_string() const {
  kiv::txt::out::Print p;
  p.print("%1ep17%").arg(_val);
  return p;
}

} // namespace kiv::tolk
