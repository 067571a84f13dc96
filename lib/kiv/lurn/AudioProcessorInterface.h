#pragma once

// What the processing structure runs for one node of the graph: a plug-in
// or a pin adapter. Called on the audio thread or an audio worker.

namespace kiv::lurn {

class AudioNode;
class ParamProcessorInterface;

class AudioProcessorInterface {
public:
  virtual ~AudioProcessorInterface() = default;

  void process_audio(AudioNode &node, long nbr_spl) { do_process_audio(node, nbr_spl); }
  // Null for an object without parameters.
  ParamProcessorInterface *use_param_proc() { return do_use_param_proc(); }

protected:
  virtual void do_process_audio(AudioNode &node, long nbr_spl) = 0;
  virtual ParamProcessorInterface *do_use_param_proc() = 0;
};

} // namespace kiv::lurn
