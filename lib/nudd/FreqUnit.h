#pragma once

namespace nudd {

// Frequencies shown and typed in hertz or as note names ("A 5" is 440 Hz).
class FreqUnit {
public:
  enum Unit : long {
    Unit_HZ = 0,   // "Hz"
    Unit_NOTE = 1, // no unit text
  };

  long get_unit() const { return _unit; }
  // Codes other than 0 and 1 are ignored.
  void set_unit(long unit);
  const char *get_unit_txt() const;

  static double convert_note_to_hertz(double note);
  static double convert_hertz_to_note(double hz);
  double convert_freq(double hz) const;

  // max_len: buffer size, NUL included.
  void print_freq(char *txt, double hz, long max_len) const;
  static void print_freq_hz(char *txt, double hz, long max_len);
  // Notes below 0 (about 8.18 Hz) print as note 0.
  static void print_freq_nt(char *txt, double hz, long max_len);

  // Hertz of a typed frequency; *ok_ptr true only when the text scans.
  double scan_freq(const char *txt, bool *ok_ptr) const;
  static double scan_freq_hz(const char *txt, bool *ok_ptr);
  // A letter A..G, an optional "#", an octave 0..11 within 15 characters.
  static double scan_freq_nt(const char *txt, bool *ok_ptr);

private:
  long _unit = Unit_HZ;
};

} // namespace nudd
