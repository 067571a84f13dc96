#pragma once

#include "kiv/dsp/DelayLineData.h"
#include "kiv/math/FixedPoint.h"

namespace kiv::dsp {

namespace resmp {
class InterpolatorInterface;
}

// A mono delay line read at fractional, moving delays through an
// interpolator. Sizing (set_interpolator, set_sample_freq,
// set_max_delay_time) allocates and belongs off the audio thread;
// push_data, read_line and clear_buffers are real-time safe.
// A block is read before it is written: reads are relative to the position
// where the next pushed sample goes.
class DelayLine {
public:
  DelayLine();
  DelayLine(const DelayLine &other) = delete;
  DelayLine &operator=(const DelayLine &other) = delete;
  virtual ~DelayLine() = default;

  // The interpolator stays the caller's and must outlive the line.
  void set_interpolator(resmp::InterpolatorInterface &interp);
  // Hz at the base rate; the data pushed is at fs * 2^ovrspl_l2.
  void set_sample_freq(double fs, int ovrspl_l2);
  // Seconds.
  void set_max_delay_time(double t);
  double get_sample_freq() const { return _sample_freq; }
  int get_ovrspl_l2() const { return _ovrspl_l2; }
  double get_min_delay_time() const { return _min_dly_time; }
  double get_max_delay_time() const { return _max_dly_time; }
  bool is_ready() const;

  // The largest chunk that can be read before it must be written, for a
  // shortest delay of min_dly seconds.
  long estimate_max_one_shot_proc_w_feedback(double min_dly) const;

  void push_data(const float src_ptr[], long nbr_spl);
  // nbr_spl outputs whose delay glides linearly from dly_beg to dly_end
  // (seconds, within the minimum and maximum), the first one standing pos
  // samples after the write position.
  void read_line(float dst_ptr[], long nbr_spl, double dly_beg, double dly_end, long pos) const;
  void clear_buffers();

private:
  void update_buffer();

  resmp::InterpolatorInterface *_interp_ptr = nullptr;
  long _imp_len = 1;
  math::FixedPoint _group_dly;
  DelayLineData<float> _line_data;
  long _write_pos = 0;
  int _ovrspl_l2 = 0;
  double _sample_freq = 44100;
  double _min_dly_time = 0;
  double _max_dly_time = 0;
};

} // namespace kiv::dsp
