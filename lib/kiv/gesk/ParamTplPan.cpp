#include "kiv/gesk/ParamTplPan.h"

#include "kiv/gesk/ParamName.h"
#include "kiv/smev/Err.h"
#include "kiv/txt/ascii/ConvStr.h"
#include "kiv/txt/out/PrintNa.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kiv::gesk {

namespace {

constexpr long MIN_TXT_LEN = 5;
constexpr double CENTER_TOL = 0.005;

// The number after label_0 in txt, when txt holds both.
bool read_after(const char *txt, const std::string &label, double &val) {
  if (label.empty()) {
    return false;
  }
  const char *pos = std::strstr(txt, label.c_str());
  if (pos == nullptr) {
    return false;
  }
  pos += label.size();
  while (*pos == ' ') {
    ++pos;
  }
  long stop = 0;
  return kiv::txt::ascii::conv_str_to_double(val, pos, 10, &stop) && stop > 0 && std::isfinite(val);
}

} // namespace

ParamTplPan::ParamTplPan(const char *name_pattern, int index, const char *label_left, const char *label_right)
    : _label_left((label_left != nullptr) ? label_left : ""), _label_right((label_right != nullptr) ? label_right : "") {
  _prop._name = ParamName_format(name_pattern, index);
  _prop._unit = "";
  _prop._min_val = -1;
  _prop._max_val = 1;
  _prop._val_public = kiv::smev::PluginDsp::ParamPublicVal_NATURAL;
}

int ParamTplPan::do_get_prop(Prop &prop) const {
  prop = _prop;
  return 0;
}

int ParamTplPan::do_conv_norm_to_nat(double norm, double &nat) const {
  nat = 2 * norm - 1;
  return 0;
}

int ParamTplPan::do_conv_nat_to_norm(double nat, double &norm) const {
  norm = (nat + 1) / 2;
  return 0;
}

int ParamTplPan::do_conv_to_str(double val, char *txt, long max_len) const {
  if (max_len < MIN_TXT_LEN) {
    return kiv::smev::Err_NO_ROOM;
  }
  if (!(val >= -1 && val <= 1)) {
    return kiv::smev::Err_OUT_OF_RANGE;
  }
  kiv::txt::out::PrintNa p(txt, max_len);
  if (std::fabs(val) <= CENTER_TOL) {
    p.print("Center");
  } else {
    // The small offset keeps 0.29 at 29 despite its binary value 0.28999...
    const int pct = int(std::floor(std::fabs(val) * 100 + 1e-9));
    const char *const label_0 = (val < 0) ? _label_left.c_str() : _label_right.c_str();
    p.print("%1%%2m4r%").arg(label_0).arg(pct);
  }
  if (p.is_truncated()) {
    return kiv::smev::Err_NO_ROOM;
  }
  return 0;
}

int ParamTplPan::do_conv_from_str(const char *txt, double &val) const {
  if (txt == nullptr) {
    return kiv::smev::Err_CANNOT_CONVERT_VALUE;
  }
  if (std::strchr(txt, 'c') != nullptr || std::strchr(txt, 'C') != nullptr) {
    val = 0;
    return 0;
  }
  double num = 0;
  if (read_after(txt, _label_left, num)) {
    val = std::clamp(-num / 100, -1.0, 1.0);
    return 0;
  }
  if (read_after(txt, _label_right, num)) {
    val = std::clamp(num / 100, -1.0, 1.0);
    return 0;
  }
  return kiv::smev::Err_CANNOT_CONVERT_VALUE;
}

} // namespace kiv::gesk
