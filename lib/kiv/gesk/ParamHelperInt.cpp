#include "kiv/gesk/ParamHelperInt.h"

#include "kiv/smev/Err.h"
#include "kiv/txt/out/Print.h"
#include "kiv/txt/utf8/ConvNum.h"
#include "kiv/txt/utf8/StrFnc.h"

#include <cmath>
#include <exception>

namespace kiv::gesk {

void ParamHelperInt::set_values(std::int64_t val_min, std::int64_t val_max) {
  _val_min = val_min;
  _val_max = val_max;
}

void ParamHelperInt::set_print_format(const char *format_0) {
  _print_format = (format_0 != nullptr) ? format_0 : "";
}

void ParamHelperInt::prefill_prop(ParamInterface::Prop &prop) const {
  prop._min_val = double(_val_min);
  prop._max_val = double(_val_max);
  prop._time_range = kiv::smev::PluginDsp::ParamRange_DISCRETE;
  prop._val_range = kiv::smev::PluginDsp::ParamRange_DISCRETE;
  prop._val_public = kiv::smev::PluginDsp::ParamPublicVal_NATURAL;
}

double ParamHelperInt::conv_norm_to_nat(double norm) const {
  const double d = double(_val_max) - double(_val_min);
  return double(_val_min) + std::floor(d * norm + 0.5);
}

double ParamHelperInt::conv_nat_to_norm(double nat) const {
  const double d = double(_val_max) - double(_val_min);
  if (d == 0) {
    return 0.0;
  }
  return (std::floor(nat + 0.5) - double(_val_min)) / d;
}

std::int64_t ParamHelperInt::conv_nat_to_int(double nat) {
  const double r = std::floor(nat + 0.5);
  if (std::isnan(r)) {
    return 0;
  }
  if (r >= 9.2233720368547758e18) {
    return INT64_MAX;
  }
  if (r <= -9.2233720368547758e18) {
    return INT64_MIN;
  }
  return static_cast<std::int64_t>(r);
}

int ParamHelperInt::conv_nat_to_str(double nat, char *txt, long max_len) const {
  if (txt == nullptr || max_len < 0) {
    return kiv::smev::Err_OUT_OF_RANGE;
  }
  const long long i = conv_nat_to_int(nat);
  kiv::txt::out::Print p;
  p.print(_print_format.c_str()).arg(i);
  kiv::txt::utf8::strncpy_0(txt, static_cast<const std::string &>(p).c_str(), std::size_t(max_len) + 1);
  return 0;
}

int ParamHelperInt::conv_str_to_nat(const char *txt, double &nat) const {
  std::int64_t i = 0;
  if (txt == nullptr || !kiv::txt::utf8::ConvNum::conv_str_to_int64(i, txt, 10)) {
    return kiv::smev::Err_CANNOT_CONVERT_VALUE;
  }
  if (i < _val_min) {
    i = _val_min;
  }
  if (i > _val_max) {
    i = _val_max;
  }
  nat = double(i);
  return 0;
}

} // namespace kiv::gesk
