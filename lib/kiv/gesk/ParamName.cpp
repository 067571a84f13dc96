#include "kiv/gesk/ParamName.h"

#include "kiv/txt/out/Print.h"

namespace kiv::gesk {

std::string ParamName_format(const char *format_0, int group_index) {
  if (format_0 == nullptr) {
    return std::string();
  }
  kiv::txt::out::Print p;
  p.print(format_0).arg(group_index);
  return static_cast<const std::string &>(p);
}

} // namespace kiv::gesk
