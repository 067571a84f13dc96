#include "kiv/tessor/model/PluginCreateInfo.h"

namespace kiv::tessor::model {

const kiv::smev::Plugin::StateNode *StateDesc::build(std::vector<kiv::smev::Plugin::StateNode> &nodes) const {
  nodes.clear();
  nodes.reserve(_node_list.size());
  for (const Node &node : _node_list) {
    kiv::smev::Plugin::StateNode state_node{};
    state_node.key_size = static_cast<std::int64_t>(node._key.size());
    state_node.data_size = static_cast<std::int64_t>(node._data.size());
    state_node.key_ptr = node._key.data();
    state_node.data_ptr = node._data.data();
    state_node.next_ptr = nullptr;
    state_node.flags = node._flags;
    nodes.push_back(state_node);
  }
  for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
    nodes[i].next_ptr = &nodes[i + 1];
  }
  return nodes.empty() ? nullptr : &nodes.front();
}

} // namespace kiv::tessor::model
