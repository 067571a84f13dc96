#pragma once

#include "kiv/dsp/DelayLineData.h"

namespace kiv::lurn {

// One channel of a compensation delay, in samples. Write a chunk at the
// write buffer, read the same length at the read buffer, then advance;
// chunks must not run past get_max_work_len. Sized by set_delay_time off
// the audio thread; the rest runs on it without allocating.
class DelayLineMono {
public:
  // Room for one whole block beyond the delay.
  static constexpr long MAX_BUF_SIZE = 2048;

  DelayLineMono();
  virtual ~DelayLineMono() = default;

  // A delay above 0 resizes the ring (without clearing it).
  void set_delay_time(long delay);
  long get_delay_time() const { return _delay_time; }
  float *use_write_buf() { return _delay_data.get_buffer() + _write_pos; }
  const float *use_read_buf() const { return _delay_data.get_buffer() + get_read_pos(); }
  long get_read_pos() const { return (_write_pos - _delay_time) & _delay_data.get_mask(); }
  void advance(long nbr_spl);
  // Zeroes the ring when there is a delay; back to the ring's start.
  void clear_buffers();
  // Samples that can be written and read without wrapping.
  long get_max_work_len() const;
  long get_ring_len() const { return _delay_data.get_len(); }

private:
  kiv::dsp::DelayLineData<float> _delay_data;
  long _write_pos = 0;
  long _delay_time = 0;
};

} // namespace kiv::lurn
