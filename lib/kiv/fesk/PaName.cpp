#include "kiv/fesk/PaName.h"

#include "kiv/fesk/Err.h"
#include "kiv/txt/utf8/Codec8.h"

namespace kiv::fesk {

int conv_pa_name_to_utf8(std::string &dst, const char *src_0) {
  if (src_0 == nullptr || kiv::txt::utf8::Codec8::check_string_valid(src_0) != 0) {
    return Err_GENERIC_FAILURE;
  }
  dst = src_0;
  return 0;
}

} // namespace kiv::fesk
