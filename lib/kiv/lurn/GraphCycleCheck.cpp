#include "kiv/lurn/GraphCycleCheck.h"

#include <cstddef>

namespace kiv::lurn {

void GraphCycleCheck::add_cnx(std::int64_t src_id, std::int64_t dest_id) {
  _node_map[src_id]._succ_set.insert(dest_id);
}

bool GraphCycleCheck::check_cycles() {
  for (auto &node : _node_map) {
    node.second._count = 0;
  }
  // Incoming edge counts; a successor never added becomes a node here.
  std::set<std::int64_t> succ_all;
  for (const auto &node : _node_map) {
    succ_all.insert(node.second._succ_set.begin(), node.second._succ_set.end());
  }
  for (const std::int64_t id : succ_all) {
    _node_map.try_emplace(id);
  }
  for (const auto &node : _node_map) {
    for (const std::int64_t succ : node.second._succ_set) {
      ++_node_map[succ]._count;
    }
  }

  std::set<std::int64_t> work_set;
  std::size_t nbr_sorted = 0;
  for (const auto &node : _node_map) {
    if (node.second._count == 0) {
      work_set.insert(node.first);
      ++nbr_sorted;
    }
  }
  while (!work_set.empty()) {
    const std::int64_t id = *work_set.begin();
    work_set.erase(work_set.begin());
    for (const std::int64_t succ : _node_map[id]._succ_set) {
      Node &succ_node = _node_map[succ];
      --succ_node._count;
      if (succ_node._count == 0) {
        work_set.insert(succ);
        ++nbr_sorted;
      }
    }
  }

  return nbr_sorted == _node_map.size();
}

} // namespace kiv::lurn
