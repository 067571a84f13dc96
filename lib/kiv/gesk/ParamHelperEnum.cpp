#include "kiv/gesk/ParamHelperEnum.h"

#include "kiv/gesk/ParamHelperInt.h"
#include "kiv/smev/Err.h"
#include "kiv/txt/Err.h"
#include "kiv/txt/out/Print.h"
#include "kiv/txt/utf8/ConvNum.h"
#include "kiv/txt/utf8/StrFnc.h"

#include <cmath>

namespace kiv::gesk {

void ParamHelperEnum::add_item(long index, const char *name) {
  if (index < 0) {
    return;
  }
  if (std::size_t(index) >= _name_list.size()) {
    _name_list.resize(std::size_t(index) + 1);
  }
  _name_list[std::size_t(index)] = (name != nullptr) ? name : "";
}

void ParamHelperEnum::set_print_format(const char *format_0) {
  _print_format = (format_0 != nullptr) ? format_0 : "";
}

void ParamHelperEnum::prefill_prop(ParamInterface::Prop &prop) const {
  prop._min_val = get_val_min();
  prop._max_val = get_val_max();
  prop._time_range = kiv::smev::PluginDsp::ParamRange_DISCRETE;
  prop._val_range = kiv::smev::PluginDsp::ParamRange_DISCRETE;
  prop._val_public = kiv::smev::PluginDsp::ParamPublicVal_NATURAL;
}

double ParamHelperEnum::conv_norm_to_nat(double norm) const {
  return std::floor(get_val_max() * norm + 0.5);
}

double ParamHelperEnum::conv_nat_to_norm(double nat) const {
  const double last = get_val_max();
  if (last <= 0) {
    return 0.0;
  }
  return std::floor(nat + 0.5) / last;
}

std::int64_t ParamHelperEnum::conv_nat_to_int(double nat) {
  return ParamHelperInt::conv_nat_to_int(nat);
}

int ParamHelperEnum::conv_nat_to_str(double nat, char *txt, long max_len) const {
  if (txt == nullptr || max_len < 0) {
    return kiv::smev::Err_OUT_OF_RANGE;
  }
  const std::int64_t i = conv_nat_to_int(nat);
  if (i < 0 || std::uint64_t(i) >= _name_list.size()) {
    txt[0] = '\0';
    return kiv::smev::Err_OUT_OF_RANGE;
  }
  const char *const name_0 = _name_list[std::size_t(i)].c_str();
  kiv::txt::out::Print p;
  p.print(_print_format.c_str()).arg(name_0);
  kiv::txt::utf8::strncpy_0(txt, static_cast<const std::string &>(p).c_str(), std::size_t(max_len) + 1);
  return 0;
}

int ParamHelperEnum::conv_str_to_nat(const char *txt, double &nat) const {
  if (txt == nullptr) {
    return kiv::smev::Err_CANNOT_CONVERT_VALUE;
  }
  for (std::size_t i = 0; i < _name_list.size(); ++i) {
    long pos = -1;
    const int ret = kiv::txt::utf8::strstr_ci(txt, _name_list[i].c_str(), pos);
    if (ret == 0) {
      nat = double(i);
      return 0;
    }
    if (ret != kiv::txt::Err_NOT_FOUND) {
      return ret;
    }
  }
  std::int64_t v = 0;
  if (kiv::txt::utf8::ConvNum::conv_str_to_int64(v, txt, 10) && v >= 0 && std::uint64_t(v) < _name_list.size()) {
    nat = double(v);
    return 0;
  }
  return kiv::smev::Err_CANNOT_CONVERT_VALUE;
}

} // namespace kiv::gesk
