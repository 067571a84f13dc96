#include "kiv/tessor/genlib/Downsampler4x.h"

namespace kiv::tessor::genlib {

void Downsampler4x::process_block_1ch(int chn, float dst_ptr[], const float src_ptr[], long nbr_spl) {
  ChnProc &proc = _chn_arr[chn];
  for (long pos = 0; pos < nbr_spl; ++pos) {
    const float *const in_ptr = src_ptr + pos * 4;
    const float mid_arr[2] = {proc._st_24.process_sample(in_ptr), proc._st_24.process_sample(in_ptr + 2)};
    dst_ptr[pos] = proc._st_12.process_sample(mid_arr);
  }
}

} // namespace kiv::tessor::genlib
