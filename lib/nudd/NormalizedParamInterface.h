#pragma once

#include "nudd/NotifierInterface.h"

namespace nudd {

// A parameter seen two ways: the normalised value (float, 0..1) that hosts,
// programs and controls exchange, and the natural value (double: seconds,
// hertz, an index) the signal processing uses. Derived classes map one onto
// the other, print and parse the natural value and name it.
//
// Setters store what they are given (no clamping), call do_set_val, then
// notify the one target. No lock: who may set a parameter when is the
// reservation's business (ParamPriorityList).
class NormalizedParamInterface : public NotifierInterface {
public:
  NormalizedParamInterface() = default;
  ~NormalizedParamInterface() override = default;

  // Sets value and normalised value, the automation priority, modulation 0
  // and the initial normalised value; neither calls do_set_val nor notifies.
  virtual void init(double val, long automation_priority);
  virtual void get_name(char *txt, long max_len) const = 0;
  virtual void get_unit(char *txt, long max_len) const = 0;
  // 0 continuous, 1 discrete (whole steps).
  virtual long get_range_type() const { return 0; }
  virtual bool is_morphable() const { return true; }

  double get_val() const { return _val; }
  float get_norm_val() const { return _norm_val; }
  long get_automation_priority() const { return _automation_priority; }
  float get_init_norm_val() const { return _init_norm_val; }
  // voice -1: the value common to all voices.
  double get_mod_val(long voice) const { return do_get_mod_val(voice); }
  float get_mod(long voice) const { return do_get_mod(voice); }

  void set_val(double val);
  void set_norm_val(float norm);
  // Notifies even when the modulation did not change.
  void set_mod(float mod);

  double conv_norm_to_denorm(float norm) const { return denormalize_val(norm); }
  float conv_denorm_to_norm(double val) const { return normalize_val(val); }

  void print_cur_val(char *txt, long max_len) const { do_print_val(txt, max_len, _val); }
  void print_val(char *txt, long max_len, float norm) const { do_print_val(txt, max_len, denormalize_val(norm)); }
  // The normalised value of a typed text; *ok_ptr false and the current
  // normalised value when the text does not scan. The parameter is unchanged.
  float scan_norm_val(const char *txt, bool *ok_ptr) const;

  virtual double denormalize_val(float norm) const = 0;
  virtual float normalize_val(double val) const = 0;

  // A normalised value from outside (host, chunk): false for NaN, else
  // clamped to [0, 1] in place.
  static bool sanitize_norm_val(float &norm);

protected:
  virtual void do_set_val() {}
  virtual double do_get_mod_val(long /*voice*/) const { return _val; }
  virtual float do_get_mod(long /*voice*/) const { return _mod; }
  // The text of a natural value, without unit.
  virtual void do_print_val(char *txt, long max_len, double val) const = 0;
  // Sets *ok_ptr true when the text is accepted; leaves it alone otherwise.
  virtual double do_scan_val(const char *txt, bool *ok_ptr) const = 0;

private:
  void changed();

  double _val = 0;
  float _norm_val = 0;
  long _automation_priority = -1;
  float _mod = 0;
  float _init_norm_val = 0;
};

} // namespace nudd
