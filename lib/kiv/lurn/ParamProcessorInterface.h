#pragma once

// A processing node that takes parameters: once per block, before the
// sequencer runs, its parameter messages are drained (update_parameters);
// the sequencer then writes the block's input events into its list.
// Called on the audio thread.

namespace kiv::lurn {

class PluginParamMgr;
class SmevProcDataEvent;

class ParamProcessorInterface {
public:
  virtual ~ParamProcessorInterface() = default;

  void update_parameters() { do_update_parameters(); }
  PluginParamMgr &use_param_mgr() { return do_use_param_mgr(); }
  SmevProcDataEvent &use_input_event_list() { return do_use_input_event_list(); }

protected:
  virtual void do_update_parameters() = 0;
  virtual PluginParamMgr &do_use_param_mgr() = 0;
  virtual SmevProcDataEvent &do_use_input_event_list() = 0;
};

} // namespace kiv::lurn
