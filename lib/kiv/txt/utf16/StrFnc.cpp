#include "kiv/txt/utf16/StrFnc.h"

#include "kiv/txt/unicode/SearchCi.h"
#include "kiv/txt/utf16/Codec16.h"

namespace kiv::txt::utf16 {

int strstr_ci(const char16_t *text, const char16_t *searched, long &pos) {
  return unicode::detail::strstr_ci<Codec16<char16_t>>(text, searched, pos);
}

int strstr_ci(const unsigned short *text, const unsigned short *searched, long &pos) {
  return unicode::detail::strstr_ci<Codec16<unsigned short>>(text, searched, pos);
}

} // namespace kiv::txt::utf16
