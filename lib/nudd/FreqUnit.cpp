#include "nudd/FreqUnit.h"

#include "basic/Fnc.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace nudd {

namespace {

const char *const NOTE_NAME_ARR[12] = {"C ", "C#", "D ", "D#", "E ", "F ", "F#", "G ", "G#", "A ", "A#", "B "};

// Semitone of a note letter, -1 for other characters.
int letter_value(char c) {
  switch (std::toupper(static_cast<unsigned char>(c))) {
  case 'A':
    return 9;
  case 'B':
    return 11;
  case 'C':
    return 0;
  case 'D':
    return 2;
  case 'E':
    return 4;
  case 'F':
    return 5;
  case 'G':
    return 7;
  default:
    return -1;
  }
}

} // namespace

void FreqUnit::set_unit(long unit) {
  if (unit == Unit_HZ || unit == Unit_NOTE) {
    _unit = unit;
  }
}

const char *FreqUnit::get_unit_txt() const { return (_unit == Unit_HZ) ? "Hz" : ""; }

double FreqUnit::convert_note_to_hertz(double note) { return 440.0 * std::exp2((note - 69.0) / 12.0); }

double FreqUnit::convert_hertz_to_note(double hz) { return 69.0 + 12.0 * std::log2(hz / 440.0); }

double FreqUnit::convert_freq(double hz) const { return (_unit == Unit_HZ) ? hz : convert_hertz_to_note(hz); }

void FreqUnit::print_freq(char *txt, double hz, long max_len) const {
  if (_unit == Unit_NOTE) {
    print_freq_nt(txt, hz, max_len);
  } else {
    print_freq_hz(txt, hz, max_len);
  }
}

void FreqUnit::print_freq_hz(char *txt, double hz, long max_len) {
  char buf[64];
  if (hz >= 999.5) {
    const double r = std::fmin(std::floor(hz + 0.5), double(INT_MAX));
    std::snprintf(buf, sizeof(buf), "%d", static_cast<int>(r));
  } else {
    std::snprintf(buf, sizeof(buf), "%f", hz);
    buf[5] = '\0';
  }
  basic::strncpy_0(txt, buf, max_len);
}

void FreqUnit::print_freq_nt(char *txt, double hz, long max_len) {
  double nf = std::floor(convert_hertz_to_note(hz) + 0.5);
  if (!(nf >= 0)) {
    nf = 0;
  }
  const int note = static_cast<int>(std::fmin(nf, 12.0 * 1000.0));
  char buf[64];
  std::snprintf(buf, sizeof(buf), "%s%d", NOTE_NAME_ARR[note % 12], note / 12);
  basic::strncpy_0(txt, buf, max_len);
}

double FreqUnit::scan_freq(const char *txt, bool *ok_ptr) const {
  return (_unit == Unit_NOTE) ? scan_freq_nt(txt, ok_ptr) : scan_freq_hz(txt, ok_ptr);
}

double FreqUnit::scan_freq_hz(const char *txt, bool *ok_ptr) {
  double v = 0;
  if (std::sscanf(txt, "%lf", &v) != 1) {
    *ok_ptr = false;
    return 0;
  }
  *ok_ptr = true;
  return v;
}

double FreqUnit::scan_freq_nt(const char *txt, bool *ok_ptr) {
  constexpr int WINDOW = 15;
  int semi = -1;
  bool sharp_flag = false;
  const char *digit_ptr = nullptr;
  for (int i = 0; i < WINDOW && txt[i] != '\0'; ++i) {
    if (semi < 0) {
      semi = letter_value(txt[i]);
    }
    sharp_flag |= (txt[i] == '#');
    if (digit_ptr == nullptr && std::isdigit(static_cast<unsigned char>(txt[i])) != 0) {
      digit_ptr = txt + i;
    }
  }
  if (semi < 0 || digit_ptr == nullptr) {
    *ok_ptr = false;
    return 0;
  }
  const long octave = std::strtol(digit_ptr, nullptr, 10);
  if (octave > 11) {
    *ok_ptr = false;
    return 0;
  }
  *ok_ptr = true;
  return convert_note_to_hertz(12.0 * double(octave) + semi + (sharp_flag ? 1 : 0));
}

} // namespace nudd
