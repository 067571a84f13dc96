#pragma once

#include "kiv/mem/DynArray.h"
#include "pirl/Upsampler2xSse.h"

namespace kiv::tessor::genlib {

// 4x interpolators, one per channel: a steep 2x filter from the base rate to
// twice it, then a loose one up to four times.
class Upsampler4x {
public:
  static constexpr int NBR_COEF_12 = 8;
  static constexpr int NBR_COEF_24 = 3;

  Upsampler4x() = default;
  virtual ~Upsampler4x() = default;

  // Keeps the first channels, designs the new ones, then clears all.
  void set_nbr_chn(int nbr_chn);
  int get_nbr_chn() const { return _nbr_chn; }
  void clear_buffers();
  // 4 * nbr_spl outputs from nbr_spl base-rate inputs; nothing when < 1.
  void process_block_1ch(int chn, float dst_ptr[], const float src_ptr[], long nbr_spl);
  // Every channel; sources advanced by src_pos, destinations by dst_pos.
  void process_block(float *const dst_ptr_arr[], const float *const src_ptr_arr[], long src_pos, long dst_pos,
                     long nbr_spl);

private:
  class alignas(16) ChnProc {
  public:
    void config();

    pirl::Upsampler2xSse<NBR_COEF_12> _st_12;
    pirl::Upsampler2xSse<NBR_COEF_24> _st_24;
  };

  kiv::mem::DynArray<ChnProc, 16> _chn_arr;
  int _nbr_chn = 0;
};

} // namespace kiv::tessor::genlib
