#pragma once

#include "kiv/tessor/sabl/CodecInterface.h"

#include <cstdint>

namespace kiv::tessor::sabl {

// Ogg Vorbis (lossy) over libvorbis and libogg. One of the set-ups must be
// made before any encoding or decoding.
class CodecOggVorbis : public CodecInterface {
public:
  // Frames handed to the analysis at a time.
  static constexpr int MAX_BUF_SIZE = 2048;
  // Frames asked of the decoder at a time.
  static constexpr int MAX_READ_FRAMES = 4096;

  // Sees the frame count of every analysis write (the last one, 0, ends the
  // stream); for tests.
  using AnalysisHook = void (*)(void *ctx_ptr, int nbr_frames);

  // Quality -0.2 to 1; Err_GENERIC_ERROR, nothing changed, outside.
  int setup_encoding_vbr(float quality);
  // Each bitrate (bits/s) above 0 or -1 (unset); else -1, nothing changed.
  int setup_encoding_managed(std::int32_t min_bitrate, std::int32_t avg_bitrate, std::int32_t max_bitrate);
  void set_analysis_hook(AnalysisHook hook, void *ctx_ptr) {
    _hook = hook;
    _hook_ctx_ptr = ctx_ptr;
  }

protected:
  int do_encode_block_raw(const DataType *data_ptr, ByteArray &out, int nbr_chn, double sample_freq,
                          std::int64_t nbr_frames) override;
  int do_decode_block_raw(const std::uint8_t *data_ptr, DataArray &out, std::int64_t data_len, int &nbr_chn,
                          double &sample_freq, std::int64_t &nbr_frames) override;
  bool do_is_ready() const override { return _has_config; }

private:
  bool _has_config = false;
  bool _vbr_enabled = true;
  float _vbr_quality = 0;
  std::int32_t _min_bitrate = -1;
  std::int32_t _avg_bitrate = -1;
  std::int32_t _max_bitrate = -1;
  AnalysisHook _hook = nullptr;
  void *_hook_ctx_ptr = nullptr;
};

} // namespace kiv::tessor::sabl
