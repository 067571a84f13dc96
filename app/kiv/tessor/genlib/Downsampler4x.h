#pragma once

#include "kiv/tessor/genlib/Resampler4xDesign.h"
#include "pirl/Downsampler2xSse.h"

namespace kiv::tessor::genlib {

// 4x decimators, one per channel: a loose 2x filter from four to two times
// the base rate, then a steep one down to the base rate.
class Downsampler4x : public Resampler4xChannels<Downsampler4x, pirl::Downsampler2xSse> {
public:
  Downsampler4x() = default;
  virtual ~Downsampler4x() = default;

  // nbr_spl base-rate outputs from 4 * nbr_spl inputs; nothing when < 1.
  void process_block_1ch(int chn, float dst_ptr[], const float src_ptr[], long nbr_spl);
};

} // namespace kiv::tessor::genlib
