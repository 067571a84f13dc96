#include "nudd/ParamReserved.h"

#include "basic/Fnc.h"

#include <algorithm>
#include <cstdio>

namespace nudd {

void ParamReserved::get_name(char *txt, long max_len) const { basic::strncpy_0(txt, "Reserved", max_len); }

void ParamReserved::get_unit(char *txt, long max_len) const { basic::strncpy_0(txt, "", max_len); }

void ParamReserved::do_print_val(char *txt, long max_len, double val) const {
  char buf[16];
  basic::print_float(buf, val, 6);
  basic::strncpy_0(txt, buf, max_len);
}

double ParamReserved::do_scan_val(const char *txt, bool *ok_ptr) const {
  double v = 0;
  if (std::sscanf(txt, "%lf", &v) != 1 || v != v) {
    return 0;
  }
  *ok_ptr = true;
  return std::clamp(v, 0.0, 1.0);
}

} // namespace nudd
