#pragma once

#include "kiv/lurn/DocObjectInterface.h"
#include "kiv/lurn/IdGen.h"

#include <cstdint>

namespace kiv::lurn {

class FlowGraphInterface;
class PluginListInterface;
class SequenceInterface;
class SampleListInterface;

// The root of the engine's mirror of the project.
class DocumentInterface : public virtual DocObjectInterface {
public:
  const FlowGraphInterface &use_flow_graph() const { return do_use_flow_graph(); }
  FlowGraphInterface &use_flow_graph() { return do_use_flow_graph(); }
  const PluginListInterface &use_plugin_list() const { return do_use_plugin_list(); }
  PluginListInterface &use_plugin_list() { return do_use_plugin_list(); }
  const SequenceInterface &use_sequence() const { return do_use_sequence(); }
  SequenceInterface &use_sequence() { return do_use_sequence(); }
  const SampleListInterface &use_sample_list() const { return do_use_sample_list(); }
  SampleListInterface &use_sample_list() { return do_use_sample_list(); }

protected:
  virtual const FlowGraphInterface &do_use_flow_graph() const = 0;
  virtual FlowGraphInterface &do_use_flow_graph() = 0;
  virtual const PluginListInterface &do_use_plugin_list() const = 0;
  virtual PluginListInterface &do_use_plugin_list() = 0;
  virtual const SequenceInterface &do_use_sequence() const = 0;
  virtual SequenceInterface &do_use_sequence() = 0;
  virtual const SampleListInterface &do_use_sample_list() const = 0;
  virtual SampleListInterface &do_use_sample_list() = 0;
};

} // namespace kiv::lurn
