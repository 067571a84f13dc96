#pragma once

#include "kiv/mesk/SplFileBitFmt.h"
#include "kiv/mesk/SplFileFmt.h"

namespace kiv::mesk {

// What a new sample file is made of: format, encoding, rate and channels.
class SplFileFmtDesc {
public:
  SplFileFmtDesc() = default;
  SplFileFmtDesc(const SplFileFmtDesc &) = default;
  SplFileFmtDesc &operator=(const SplFileFmtDesc &) = default;
  virtual ~SplFileFmtDesc() = default;

  void set_data(SplFileFmt file_fmt, SplFileBitFmt bit_fmt, double sample_freq, int nbr_chn);
  // Back to the defaults (all invalid).
  void clear();

  SplFileFmt get_file_fmt() const { return _file_fmt; }
  SplFileBitFmt get_bit_fmt() const { return _bit_fmt; }
  double get_sample_freq() const { return _sample_freq; }
  int get_nbr_chn() const { return _nbr_chn; }

  // Only the bit format is checked; the format refuses other bad values
  // when the file is created.
  bool is_valid() const;

private:
  SplFileFmt _file_fmt = SplFileFmt_INVALID;
  SplFileBitFmt _bit_fmt = SplFileBitFmt_INVALID;
  double _sample_freq = -1.0; // Hz
  int _nbr_chn = -1;
};

} // namespace kiv::mesk
