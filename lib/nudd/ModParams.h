#pragma once

// The parameters of the LFO and envelope modulation wrappers: MIDI-driven,
// named owner + suffix, some counted in beats of the plug-in's time unit.

#include "nudd/MidiModParam.h"
#include "nudd/ParamNamed.h"
#include "nudd/TimeUnit.h"

#include <string>

namespace nudd {

// Named, MIDI-driven, with an empty prefix and a fixed suffix and unit.
class ModParamBase : public MidiAutoParam, public ParamNamed {
public:
  ModParamBase(const char *suffix_0, const char *unit_0) : _suffix(suffix_0), _unit(unit_0) {}
  using ParamNamed::init;
  void init(double val, long automation_priority) override { MidiAutoParam::init(val, automation_priority); }
  // Sets value and name, then names the MIDI destination after the whole.
  void init(double val, long automation_priority, const char *name) override;
  void get_name(char *txt, long max_len) const override { ParamNamed::get_name(txt, max_len); }
  void get_unit(char *txt, long max_len) const override;

  // "%.2f" of 100 v, at most 5 characters.
  static void print_percent(char *txt, long max_len, double val);
  // "%lf" / 100 clamped to 0..1.
  static double scan_percent(const char *txt, bool *ok_ptr);

protected:
  void do_get_name_prefix(char *txt, long max_len) const override;
  void do_get_name(char *txt, long max_len) const override;
  void set_unit_txt(const std::string &unit) { _unit = unit; }

private:
  std::string _suffix;
  std::string _unit;
};

// 0..1 shown in percent.
class ModParamPercent : public ModParamBase {
public:
  using ModParamBase::ModParamBase;
  double denormalize_val(float norm) const override { return norm; }
  float normalize_val(double val) const override { return static_cast<float>(val); }

protected:
  void do_print_val(char *txt, long max_len, double val) const override { print_percent(txt, max_len, val); }
  double do_scan_val(const char *txt, bool *ok_ptr) const override { return scan_percent(txt, ok_ptr); }
};

// A time in beats, shown and typed in the plug-in's time unit.
class ModParamBeats : public ModParamBase {
public:
  ModParamBeats(const char *suffix_0, double lo, double hi) : ModParamBase(suffix_0, ""), _lo(lo), _hi(hi) {}
  using ModParamBase::init;
  void init(double val, long automation_priority, const char *name, const TimeUnit *unit_ptr);
  void get_unit(char *txt, long max_len) const override;
  const TimeUnit *use_time_unit() const { return _unit_ptr; }

protected:
  void do_print_val(char *txt, long max_len, double val) const override;
  double do_scan_val(const char *txt, bool *ok_ptr) const override;

private:
  const TimeUnit *_unit_ptr = nullptr;
  double _lo;
  double _hi;
};

} // namespace nudd
