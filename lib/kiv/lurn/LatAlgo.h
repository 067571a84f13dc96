#pragma once

#include "kiv/lurn/LatCnx.h"
#include "kiv/lurn/LatGraphAccessInterface.h"
#include "kiv/lurn/LatNode.h"
#include "kiv/lurn/LatTreeList.h"

#include <vector>

namespace kiv::lurn {

// Solves a latency graph: the time at which each node's output is ready
// (the latest feeder's output plus the node's own latency) and the delay of
// each connection that brings its feeders into line. Each connected part is
// solved from its audio-in source, else its first source, at time 0;
// branches no timed source reaches take their time from the earliest input
// they feed. Visited flags end the walk on a graph holding a cycle.
class LatAlgo : public LatGraphAccessInterface {
public:
  // Discards every node and connection and makes that many new ones.
  void set_nbr_elt(int nbr_nodes, int nbr_cnx);
  void reset();
  void run();

protected:
  int do_get_nbr_nodes() const override { return static_cast<int>(_node_list.size()); }
  const LatNode &do_use_node(int index) const override { return _node_list[static_cast<std::size_t>(index)]; }
  LatNode &do_use_node(int index) override { return _node_list[static_cast<std::size_t>(index)]; }
  int do_get_nbr_cnx() const override { return static_cast<int>(_cnx_list.size()); }
  const LatCnx &do_use_cnx(int index) const override { return _cnx_list[static_cast<std::size_t>(index)]; }
  LatCnx &do_use_cnx(int index) override { return _cnx_list[static_cast<std::size_t>(index)]; }

private:
  class TermNodeList {
  public:
    std::vector<int> _list;
    int _nbr_nodes = 0;
  };

  void solve_tree(int tree);
  bool set_timestamp_rec(int node, kiv::dsp::PinDir dir);
  // The node's time on its side facing a neighbour in dir: its output for
  // PinDir_IN (it feeds the neighbour), its input for PinDir_OUT.
  long time_facing(int node, kiv::dsp::PinDir dir) const;

  std::vector<LatCnx> _cnx_list;
  std::vector<LatNode> _node_list;
  LatTreeList _tree_list;
  TermNodeList _term_node_list_arr[kiv::dsp::PinDir_NBR_ELT];
  std::vector<bool> _visited_flag_list;
};

} // namespace kiv::lurn
