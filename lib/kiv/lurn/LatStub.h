#pragma once

#include "kiv/lurn/LatAlgo.h"

#include <cstdint>
#include <map>
#include <vector>

namespace kiv::lurn {

class DeviceIOPinConfigList;
class FlowGraph;

// Latency compensation of one processing structure: builds the latency
// graph of the plug-ins (all audio-in plug-ins share one node, all audio-out
// plug-ins another), solves it and keeps each flow-graph connection's delay
// and each plug-in's advance time. Preparing thread only; read-only after.
class LatStub {
public:
  using IdMap = std::map<std::int32_t, int>; // plug-in id -> plug-in index

  // Larger compensation delays are capped there (a sum of plug-in
  // latencies along a path).
  static constexpr long MAX_DELAY = 1L << 24;

  virtual ~LatStub() = default;

  // Connections whose ends are not in the id map are left out (delay 0).
  void compute_latency_info(const DeviceIOPinConfigList &dev_list, const FlowGraph &graph, const IdMap &id_map);
  // Samples, by flow-graph connection index.
  long get_delay(int cnx_index) const;
  // Samples, by plug-in index.
  long get_advance_time(int plugin_index) const { return _lookahead_list[static_cast<std::size_t>(plugin_index)]; }

private:
  LatAlgo _algo;
  std::vector<int> _node_index_list;
  std::vector<int> _cnx_index_list;
  std::vector<long> _lookahead_list;
  std::map<long, int> _cnx_map;
};

} // namespace kiv::lurn
