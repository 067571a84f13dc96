#pragma once

#include "kiv/tessor/model/MinMax.h"

#include <cstdint>
#include <vector>

namespace kiv::tessor::model {

// The peaks of a range of a sample, as the engine sends them to the main
// program: one MinMax per 256 frames per channel, interleaved by channel
// (block b, channel ch at b * _nbr_chn + ch). The range starts on a
// 256-frame boundary; its last block may be shorter.
//
// Binary form, big-endian: entry count (uint32), entries (min, max: int8
// each), _nbr_chn (uint32), _spl_pos (int64), _spl_len (int64), _comp_level
// (int32). A received message is outside input: SamplePeak checks it before
// use.
class PeakData {
public:
  virtual ~PeakData() = default;

  void write(kiv::util::BinaryStreamOutputBase &stream) const;
  // Appends the entries (so call it on a fresh object) and stops at the
  // first stream error, returning its code. An entry count larger than the
  // bytes left fails before anything is allocated.
  int read(kiv::util::BinaryStreamInput &stream);

  std::vector<MinMax> _min_max_arr;
  std::uint32_t _nbr_chn = 0xFFFFFFFFu;
  std::int64_t _spl_pos = -1; // first frame of the range
  std::int64_t _spl_len = -1; // frames in the range
  int _comp_level = -1;       // quality rank of the source: 0 and 1 compressed, 2 lossless
};

} // namespace kiv::tessor::model
