#include "kiv/tessor/genlib/Upsampler4x.h"

#include "kiv/tessor/genlib/Resampler4xDesign.h"
#include "pirl/PolyphaseIir2Designer.h"

#include <algorithm>

namespace kiv::tessor::genlib {

void Upsampler4x::set_nbr_chn(int nbr_chn) {
  nbr_chn = std::max(nbr_chn, 0);
  const int nbr_kept = std::min(nbr_chn, _nbr_chn);
  _chn_arr.copy_array(_chn_arr.data(), nbr_kept, nbr_chn);
  for (int chn = nbr_kept; chn < nbr_chn; ++chn) {
    _chn_arr[chn].config();
  }
  _nbr_chn = nbr_chn;
  clear_buffers();
}

void Upsampler4x::clear_buffers() {
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    _chn_arr[chn]._st_12.clear_buffers();
    _chn_arr[chn]._st_24.clear_buffers();
  }
}

void Upsampler4x::process_block(float *const dst_ptr_arr[], const float *const src_ptr_arr[], long src_pos,
                                 long dst_pos, long nbr_spl) {
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    process_block_1ch(chn, dst_ptr_arr[chn] + dst_pos, src_ptr_arr[chn] + src_pos, nbr_spl);
  }
}

void Upsampler4x::ChnProc::config() {
  double coef_12[NBR_COEF_12 + 1];
  double coef_24[NBR_COEF_24 + 1];
  // The designs give exactly these counts.
  pirl::PolyphaseIir2Designer::compute_coefs(coef_12, RESAMPLER_4X_ATTEN, RESAMPLER_4X_TBW_12);
  pirl::PolyphaseIir2Designer::compute_coefs(coef_24, RESAMPLER_4X_ATTEN, RESAMPLER_4X_TBW_24);
  _st_12.set_coefs(coef_12);
  _st_24.set_coefs(coef_24);
}

void Upsampler4x::process_block_1ch(int chn, float dst_ptr[], const float src_ptr[], long nbr_spl) {
  ChnProc &proc = _chn_arr[chn];
  for (long pos = 0; pos < nbr_spl; ++pos) {
    float mid_0 = 0;
    float mid_1 = 0;
    proc._st_12.process_sample(mid_0, mid_1, src_ptr[pos]);
    float *const out_ptr = dst_ptr + pos * 4;
    proc._st_24.process_sample(out_ptr[0], out_ptr[1], mid_0);
    proc._st_24.process_sample(out_ptr[2], out_ptr[3], mid_1);
  }
}

} // namespace kiv::tessor::genlib
