#include "kiv/lurn/LatTreeList.h"

#include "kiv/lurn/LatGraphAccessInterface.h"
#include "kiv/lurn/LatGraphTools.h"
#include "kiv/lurn/LatNode.h"

#include <cstddef>

namespace kiv::lurn {

void LatTreeList::init(LatGraphAccessInterface &graph) {
  const int nbr_nodes = graph.get_nbr_nodes();
  _info_list.assign(static_cast<std::size_t>(nbr_nodes), TreeInfo{});
  _node_list.clear();
  _node_list.reserve(static_cast<std::size_t>(nbr_nodes));
  _nbr_trees = 0;
  for (int n = 0; n < nbr_nodes; ++n) {
    if (!graph.use_node(n).is_tree_set()) {
      TreeInfo &info = _info_list[static_cast<std::size_t>(_nbr_trees)];
      info._start_index = static_cast<int>(_node_list.size());
      place(graph, n, _nbr_trees);
      info._nbr_nodes = static_cast<int>(_node_list.size()) - info._start_index;
      ++_nbr_trees;
    }
  }
  _info_list.resize(static_cast<std::size_t>(_nbr_trees));
}

void LatTreeList::restore() {
  _nbr_trees = -1;
  _info_list.clear();
  _node_list.clear();
}

int LatTreeList::get_node(int tree, int pos) const {
  return _node_list[static_cast<std::size_t>(_info_list[static_cast<std::size_t>(tree)]._start_index + pos)];
}

void LatTreeList::place(LatGraphAccessInterface &graph, int node, int tree) {
  graph.use_node(node).set_tree(tree);
  _node_list.push_back(node);
  for (auto dir : {kiv::dsp::PinDir_IN, kiv::dsp::PinDir_OUT}) {
    const int nbr = graph.use_node(node).get_nbr_cnx(dir);
    for (int pos = 0; pos < nbr; ++pos) {
      const int next = LatGraphTools::get_next_node(graph, node, dir, pos);
      if (!graph.use_node(next).is_tree_set()) {
        place(graph, next, tree);
      }
    }
  }
}

} // namespace kiv::lurn
