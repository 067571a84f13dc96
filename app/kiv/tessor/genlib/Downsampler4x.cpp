#include "kiv/tessor/genlib/Downsampler4x.h"

#include "kiv/tessor/genlib/Resampler4xDesign.h"
#include "pirl/PolyphaseIir2Designer.h"

#include <algorithm>

namespace kiv::tessor::genlib {

void Downsampler4x::set_nbr_chn(int nbr_chn) {
  nbr_chn = std::max(nbr_chn, 0);
  const int nbr_kept = std::min(nbr_chn, _nbr_chn);
  _chn_arr.copy_array(_chn_arr.data(), nbr_kept, nbr_chn);
  for (int chn = nbr_kept; chn < nbr_chn; ++chn) {
    _chn_arr[chn].config();
  }
  _nbr_chn = nbr_chn;
  clear_buffers();
}

void Downsampler4x::clear_buffers() {
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    _chn_arr[chn]._st_12.clear_buffers();
    _chn_arr[chn]._st_24.clear_buffers();
  }
}

void Downsampler4x::process_block(float *const dst_ptr_arr[], const float *const src_ptr_arr[], long src_pos,
                                 long dst_pos, long nbr_spl) {
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    process_block_1ch(chn, dst_ptr_arr[chn] + dst_pos, src_ptr_arr[chn] + src_pos, nbr_spl);
  }
}

void Downsampler4x::ChnProc::config() {
  double coef_12[NBR_COEF_12 + 1];
  double coef_24[NBR_COEF_24 + 1];
  // The designs give exactly these counts.
  pirl::PolyphaseIir2Designer::compute_coefs(coef_12, RESAMPLER_4X_ATTEN, RESAMPLER_4X_TBW_12);
  pirl::PolyphaseIir2Designer::compute_coefs(coef_24, RESAMPLER_4X_ATTEN, RESAMPLER_4X_TBW_24);
  _st_12.set_coefs(coef_12);
  _st_24.set_coefs(coef_24);
}

void Downsampler4x::process_block_1ch(int chn, float dst_ptr[], const float src_ptr[], long nbr_spl) {
  ChnProc &proc = _chn_arr[chn];
  for (long pos = 0; pos < nbr_spl; ++pos) {
    const float *const in_ptr = src_ptr + pos * 4;
    const float mid_arr[2] = {proc._st_24.process_sample(in_ptr), proc._st_24.process_sample(in_ptr + 2)};
    dst_ptr[pos] = proc._st_12.process_sample(mid_arr);
  }
}

} // namespace kiv::tessor::genlib
