#include "kiv/svnrev/SvnRev.h"

#include <cstdio>

namespace kiv::svnrev {

const char *const SvnRev::KEYWORD_TXT = "$Revision: 73133 $";

SvnRev::SvnRev(const char *keyword_0) {
  if (keyword_0 == nullptr) {
    return;
  }
  char head_0[64];
  char tail_0[64];
  long nbr = -1;
  if (std::sscanf(keyword_0, "%63s %ld %63s", head_0, &nbr, tail_0) == 3) {
    _rev_nbr = nbr;
    char nbr_0[32];
    std::snprintf(nbr_0, sizeof(nbr_0), "%ld", nbr);
    _rev_nbr_str = nbr_0;
  }
}

SvnRev::SvnRev() : SvnRev(KEYWORD_TXT) {}

} // namespace kiv::svnrev
