#pragma once

#include <vector>

namespace kiv::dsp {

// The storage of a delay line: a power-of-two ring sized for a maximum
// delay (time × sample rate) plus an extra length, with optional copies of
// the ring's edges before and after it (unrolled margins) so that readers can
// run over the wrap without masking. Sized off the audio thread; the ring is
// then only read and written.
template <class T>
class DelayLineData {
public:
  DelayLineData() = default;
  DelayLineData(const DelayLineData &other);
  DelayLineData &operator=(const DelayLineData &other);
  virtual ~DelayLineData() = default;

  // Both recompute the size.
  void set_sample_freq(double sample_freq);
  void set_max_delay_time(double max_time);
  // These mark the size for recomputation by update_buffer_size.
  void set_extra_len(long nbr_spl);
  void set_unroll_pre(long nbr_spl);
  void set_unroll_post(long nbr_spl);
  // Nothing changes until both the maximum time and the rate are above 0.
  void update_buffer_size();

  long get_len() const { return _buf_len; }
  long get_mask() const { return _buf_mask; }
  // First sample of the ring; null before the first sizing.
  T *get_buffer() const { return _buf_ptr; }
  // Zeroes the ring and its margins.
  void clear_buffers();

private:
  std::vector<T> _buf;
  T *_buf_ptr = nullptr;
  double _sample_freq = 0;
  double _max_time = 0;
  long _unroll_pre = 0;
  long _unroll_post = 0;
  long _extra_len = 0;
  long _buf_len = 0;
  long _buf_mask = 0;
};

} // namespace kiv::dsp

#include "kiv/dsp/DelayLineData.hpp"
