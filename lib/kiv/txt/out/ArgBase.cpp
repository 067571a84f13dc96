#include "kiv/txt/out/ArgBase.h"

#include "kiv/txt/out/DevInterface.h"
#include "kiv/txt/out/FmtInfo.h"

namespace kiv::txt::out {

void ArgBase::print_not_displayable_value() {
  const FmtInfo &fmt = use_fmt();
  std::int32_t nbr = 1;
  if (fmt.get_justify_mode() != FmtInfo::JustifyMode_LEFT && fmt.has_max_len()) {
    nbr = fmt.get_max_len();
  }
  DevInterface &out = use_output();
  for (std::int32_t i = 0; i < nbr; ++i) {
    out.print_char('#');
  }
}

} // namespace kiv::txt::out
