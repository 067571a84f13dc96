#pragma once

// Tells whether a directed graph of 64-bit node ids has a cycle, by
// Kahn's topological sort. A node connected to itself is a cycle.

#include <cstdint>
#include <map>
#include <set>

namespace kiv::lurn {

class GraphCycleCheck {
public:
  GraphCycleCheck() = default;
  GraphCycleCheck(const GraphCycleCheck &other) = default;
  GraphCycleCheck &operator=(const GraphCycleCheck &other) = default;
  virtual ~GraphCycleCheck() = default;

  void clear() { _node_map.clear(); }
  // Nothing changes when the node is there already.
  void add_node(std::int64_t id) { _node_map.try_emplace(id); }
  // Both nodes must have been added.
  void add_cnx(std::int64_t src_id, std::int64_t dest_id);
  // True when the graph has no cycle.
  bool check_cycles();

private:
  class Node {
  public:
    std::set<std::int64_t> _succ_set;
    int _count = 0;
  };

  std::map<std::int64_t, Node> _node_map;
};

} // namespace kiv::lurn
