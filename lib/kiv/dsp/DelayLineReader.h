#pragma once

namespace kiv::dsp {

class DelayLine;

// Reads a DelayLine at a delay that moves: a change glides when the implied
// read speed stays within the resampling range, else the old and the new
// delay are crossfaded. A change arriving during a crossfade waits for its
// end. Real-time safe once set up; the line and the scratch buffer stay the
// caller's.
class DelayLineReader {
public:
  DelayLineReader() = default;
  DelayLineReader(const DelayLineReader &other) = default;
  DelayLineReader &operator=(const DelayLineReader &other) = default;
  virtual ~DelayLineReader() = default;

  void set_delay_line(const DelayLine &line);
  // Scratch for crossfades: crossfades run in pieces of at most len samples.
  void set_tmp_buf(float *ptr, long len);
  // Read speeds (1 = normal, negative = backwards) a glide may reach.
  void set_resampling_range(double rate_inf, double rate_sup);
  // Crossfade length; shape_ptr, when not null, holds nbr_spl weights of the
  // new read rising from 0 (the old read takes them mirrored).
  void set_crossfade(long nbr_spl, const float *shape_ptr);
  bool is_ready() const;
  bool is_time_ramping() const { return _trans_pos >= 0; }
  bool is_time_change_programmed() const { return _trans_prog >= 0; }
  double get_delay_time() const { return _time_cur; }

  // Goes to t seconds over nbr_spl samples (at the line's data rate).
  void set_delay_time(double t, long nbr_spl);
  // pos: offset of the block against the line's write position.
  void read_data(float dst_ptr[], long nbr_spl, long pos);
  // Jumps to the final delay with no transition left.
  void clear_buffers();

private:
  void start_transition(double t, long nbr_spl);
  void end_transition();
  void read_xfade(float dst_ptr[], long nbr_spl, long pos);

  const DelayLine *_delay_line_ptr = nullptr;
  const float *_xfade_shape_ptr = nullptr;
  float *_tmp_buf_ptr = nullptr;
  long _tmp_buf_len = 0;
  double _rate_inf = -2;
  double _rate_sup = 2;
  double _time_cur = 0; // s
  double _time_beg = 0;
  double _time_end = 0;
  double _time_prog = 0;
  long _trans_dur = 0;
  long _trans_pos = -1;  // -1: no transition
  long _trans_prog = -1; // -1: nothing programmed
  long _xfade_dur = 64;
  bool _xfade_flag = false;
};

} // namespace kiv::dsp
