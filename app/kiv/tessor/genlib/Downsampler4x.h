#pragma once

#include "kiv/mem/DynArray.h"
#include "pirl/Downsampler2xSse.h"

namespace kiv::tessor::genlib {

// 4x decimators, one per channel: a loose 2x filter from four to two times
// the base rate, then a steep one down to the base rate.
class Downsampler4x {
public:
  static constexpr int NBR_COEF_12 = 8;
  static constexpr int NBR_COEF_24 = 3;

  Downsampler4x() = default;
  virtual ~Downsampler4x() = default;

  // Keeps the first channels, designs the new ones, then clears all.
  void set_nbr_chn(int nbr_chn);
  int get_nbr_chn() const { return _nbr_chn; }
  void clear_buffers();
  // nbr_spl base-rate outputs from 4 * nbr_spl inputs; nothing when < 1.
  void process_block_1ch(int chn, float dst_ptr[], const float src_ptr[], long nbr_spl);
  // Every channel; sources advanced by src_pos, destinations by dst_pos.
  void process_block(float *const dst_ptr_arr[], const float *const src_ptr_arr[], long src_pos, long dst_pos,
                     long nbr_spl);

private:
  class alignas(16) ChnProc {
  public:
    void config();

    pirl::Downsampler2xSse<NBR_COEF_12> _st_12;
    pirl::Downsampler2xSse<NBR_COEF_24> _st_24;
  };

  kiv::mem::DynArray<ChnProc, 16> _chn_arr;
  int _nbr_chn = 0;
};

} // namespace kiv::tessor::genlib
