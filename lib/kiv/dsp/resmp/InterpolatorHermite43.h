#pragma once

#include "kiv/dsp/resmp/InterpolatorInterface.h"

namespace kiv::dsp::resmp {

// 4-point, third-order Hermite interpolation of a mono buffer. A position i
// with fraction h gives the curve between src[i + 1] (h = 0) and src[i + 2].
class InterpolatorHermite43 : public InterpolatorInterface {
public:
  static constexpr long IMPULSE_LEN = 4;

  int get_nbr_chn() const { return _nbr_chn; }

protected:
  void do_set_ovrspl_l2(int ovrspl_l2) override;
  long do_get_impulse_len() const override;
  math::FixedPoint do_get_group_delay() const override;
  void do_start(int nbr_chn) override;
  long do_process_block(float dst_ptr[], long nbr_spl, const float src_ptr[], long src_beg, long src_end,
                        math::FixedPoint &pos, const math::FixedPoint &rate) override;

private:
  int _nbr_chn = 1;
};

} // namespace kiv::dsp::resmp
