#pragma once

#include "kiv/dsp/PinDir.h"
#include "kiv/lurn/AudioNodePinList.h"

#include <vector>

namespace kiv::lurn {

class AudioProcessorInterface;

// One node of the processing graph: its pins on both sides and what
// processes it (a plug-in or a pin adapter, not owned). An output pin
// references the inputs it feeds, an input the outputs that feed it.
class AudioNode {
public:
  void set_proc(AudioProcessorInterface *proc_ptr) { _proc_ptr = proc_ptr; }
  AudioProcessorInterface *use_proc() const { return _proc_ptr; }

  AudioNodePinList &use_pin_list(kiv::dsp::PinDir dir) { return _pin_list_arr[dir]; }
  const AudioNodePinList &use_pin_list(kiv::dsp::PinDir dir) const { return _pin_list_arr[dir]; }

  bool is_valid() const;

private:
  AudioNodePinList _pin_list_arr[kiv::dsp::PinDir_NBR_ELT];
  AudioProcessorInterface *_proc_ptr = nullptr;
};

// Regular nodes first (one per plug-in), adapters appended.
using AudioNodeList = std::vector<AudioNode>;

} // namespace kiv::lurn
