#include "kiv/mesk/SplFileFmtDesc.h"

namespace kiv::mesk {

void SplFileFmtDesc::set_data(SplFileFmt file_fmt, SplFileBitFmt bit_fmt, double sample_freq, int nbr_chn) {
  _file_fmt = file_fmt;
  _bit_fmt = bit_fmt;
  _sample_freq = sample_freq;
  _nbr_chn = nbr_chn;
}

void SplFileFmtDesc::clear() { *this = SplFileFmtDesc(); }

bool SplFileFmtDesc::is_valid() const { return _bit_fmt >= SplFileBitFmt_I8 && _bit_fmt <= SplFileBitFmt_F32; }

} // namespace kiv::mesk
