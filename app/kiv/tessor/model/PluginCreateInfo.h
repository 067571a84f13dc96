#pragma once

#include "kiv/smev/Plugin.h"
#include "kiv/tessor/model/ParamDesc.h"
#include "kiv/tessor/model/PinConfInfo.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace kiv::tessor::model {

// A plug-in's starting state as owned key and data bytes, turned into the
// processor's node list on use.
class StateDesc {
public:
  struct Node {
    std::vector<std::uint8_t> _key;
    std::vector<std::uint8_t> _data;
    int _flags = 0;
  };

  bool empty() const { return _node_list.empty(); }
  // Linked nodes pointing into this record (valid while it stays); null
  // when there is none.
  const kiv::smev::Plugin::StateNode *build(std::vector<kiv::smev::Plugin::StateNode> &nodes) const;

  std::list<Node> _node_list;
};

// A request to create a plug-in in a rack. A default one has empty texts, no
// pins, no parameters and an empty state.
class PluginCreateInfo {
public:
  std::string _display_name;
  std::string _dsp_identifier;
  PinConfInfo _pin_conf_info;
  std::list<ParamDesc> _param_list;
  StateDesc _state;
};

} // namespace kiv::tessor::model
