#pragma once

#include "kiv/math/FixedPoint.h"

namespace kiv::dsp::resmp {

// Reads a buffer at fractional positions in 32.32 fixed point, the kernel of
// delay lines and resamplers. Real-time safe: no allocation, no lock.
class InterpolatorInterface {
public:
  InterpolatorInterface() = default;
  InterpolatorInterface(const InterpolatorInterface &other) = default;
  InterpolatorInterface &operator=(const InterpolatorInterface &other) = default;
  virtual ~InterpolatorInterface() = default;

  // log2 of the oversampling of the data read.
  void set_ovrspl_l2(int ovrspl_l2) { do_set_ovrspl_l2(ovrspl_l2); }
  // Samples read around a position (the taps).
  long get_impulse_len() const { return do_get_impulse_len(); }
  // Delay of the output against the first tap, in samples.
  math::FixedPoint get_group_delay() const { return do_get_group_delay(); }
  void start(int nbr_chn) { do_start(nbr_chn); }
  // Writes up to nbr_spl outputs from src, starting at pos and advancing by
  // rate after each. The taps of position i are src[i] to
  // src[i + impulse len - 1], and only src[src_beg] to src[src_end - 1] may be
  // read: processing stops before a position whose taps leave that range.
  // Returns the outputs written; pos is left on the next one.
  long process_block(float dst_ptr[], long nbr_spl, const float src_ptr[], long src_beg, long src_end,
                     math::FixedPoint &pos, const math::FixedPoint &rate) {
    return do_process_block(dst_ptr, nbr_spl, src_ptr, src_beg, src_end, pos, rate);
  }

protected:
  virtual void do_set_ovrspl_l2(int ovrspl_l2) = 0;
  virtual long do_get_impulse_len() const = 0;
  virtual math::FixedPoint do_get_group_delay() const = 0;
  virtual void do_start(int nbr_chn) = 0;
  virtual long do_process_block(float dst_ptr[], long nbr_spl, const float src_ptr[], long src_beg, long src_end,
                                math::FixedPoint &pos, const math::FixedPoint &rate) = 0;
};

} // namespace kiv::dsp::resmp
