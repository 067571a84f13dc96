#include "kiv/dsp/resmp/InterpolatorHermite43.h"

namespace kiv::dsp::resmp {

void InterpolatorHermite43::do_set_ovrspl_l2(int /*ovrspl_l2*/) {
  // Works at any rate: nothing to adapt.
}

long InterpolatorHermite43::do_get_impulse_len() const {
  return IMPULSE_LEN;
}

math::FixedPoint InterpolatorHermite43::do_get_group_delay() const {
  return math::FixedPoint::from_raw(int64_t(2) << 32);
}

void InterpolatorHermite43::do_start(int nbr_chn) {
  _nbr_chn = nbr_chn;
}

long InterpolatorHermite43::do_process_block(float dst_ptr[], long nbr_spl, const float src_ptr[], long src_beg,
                                             long src_end, math::FixedPoint &pos, const math::FixedPoint &rate) {
  const long last = src_end - IMPULSE_LEN;
  long done = 0;
  while (done < nbr_spl) {
    const long i = pos.get_int_val();
    if (i < src_beg || i > last) {
      break;
    }
    const float h = pos.get_frac_val_flt();
    const float x0 = src_ptr[i];
    const float x1 = src_ptr[i + 1];
    const float x2 = src_ptr[i + 2];
    const float x3 = src_ptr[i + 3];
    const float k1 = (x2 - x0) * 0.5f;
    const float k3 = (x3 - x0) * 0.5f + 1.5f * (x1 - x2);
    const float k2 = x0 - x1 + k1 - k3;
    dst_ptr[done] = x1 + h * (k1 + h * (k2 + h * k3));
    pos.add(rate);
    ++done;
  }
  return done;
}

} // namespace kiv::dsp::resmp
