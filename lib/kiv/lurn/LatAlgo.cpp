#include "kiv/lurn/LatAlgo.h"

#include "kiv/lurn/LatGraphTools.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <limits>

namespace kiv::lurn {

using kiv::dsp::PinDir;
using kiv::dsp::PinDir_IN;
using kiv::dsp::PinDir_OUT;

void LatAlgo::set_nbr_elt(int nbr_nodes, int nbr_cnx) {
  reset();
  _node_list.resize(static_cast<std::size_t>(nbr_nodes));
  _cnx_list.resize(static_cast<std::size_t>(nbr_cnx));
}

void LatAlgo::reset() {
  _node_list.clear();
  _cnx_list.clear();
  _tree_list.restore();
}

void LatAlgo::run() {
  const auto nbr_nodes = static_cast<std::size_t>(get_nbr_nodes());
  _tree_list.init(*this);
  for (TermNodeList &term : _term_node_list_arr) {
    term._list.assign(nbr_nodes, -1);
    term._nbr_nodes = 0;
  }
  _visited_flag_list.assign(nbr_nodes, false);
  for (int tree = 0; tree < _tree_list.get_nbr_trees(); ++tree) {
    solve_tree(tree);
  }
  for (TermNodeList &term : _term_node_list_arr) {
    term._list.clear();
    term._nbr_nodes = 0;
  }
  _visited_flag_list.clear();
  _tree_list.restore();
}

void LatAlgo::solve_tree(int tree) {
  const int nbr = _tree_list.get_nbr_nodes(tree);
  for (auto dir : {PinDir_IN, PinDir_OUT}) {
    TermNodeList &term = _term_node_list_arr[dir];
    term._nbr_nodes = 0;
    for (int pos = 0; pos < nbr; ++pos) {
      const int node = _tree_list.get_node(tree, pos);
      if (use_node(node).is_pure(dir)) {
        term._list[static_cast<std::size_t>(term._nbr_nodes)] = node;
        ++term._nbr_nodes;
      }
    }
  }

  const TermNodeList &sources = _term_node_list_arr[PinDir_OUT];
  bool audio_in_found = false;
  for (int i = 0; i < sources._nbr_nodes; ++i) {
    LatNode &node = use_node(sources._list[static_cast<std::size_t>(i)]);
    if (node.get_nature() == LatNode::Nature_AUDIO_IN) {
      node.set_timestamp(0);
      audio_in_found = true;
    }
  }
  if (!audio_in_found && sources._nbr_nodes > 0) {
    use_node(sources._list[0]).set_timestamp(0);
  }

  bool set_flag = true;
  while (set_flag) {
    set_flag = false;
    for (auto dir : {PinDir_IN, PinDir_OUT}) {
      const TermNodeList &term = _term_node_list_arr[dir];
      for (int i = 0; i < term._nbr_nodes; ++i) {
        const int node = term._list[static_cast<std::size_t>(i)];
        if (!use_node(node).is_timestamp_set()) {
          std::fill(_visited_flag_list.begin(), _visited_flag_list.end(), false);
          set_flag = set_timestamp_rec(node, dir) || set_flag;
        }
      }
    }
  }
}

long LatAlgo::time_facing(int node, PinDir dir) const {
  const LatNode &n = use_node(node);
  return (dir == PinDir_IN) ? n.get_timestamp() : n.get_timestamp() - n.get_latency();
}

bool LatAlgo::set_timestamp_rec(int node, PinDir dir) {
  _visited_flag_list[static_cast<std::size_t>(node)] = true;
  LatNode &p = use_node(node);
  const int nbr_cnx = p.get_nbr_cnx(dir);
  if (p.is_timestamp_set() || nbr_cnx == 0) {
    return false;
  }
  long t = (dir == PinDir_IN) ? std::numeric_limits<long>::min() : std::numeric_limits<long>::max();
  bool rec_set = false;
  bool found = false;
  for (int pos = 0; pos < nbr_cnx; ++pos) {
    const int q = LatGraphTools::get_next_node(*this, node, dir, pos);
    if (!_visited_flag_list[static_cast<std::size_t>(q)]) {
      rec_set = set_timestamp_rec(q, dir) || rec_set;
    }
    if (use_node(q).is_timestamp_set()) {
      const long tq = time_facing(q, dir);
      t = (dir == PinDir_IN) ? std::max(t, tq) : std::min(t, tq);
      found = true;
    }
  }
  if (!found) {
    return rec_set;
  }
  p.set_timestamp((dir == PinDir_IN) ? t + p.get_latency() : t);
  const PinDir back = LatGraphTools::invert_dir(dir);
  const long tp = time_facing(node, back);
  for (int pos = 0; pos < nbr_cnx; ++pos) {
    const int r = LatGraphTools::get_next_node(*this, node, dir, pos);
    if (use_node(r).is_timestamp_set()) {
      use_cnx(p.get_cnx(dir, pos)).set_delay(std::labs(time_facing(r, dir) - tp));
    }
  }
  return true;
}

} // namespace kiv::lurn
