#pragma once

#include "kiv/dsp/DelayLineData.h"

namespace kiv::dsp {

// A delay line of a whole number of samples read through four FIR taps (a
// fractional-delay interpolator's), one sample written and read at a time.
// set_max_time allocates and belongs off the audio thread; the rest is
// real-time safe.
template <class T>
class DelayLineFracFir4Base {
public:
  static constexpr int FIR_LEN = 4;

  DelayLineFracFir4Base();

  // Samples; the line is regrown and cleared.
  void set_max_time(long nbr_spl);
  long get_max_time() const { return _delay_time_max; }
  // Samples, held to FIR_LEN to the maximum: the newest tap is never the
  // slot about to be written.
  void set_time(long nbr_spl);
  long get_time() const { return _delay_time_int; }
  // fir[0] weighs the sample written time samples ago, fir[3] the one
  // written time - 3 samples ago.
  T read_sample(const T fir[FIR_LEN]) const {
    const T *buf = _buf.get_buffer();
    const long mask = _buf.get_mask();
    const long pos = _write_pos - _delay_time_int;
    return fir[3] * buf[(pos + 3) & mask] + fir[2] * buf[(pos + 2) & mask] +
           (fir[1] * buf[(pos + 1) & mask] + fir[0] * buf[pos & mask]);
  }
  void write_sample(T x) { _buf.get_buffer()[_write_pos] = x; }
  void step_one_sample() { _write_pos = (_write_pos + 1) & _buf.get_mask(); }
  void clear_buffers();

private:
  DelayLineData<T> _buf;
  long _delay_time_max = 4;
  long _delay_time_int = 1;
  long _write_pos = 0;
};

} // namespace kiv::dsp

#include "kiv/dsp/DelayLineFracFir4Base.hpp"
