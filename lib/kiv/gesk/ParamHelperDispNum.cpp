#include "kiv/gesk/ParamHelperDispNum.h"

#include "kiv/smev/Err.h"
#include "kiv/txt/out/Print.h"
#include "kiv/txt/out/PrintNa.h"
#include "kiv/txt/utf8/ConvNum.h"
#include "kiv/txt/utf8/StrFnc.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace kiv::gesk {

const char *const ParamHelperDispNum::_inf_0_list[2] = {"\xE2\x88\x9E", "oo"};
const char *const ParamHelperDispNum::_note_0_list[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                                          "F#", "G",  "G#", "A",  "A#", "B"};

namespace {

constexpr double LN_10 = 2.302585092994046;
constexpr double LN_2 = 0.6931471805599453;

// strtod that fails on no digits and on an overflow to +/-HUGE_VAL.
bool read_double(const char *txt, double &x) {
  char *end_ptr = nullptr;
  errno = 0;
  const double v = std::strtod(txt, &end_ptr);
  if (end_ptr == txt || ((v == HUGE_VAL || v == -HUGE_VAL) && errno == ERANGE)) {
    return false;
  }
  x = v;
  return true;
}

int count_digits(std::int64_t i) {
  int n = 1;
  while (i >= 10) {
    i /= 10;
    ++n;
  }
  return n;
}

} // namespace

void ParamHelperDispNum::set_preset(Preset preset) {
  struct Row {
    Type type;
    double scale;
    double offset;
    bool log_flag;
  };
  const double semi = 12 / LN_2;
  const Row row_arr[] = {
      {Type_FLOAT, 1, 0, false},
      {Type_FLOAT, 100, 0, false},
      {Type_FLOAT, 1000, 0, false},
      {Type_FLOAT, 20 / LN_10, 0, true},
      {Type_FLOAT, 20 * std::log10(2.0), 0, false},
      {Type_INT, 1, 0, false},
      {Type_INT, 1, 1, false},
      {Type_NOTE, 1, 0, false},
      {Type_FLOAT, semi, 0, true},
      {Type_FLOAT, 1200 / LN_2, 0, true},
      {Type_NOTE, semi, 69 - semi * std::log(440.0), true},
      {Type_FRAC, 1, 0, false},
      {Type_RATIO, 1, 0, false},
      {Type_RATIO_INV, 1, 0, false},
  };
  const int index = int(preset);
  if (index < 0 || index >= int(sizeof(row_arr) / sizeof(row_arr[0]))) {
    return;
  }
  const Row &row = row_arr[index];
  _type = row.type;
  _scale = row.scale;
  _offset = row.offset;
  _log_flag = row.log_flag;
}

void ParamHelperDispNum::set_range(double val_min, double val_max) {
  _val_min = val_min;
  _val_max = val_max;
}

void ParamHelperDispNum::set_print_format(const char *format_0) {
  _print_format = (format_0 != nullptr) ? format_0 : "";
}

bool ParamHelperDispNum::is_ok() const {
  return _val_max > _val_min && (!_log_flag || _val_min >= 0);
}

int ParamHelperDispNum::conv_to_str(double val, char *txt, long max_len) const {
  if (txt == nullptr || max_len < 0) {
    return kiv::smev::Err_OUT_OF_RANGE;
  }
  int ret = 0;
  std::string s;
  try {
    s = make_text(val, max_len, ret);
  } catch (const std::exception &) {
    // The formatter refuses values that are not finite.
    ret = kiv::smev::Err_CANNOT_CONVERT_VALUE;
  }
  if (ret != 0) {
    s.clear();
  }
  kiv::txt::utf8::strncpy_0(txt, s.c_str(), std::size_t(max_len) + 1);
  return ret;
}

std::string ParamHelperDispNum::make_text(double v, long max_len, int &ret) const {
  ret = 0;
  const bool ratio_flag = (_type == Type_RATIO || _type == Type_RATIO_INV);
  if (_log_flag) {
    if (v == 0) {
      return std::string(_scale < 0 ? "+" : "-") + _inf_0_list[0];
    }
    if (!(v > 0)) {
      // No logarithm for a negative value (or NaN).
      ret = kiv::smev::Err_CANNOT_CONVERT_VALUE;
      return std::string();
    }
    v = std::log(v);
  }
  if (ratio_flag && v == 0) {
    return (_type == Type_RATIO) ? "0" : _inf_0_list[0];
  }
  const double d = v * _scale + _offset;
  if (!std::isfinite(d)) {
    ret = kiv::smev::Err_CANNOT_CONVERT_VALUE;
    return std::string();
  }

  std::string result;
  const bool small_flag = (d < 1);
  if (ratio_flag && ((_type == Type_RATIO) == small_flag)) {
    result += "1:";
  }

  kiv::txt::out::Print p;
  switch (_type) {
  case Type_FLOAT:
    p.print(_print_format.c_str()).arg(d);
    break;
  case Type_INT: {
    const double r = std::floor(d + 0.5);
    if (!(std::fabs(r) < 9.2e18)) {
      ret = kiv::smev::Err_CANNOT_CONVERT_VALUE;
      return std::string();
    }
    const long long i = static_cast<long long>(r);
    p.print(_print_format.c_str()).arg(i);
    break;
  }
  case Type_NOTE: {
    const double r = std::floor(d + 0.5);
    if (!(std::fabs(r) < 1.0e6)) {
      ret = kiv::smev::Err_CANNOT_CONVERT_VALUE;
      return std::string();
    }
    const int n = int(r);
    const int octave = (n + 12000) / 12 - 1000;
    const char *const name_0 = _note_0_list[n - 12 * octave];
    char note_0[15 + 1];
    kiv::txt::out::PrintNa pn(note_0, 15);
    // Left-aligned and filled to two characters: "C 5", "C#5".
    pn.print("%1m2k%%2%").arg(name_0).arg(octave);
    const char *const note_ptr = note_0;
    p.print(_print_format.c_str()).arg(note_ptr);
    break;
  }
  case Type_FRAC: {
    const std::string frac = print_frac(d, max_len);
    const char *const frac_0 = frac.c_str();
    p.print(_print_format.c_str()).arg(frac_0);
    result += static_cast<const std::string &>(p);
    return result;
  }
  case Type_RATIO:
  case Type_RATIO_INV: {
    const double a = std::fabs(d);
    const double shown = small_flag ? 1 / a : a;
    p.print(_print_format.c_str()).arg(shown);
    break;
  }
  }
  result += static_cast<const std::string &>(p);

  if (ratio_flag && ((_type == Type_RATIO) != small_flag)) {
    result += ":1";
  }
  return result;
}

int ParamHelperDispNum::conv_from_str(const char *txt, double &val) const {
  if (txt == nullptr) {
    return kiv::smev::Err_CANNOT_CONVERT_VALUE;
  }
  double v = 0;
  if (!(_log_flag && has_inf_mark(txt))) {
    double x = 0;
    bool ok_flag = false;
    switch (_type) {
    case Type_FLOAT:
      ok_flag = read_double(txt, x);
      break;
    case Type_INT: {
      std::int64_t i = 0;
      ok_flag = kiv::txt::utf8::ConvNum::conv_str_to_int64(i, txt, 10);
      x = double(i);
      break;
    }
    case Type_NOTE:
      ok_flag = scan_note(txt, x);
      break;
    case Type_FRAC:
      ok_flag = scan_frac(txt, x);
      break;
    case Type_RATIO:
    case Type_RATIO_INV:
      ok_flag = scan_ratio(txt, x);
      break;
    }
    if (!ok_flag) {
      return kiv::smev::Err_CANNOT_CONVERT_VALUE;
    }
    v = (x - _offset) / _scale;
    if (_log_flag) {
      v = std::exp(v);
    }
    if (std::isnan(v)) {
      return kiv::smev::Err_CANNOT_CONVERT_VALUE;
    }
  }
  if (v < _val_min) {
    v = _val_min;
  }
  if (v > _val_max) {
    v = _val_max;
  }
  val = v;
  return 0;
}

bool ParamHelperDispNum::has_inf_mark(const char *txt) {
  for (const char *mark_0 : _inf_0_list) {
    if (std::strstr(txt, mark_0) != nullptr) {
      return true;
    }
  }
  return false;
}

bool ParamHelperDispNum::scan_note(const char *txt, double &x) const {
  for (int index = 11; index >= 0; --index) {
    const char *const pos_ptr = std::strstr(txt, _note_0_list[index]);
    if (pos_ptr == nullptr) {
      continue;
    }
    const char *const oct_ptr = pos_ptr + std::strlen(_note_0_list[index]);
    char *end_ptr = nullptr;
    errno = 0;
    const long octave = std::strtol(oct_ptr, &end_ptr, 0);
    if (end_ptr == oct_ptr || octave <= long(INT32_MIN) || octave >= long(INT32_MAX)) {
      return false;
    }
    x = double(index) + 12.0 * double(octave);
    return true;
  }
  return false;
}

bool ParamHelperDispNum::scan_frac(const char *txt, double &x) {
  double a = 0;
  double b = 0;
  double c = 0;
  char sep1[64];
  char sep2[64];
  const int n = std::sscanf(txt, "%lf%63[/ ]%lf%63[/ ]%lf", &a, sep1, &b, sep2, &c);
  switch (n) {
  case 1:
  case 2:
    x = a;
    return true;
  case 3:
  case 4:
    if (std::fabs(b) < 1e-9) {
      return false;
    }
    x = a / b;
    return true;
  case 5:
    if (std::fabs(c) < 1e-9) {
      return false;
    }
    x = a + b / c;
    return true;
  default:
    return false;
  }
}

bool ParamHelperDispNum::scan_ratio(const char *txt, double &x) const {
  char left_0[64];
  char colon_0[64];
  char right_0[64];
  const int n = std::sscanf(txt, "%63[^:]%63[:]%63[^:]", left_0, colon_0, right_0);
  // No field at all, the empty text included.
  if (n < 1) {
    return false;
  }
  double num_arr[2] = {1, 1};
  const char *const op_arr[2] = {left_0, right_0};
  const int nbr_op = (n == 3) ? 2 : 1;
  for (int k = 0; k < nbr_op; ++k) {
    if (has_inf_mark(op_arr[k])) {
      num_arr[1 - k] = 0;
    } else if (!read_double(op_arr[k], num_arr[k])) {
      return false;
    }
  }
  if (num_arr[0] == 0 && num_arr[1] == 0) {
    num_arr[0] = 1;
    num_arr[1] = 1;
  }
  const double numer = (_type == Type_RATIO_INV) ? num_arr[1] : num_arr[0];
  const double denom = (_type == Type_RATIO_INV) ? num_arr[0] : num_arr[1];
  if (denom == 0) {
    return false;
  }
  x = numer / denom;
  return true;
}

std::string ParamHelperDispNum::print_frac(double x, long room) {
  const double ax = std::fabs(x);
  if (!(ax < 9.0e18)) {
    return std::string();
  }
  std::int64_t i = static_cast<std::int64_t>(std::floor(ax));
  double f = ax - double(i);
  long num = 0;
  long den = 1;
  for (;;) {
    long room_frac = room - 1;
    if (i > 0) {
      room_frac -= count_digits(i);
    }
    find_frac(f, room_frac, num, den);
    if (num < den) {
      break;
    }
    // The fraction rounded up to 1: carry into the integer part.
    ++i;
    f = 0;
  }
  kiv::txt::out::Print p;
  std::string s;
  const bool int_flag = (i > 0 || num == 0);
  if (int_flag) {
    const long long shown = (x < 0) ? -i : i;
    p.print("%1%").arg(shown);
    s += static_cast<const std::string &>(p);
  }
  if (num > 0) {
    if (int_flag) {
      s += ' ';
    }
    p.print("%1%%2%%3%").arg(num).arg("/").arg(den);
    s += static_cast<const std::string &>(p);
  }
  return s;
}

void ParamHelperDispNum::find_frac(double f, long room, long &num, long &den) {
  static const long den_arr[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 20, 24, 32, 48, 64, 96, 128, 192, 256};
  auto clamp_digits = [](long d) { return (d < 1) ? 1L : (d > 4) ? 4L : d; };
  auto pow10_m1 = [](long d) {
    long p = 1;
    for (long k = 0; k < d; ++k) {
      p *= 10;
    }
    return p - 1;
  };
  const long half = room / 2;
  const long lim_n = pow10_m1(clamp_digits(half));
  const long lim_d = pow10_m1(clamp_digits(room - half));
  double best_err = 1.0;
  num = 0;
  den = 1;
  for (const long d : den_arr) {
    const long r = long(std::floor(double(d) * f + 0.5));
    if (!((r <= lim_n && d <= lim_d) || (10 * r <= lim_n && d <= 10 * lim_d + 9))) {
      break;
    }
    const double e = std::fabs(f - double(r) / double(d));
    if (e < best_err) {
      if (lim_n > 9 && d >= 16 && r > 8) {
        break;
      }
      best_err = e;
      num = r;
      den = d;
    }
  }
}

} // namespace kiv::gesk
