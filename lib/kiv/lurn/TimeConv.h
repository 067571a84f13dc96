#pragma once

#include "kiv/lurn/FloorInt32.h"
#include "kiv/lurn/SeqRunId.h"

#include <cstdint>

namespace kiv::lurn {

class SeqInfoLinearTime;
class TimeSig;

// Length of one swing period.
enum SwingResol : int {
  SwingResol_BEAT = 0,      // one period per note value of the signature
  SwingResol_HALF_BEAT = 1, // one period per half of that value
  SwingResol_NBR_ELT = 2,
};

// Conversions between beats, seconds, samples and bars, swing, and the
// ordering of positions tagged with a playback run. Stateless: every
// function may run on the audio thread (no allocation, no lock).
class TimeConv {
public:
  // Swing curves over one period, x and y in [0, 1): piecewise linear
  // through (0, 0), (0.5, swing) and (1, 1), and its inverse.
  class SwingFuncDirect {
  public:
    static double evaluate(double x, double swing) {
      if (x < 0.5) {
        return x * 2 * swing;
      }
      return 1 - 2 * (1 - swing) + x * 2 * (1 - swing);
    }
  };
  class SwingFuncInverse {
  public:
    static double evaluate(double y, double swing) {
      if (y < swing) {
        return y * 0.5 / swing;
      }
      const double d = 0.5 / (1 - swing);
      return 1 - d + y * d;
    }
  };

  // Song positions in beats are valid in [-1e7; 1e7]; -1.1e7 means none.
  static constexpr double TS_INVALID = -11000000.0;
  static constexpr double TS_MAX = 10000000.0;
  static bool is_timestamp_valid(double ts_beat) { return ts_beat >= -TS_MAX && ts_beat <= TS_MAX; }

  static double conv_beat_to_s(double beats, double tempo) {
    return static_cast<double>(static_cast<long double>(beats) * 60 / tempo);
  }
  static double conv_s_to_beat(double seconds, double tempo) {
    return static_cast<double>(static_cast<long double>(seconds) * tempo / 60);
  }
  static double conv_beat_to_spl(double beats, double tempo, double sample_freq) {
    return static_cast<double>(static_cast<long double>(beats) * 60 / tempo * sample_freq);
  }
  static double conv_spl_to_beat(double samples, double tempo, double sample_freq) {
    return static_cast<double>(static_cast<long double>(samples) * tempo /
                               (static_cast<long double>(sample_freq) * 60));
  }
  // numer × 4 / denom in single precision (7/8 gives 3.5).
  static float conv_bar_duration_to_beats(std::int32_t numer, std::int32_t denom) {
    return static_cast<float>(static_cast<long double>(numer) * 4 / denom);
  }
  static float conv_bar_duration_to_beats(const TimeSig &sig);
  // floor(samples), saturated at the 32-bit limits.
  static std::int32_t conv_spl_flt_to_int(double samples) { return floor_to_int32(samples); }

  static double compute_swing_function(double x, double swing) { return SwingFuncDirect::evaluate(x, swing); }
  static double compute_swing_function_inverse(double y, double swing) {
    return SwingFuncInverse::evaluate(y, swing);
  }

  // Swung position of beat on a grid starting at ref_beat, for a signature
  // denominator denom. swing in (0, 1); 0.5 changes nothing.
  static double apply_swing_to_beats(double beat, double ref_beat, int denom, SwingResol resol, double swing);
  // The straight position of a swung one.
  static double invert_swing_to_beats(double beat, double ref_beat, int denom, SwingResol resol, double swing);
  // The same with the grid restarting at the bar that holds beat in the map.
  static double apply_swing_to_beats(double beat, const SeqInfoLinearTime &time_map, SwingResol resol, double swing);
  static double invert_swing_to_beats(double beat, const SeqInfoLinearTime &time_map, SwingResol resol, double swing);

  // (run, beat) pairs: an earlier run comes first whatever the beats.
  static bool compare_le_beat_strict(SeqRunId run_a, double beat_a, SeqRunId run_b, double beat_b) {
    if (run_a != run_b) {
      return run_a < run_b;
    }
    return beat_a <= beat_b;
  }
  static bool compare_lt_beat_strict(SeqRunId run_a, double beat_a, SeqRunId run_b, double beat_b) {
    if (run_a != run_b) {
      return run_a < run_b;
    }
    return beat_a < beat_b;
  }
};

} // namespace kiv::lurn
