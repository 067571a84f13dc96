#pragma once

namespace nudd {

// The time unit the user picked (seconds, beats at the tempo, milliseconds)
// and the tempo: conversions, display and parsing of times. Plain value.
class TimeUnit {
public:
  enum Unit : long {
    Unit_S = 0,    // "s"
    Unit_BEAT = 1, // "beat"
    Unit_MS = 2,   // "ms"
  };

  long get_unit() const { return _unit; }
  // Codes other than 0..2 are ignored.
  void set_unit(long unit);
  const char *get_unit_txt() const;
  double get_tempo() const { return _tempo; }
  // bpm; a tempo <= 0 or not finite is ignored.
  void set_tempo(double bpm);

  double convert_time_to_beats(double seconds) const { return _tempo * seconds / 60.0; }
  double convert_beats_to_time(double beats) const { return beats * 60.0 / _tempo; }
  // The number shown in the current unit.
  double convert_time(double seconds) const;

  // At most max_chars characters and a NUL (txt holds max_chars + 1 bytes).
  void print_time(char *txt, double seconds, long max_chars) const;
  // Beats as a whole number and a musical fraction ("1 1/2").
  void print_beat_fraction(char *txt, double beats, long max_chars) const;

  // Seconds of a typed time; "ms" or "s" in the text choose the unit, else
  // the current unit. *ok_ptr false on failure (the result is meaningless).
  double scan_time(const char *txt, bool *ok_ptr) const;
  double scan_time_s(const char *txt, bool *ok_ptr) const;
  double scan_time_ms(const char *txt, bool *ok_ptr) const;
  double scan_time_beats(const char *txt, bool *ok_ptr) const;

private:
  long _unit = Unit_MS;
  double _tempo = 120.0;
};

// Something that redraws when the user switches the time unit.
class TimeUnitSensitiveInterface {
public:
  virtual ~TimeUnitSensitiveInterface() = default;
  void change_time_unit(const TimeUnit &unit) { do_change_time_unit(unit); }

protected:
  virtual void do_change_time_unit(const TimeUnit &unit) = 0;
};

} // namespace nudd
