#pragma once

#include "kiv/tessor/sabl/CodecInterface.h"

namespace kiv::tessor::sabl {

// WavPack: lossless 32-bit float streams. Decodes integer streams too (sample
// files), scaled by their bits per sample to ±1.0.
class CodecWavpack : public CodecInterface {
protected:
  int do_encode_block_raw(const DataType *data_ptr, ByteArray &out, int nbr_chn, double sample_freq,
                          std::int64_t nbr_frames) override;
  int do_decode_block_raw(const std::uint8_t *data_ptr, DataArray &out, std::int64_t data_len, int &nbr_chn,
                          double &sample_freq, std::int64_t &nbr_frames) override;
};

} // namespace kiv::tessor::sabl
