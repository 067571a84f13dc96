#pragma once

#include <vector>

namespace kiv::lurn {

class LatGraphAccessInterface;

// The connected components of a latency graph; init also sets every node's
// tree index.
class LatTreeList {
public:
  virtual ~LatTreeList() = default;

  void init(LatGraphAccessInterface &graph);
  // Back to not built.
  void restore();

  // -1 when not built.
  int get_nbr_trees() const { return _nbr_trees; }
  int get_nbr_nodes(int tree) const { return _info_list[static_cast<std::size_t>(tree)]._nbr_nodes; }
  int get_node(int tree, int pos) const;

private:
  class TreeInfo {
  public:
    int _nbr_nodes = 0;
    int _start_index = 0;
  };

  void place(LatGraphAccessInterface &graph, int node, int tree);

  int _nbr_trees = -1;
  std::vector<TreeInfo> _info_list;
  std::vector<int> _node_list; // tree after tree
};

} // namespace kiv::lurn
