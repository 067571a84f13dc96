#pragma once

#include "kiv/tessor/genlib/Resampler4xDesign.h"
#include "pirl/Upsampler2xSse.h"

namespace kiv::tessor::genlib {

// 4x interpolators, one per channel: a steep 2x filter from the base rate to
// twice it, then a loose one up to four times.
class Upsampler4x : public Resampler4xChannels<Upsampler4x, pirl::Upsampler2xSse> {
public:
  Upsampler4x() = default;
  virtual ~Upsampler4x() = default;

  // 4 * nbr_spl outputs from nbr_spl base-rate inputs; nothing when < 1.
  void process_block_1ch(int chn, float dst_ptr[], const float src_ptr[], long nbr_spl);
};

} // namespace kiv::tessor::genlib
