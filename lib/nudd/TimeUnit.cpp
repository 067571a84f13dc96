#include "nudd/TimeUnit.h"

#include "basic/Fnc.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace nudd {

namespace {

const long DEN_ARR[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 20, 24, 32, 48, 64, 96, 128, 192, 256};

// Copies at most max_chars characters and a NUL.
void copy_chars(char *txt, const char *src, long max_chars) {
  if (max_chars >= 0) {
    basic::strncpy_0(txt, src, max_chars + 1);
  }
}

bool contains_ci(const char *txt, const char *part) { return basic::search_str_ci(part, txt) >= 0; }

// A number read from text is usable as a time.
bool is_good_time(double v) { return std::isfinite(v) && v >= 0; }

} // namespace

void TimeUnit::set_unit(long unit) {
  if (unit >= Unit_S && unit <= Unit_MS) {
    _unit = unit;
  }
}

const char *TimeUnit::get_unit_txt() const {
  switch (_unit) {
  case Unit_S:
    return "s";
  case Unit_BEAT:
    return "beat";
  default:
    return "ms";
  }
}

void TimeUnit::set_tempo(double bpm) {
  if (std::isfinite(bpm) && bpm > 0) {
    _tempo = bpm;
  }
}

double TimeUnit::convert_time(double seconds) const {
  switch (_unit) {
  case Unit_S:
    return seconds;
  case Unit_BEAT:
    return convert_time_to_beats(seconds);
  default:
    return seconds * 1000.0;
  }
}

void TimeUnit::print_time(char *txt, double seconds, long max_chars) const {
  if (_unit == Unit_BEAT) {
    print_beat_fraction(txt, convert_time_to_beats(seconds), max_chars);
    return;
  }
  const double v = ((_unit == Unit_S) ? seconds : seconds * 1000.0) * 1.00001;
  char buf[64];
  std::snprintf(buf, sizeof(buf), "%g", v);
  copy_chars(txt, buf, max_chars);
}

void TimeUnit::print_beat_fraction(char *txt, double beats, long max_chars) const {
  char buf[64];
  const double x = beats * 1.00001;
  if (!std::isfinite(x) || x >= double(INT_MAX) || x <= double(INT_MIN)) {
    std::snprintf(buf, sizeof(buf), "%g", beats);
    copy_chars(txt, buf, max_chars);
    return;
  }
  const int w = basic::floor_int(x);
  const double f = x - w;
  buf[0] = '\0';
  long u = 0;
  if (w > 0) {
    std::snprintf(buf, sizeof(buf), "%d", w);
    u = static_cast<long>(std::strlen(buf)) + 1;
  }
  const long a = max_chars - u - 1;
  const long d1 = a / 2;
  const long d2 = a - d1;
  if (d1 <= 0) {
    if (u > max_chars) {
      buf[0] = '\0';
    }
    copy_chars(txt, buf, max_chars);
    return;
  }
  const long nmax = basic::ipow(10, std::min(d1, 4L)) - 1;
  const long dmax = basic::ipow(10, std::min(d2, 4L)) - 1;
  double best_err = 1;
  long best_n = 0;
  long best_d = 1;
  for (const long d : DEN_ARR) {
    const long n = static_cast<long>(std::floor(d * f + 0.5));
    const bool fit_flag = (n <= nmax && d <= dmax) || (10 * n <= nmax && d <= 10 * dmax + 9);
    if (!fit_flag) {
      break;
    }
    const double e = std::fabs(f - double(n) / double(d));
    if (e < best_err) {
      if (nmax > 9 && d >= 16 && n > 8) {
        break;
      }
      best_err = e;
      best_n = n;
      best_d = d;
    }
  }
  if (w == 0 && best_n == 0) {
    std::snprintf(buf, sizeof(buf), "0");
  } else if (best_n == best_d) {
    std::snprintf(buf, sizeof(buf), "%d", w + 1);
  } else if (best_n > 0) {
    if (w > 0) {
      std::snprintf(buf, sizeof(buf), "%d %ld/%ld", w, best_n, best_d);
    } else {
      std::snprintf(buf, sizeof(buf), "%ld/%ld", best_n, best_d);
    }
  }
  copy_chars(txt, buf, max_chars);
}

double TimeUnit::scan_time(const char *txt, bool *ok_ptr) const {
  *ok_ptr = true;
  if (contains_ci(txt, "ms")) {
    return scan_time_ms(txt, ok_ptr);
  }
  if (contains_ci(txt, "s")) {
    return scan_time_s(txt, ok_ptr);
  }
  switch (_unit) {
  case Unit_S:
    return scan_time_s(txt, ok_ptr);
  case Unit_BEAT:
    return scan_time_beats(txt, ok_ptr);
  default:
    return scan_time_ms(txt, ok_ptr);
  }
}

double TimeUnit::scan_time_s(const char *txt, bool *ok_ptr) const {
  double v = 0;
  if (std::sscanf(txt, "%lf", &v) != 1 || !is_good_time(v)) {
    *ok_ptr = false;
    return 0;
  }
  *ok_ptr = true;
  return v;
}

double TimeUnit::scan_time_ms(const char *txt, bool *ok_ptr) const { return scan_time_s(txt, ok_ptr) * 0.001; }

double TimeUnit::scan_time_beats(const char *txt, bool *ok_ptr) const {
  double n0 = 0;
  double n1 = 0;
  double n2 = 0;
  char sep0[16];
  char sep1[16];
  const int nbr = std::sscanf(txt, "%lf%15[/ ]%lf%15[/ ]%lf", &n0, sep0, &n1, sep1, &n2);
  double v = 0;
  bool ok_flag = true;
  if (nbr < 1) {
    ok_flag = false;
  } else if (nbr <= 2) {
    ok_flag = is_good_time(n0);
    v = n0;
  } else if (nbr <= 4) {
    ok_flag = is_good_time(n0) && is_good_time(n1) && !basic::is_null(n1);
    v = ok_flag ? n0 / n1 : 0;
  } else {
    ok_flag = is_good_time(n0) && is_good_time(n1) && is_good_time(n2) && !basic::is_null(n2);
    v = ok_flag ? n0 + n1 / n2 : 0;
  }
  *ok_ptr = ok_flag;
  return ok_flag ? convert_beats_to_time(v) : 0;
}

} // namespace nudd
