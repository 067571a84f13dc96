#include "nudd/ModParams.h"

#include "basic/Fnc.h"

#include <algorithm>
#include <cstdio>

namespace nudd {

void ModParamBase::init(double val, long automation_priority, const char *name) {
  ParamNamed::init(val, automation_priority, name);
  MidiAutoParam::init(val, automation_priority);
}

void ModParamBase::get_unit(char *txt, long max_len) const {
  if (max_len > 0) {
    basic::strncpy_0(txt, _unit.c_str(), max_len);
  }
}

void ModParamBase::do_get_name_prefix(char *txt, long max_len) const {
  if (max_len > 0) {
    txt[0] = '\0';
  }
}

void ModParamBase::do_get_name(char *txt, long max_len) const {
  if (max_len > 0) {
    basic::strncpy_0(txt, _suffix.c_str(), max_len);
  }
}

void ModParamBase::print_percent(char *txt, long max_len, double val) {
  if (max_len < 1) {
    return;
  }
  char buf[64];
  std::snprintf(buf, sizeof(buf), "%.2f", val * 100);
  buf[5] = '\0';
  basic::strncpy_0(txt, buf, max_len);
}

double ModParamBase::scan_percent(const char *txt, bool *ok_ptr) {
  double v = 0;
  if (txt != nullptr && std::sscanf(txt, "%lf", &v) == 1) {
    if (ok_ptr != nullptr) {
      *ok_ptr = true;
    }
    return std::clamp(v / 100, 0.0, 1.0);
  }
  return 0;
}

void ModParamBeats::init(double val, long automation_priority, const char *name, const TimeUnit *unit_ptr) {
  _unit_ptr = unit_ptr;
  ModParamBase::init(val, automation_priority, name);
}

void ModParamBeats::get_unit(char *txt, long max_len) const {
  if (max_len > 0) {
    basic::strncpy_0(txt, _unit_ptr != nullptr ? _unit_ptr->get_unit_txt() : "", max_len);
  }
}

void ModParamBeats::do_print_val(char *txt, long max_len, double val) const {
  if (max_len < 1) {
    return;
  }
  char buf[64] = {};
  if (_unit_ptr != nullptr) {
    _unit_ptr->print_time(buf, _unit_ptr->convert_beats_to_time(val), 6);
  }
  basic::strncpy_0(txt, buf, max_len);
}

double ModParamBeats::do_scan_val(const char *txt, bool *ok_ptr) const {
  if (_unit_ptr == nullptr || txt == nullptr) {
    return _lo;
  }
  bool ok = false;
  const double s = _unit_ptr->scan_time(txt, &ok);
  if (!ok) {
    return _lo;
  }
  if (ok_ptr != nullptr) {
    *ok_ptr = true;
  }
  return std::clamp(_unit_ptr->convert_time_to_beats(s), _lo, _hi);
}

} // namespace nudd
