#pragma once

#include <string>

namespace kiv::gesk {

// Turns a parameter's natural value into the text shown to the user and
// parses the user's text back: plain numbers with a scale and an offset,
// decibels, semitones and cents, MIDI notes, fractions and ratios.
// Not real-time: the conversions allocate. Results are 0 or -14487.
class ParamHelperDispNum {
public:
  enum Type : int {
    Type_FLOAT = 0,
    Type_INT = 1,
    Type_NOTE = 2,      // note name and octave, "C#5"
    Type_FRAC = 3,      // "1 3/4"
    Type_RATIO = 4,     // "4:1", "1:2"
    Type_RATIO_INV = 5  // as a ratio, the value being right / left
  };

  enum Preset : int {
    Preset_FLOAT_STD = 0,
    Preset_FLOAT_PERCENT = 1,
    Preset_FLOAT_MILLI = 2,
    Preset_DB = 3,           // a linear gain shown in dB
    Preset_DB_FROM_LOG2 = 4, // a base-2 logarithm of a gain shown in dB
    Preset_INT_BASE_0 = 5,
    Preset_INT_BASE_1 = 6,
    Preset_MIDI_NOTE = 7,
    Preset_MULT_SEMITONES = 8, // a frequency ratio shown in semitones
    Preset_MULT_CENTS = 9,
    Preset_FREQ_NOTE = 10,     // a frequency in Hz shown as the nearest note
    Preset_FRAC_STD = 11,
    Preset_RATIO_STD = 12,
    Preset_RATIO_INV = 13
  };

  ParamHelperDispNum() = default;
  virtual ~ParamHelperDispNum() = default;

  void set_type(Type type) { _type = type; }
  void set_log(bool log_flag) { _log_flag = log_flag; }
  // Unknown presets change nothing.
  void set_preset(Preset preset);
  void set_range(double val_min, double val_max);
  void set_scale(double scale) { _scale = scale; }
  void set_offset(double offset) { _offset = offset; }
  // A "%1%" format receiving the displayed value.
  void set_print_format(const char *format_0);

  // max > min, and min >= 0 when the logarithm is used.
  bool is_ok() const;
  double get_val_min() const { return _val_min; }
  double get_val_max() const { return _val_max; }

  // txt holds max_len characters plus the terminator; the text is cut to fit.
  // A value that cannot be shown (negative under the logarithm, not finite)
  // gives -14487 and an empty text.
  int conv_to_str(double val, char *txt, long max_len) const;
  // On failure (-14487) val is left unchanged. The result is clamped to the range.
  int conv_from_str(const char *txt, double &val) const;

  // Fraction helpers, public for the tests of their rounding.
  static std::string print_frac(double x, long room);
  static void find_frac(double f, long room, long &num, long &den);

private:
  static bool has_inf_mark(const char *txt);
  std::string make_text(double val, long max_len, int &ret) const;
  static bool scan_frac(const char *txt, double &x);
  bool scan_ratio(const char *txt, double &x) const;
  bool scan_note(const char *txt, double &x) const;

  static const char *const _inf_0_list[2];
  static const char *const _note_0_list[12];

  double _scale = 1.0;
  double _offset = 0.0;
  double _val_max = 0.0;
  double _val_min = 0.0;
  std::string _print_format = "%1%";
  Type _type = Type_FLOAT;
  bool _log_flag = false;
};

} // namespace kiv::gesk
