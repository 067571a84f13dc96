#pragma once

#include "kiv/conc/AtomicInt.h"
#include "kiv/dsp/AudioDataMultiChn.h"

namespace kiv::lurn {

// The buffers of one processing pin for the current block.
class AudioProcPinBufInfo {
public:
  AudioProcPinBufInfo();
  AudioProcPinBufInfo(const AudioProcPinBufInfo &other);
  AudioProcPinBufInfo &operator=(const AudioProcPinBufInfo &other);
  virtual ~AudioProcPinBufInfo() = default;

  kiv::dsp::AudioDataMultiChn _buf_ptr_list;
  // Pool buffer of each channel; -1 for the trash or silence buffer.
  int _buf_index_list[kiv::dsp::AudioDataMultiChn::MAX_NBR_CHN];
  // Consumers that still have to read this output in the current cycle.
  kiv::conc::AtomicInt<int> _ref_count;
  int _nbr_active_chn = 0;
  bool _trash_flag = false;
  bool _static_flag = false;
};

} // namespace kiv::lurn
