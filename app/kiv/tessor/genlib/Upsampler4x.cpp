#include "kiv/tessor/genlib/Upsampler4x.h"

namespace kiv::tessor::genlib {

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
