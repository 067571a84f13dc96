#pragma once

// The buffer infos of every pin of the processing structure, one per pin of
// every node, as the nodes read them during a block.

#include "kiv/lurn/AudioProcPinBufInfo.h"

#include <vector>

namespace kiv::lurn {

class AudioProcCbInterface {
public:
  using PinBufInfoList = std::vector<AudioProcPinBufInfo>;

  virtual ~AudioProcCbInterface() = default;

  PinBufInfoList &use_audio_buffers() { return do_use_audio_buffers(); }

protected:
  virtual PinBufInfoList &do_use_audio_buffers() = 0;
};

} // namespace kiv::lurn
