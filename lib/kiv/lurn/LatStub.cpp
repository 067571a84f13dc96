#include "kiv/lurn/LatStub.h"
#include "kiv/lurn/SpecificPlugin.h"

#include "kiv/lurn/DeviceIOPinConfigList.h"
#include "kiv/lurn/FlowGraph.h"
#include "kiv/lurn/LatGraphTools.h"
#include "kiv/odbg/Log.h"

#include <algorithm>
#include <cstddef>

namespace kiv::lurn {

namespace {


long clamped_latency(const DeviceIOPinConfig &dev) { return std::max(dev.get_latency(), 0L); }

int find_plugin(const LatStub::IdMap &id_map, std::int32_t id) {
  const auto it = id_map.find(id);
  return (it == id_map.end()) ? -1 : it->second;
}

} // namespace

void LatStub::compute_latency_info(const DeviceIOPinConfigList &dev_list, const FlowGraph &graph,
                                   const IdMap &id_map) {
  const int nbr_dev = dev_list.get_nbr_devices();
  _node_index_list.assign(static_cast<std::size_t>(nbr_dev), -1);
  int nbr_nodes = 0;
  int audio_in_node = -1;
  int audio_out_node = -1;
  for (int i = 0; i < nbr_dev; ++i) {
    const SpecificPlugin nature = dev_list.use_device(i).get_nature();
    int &shared = (nature == SpecificPlugin_AUDIO_IN) ? audio_in_node : audio_out_node;
    if (nature == SpecificPlugin_AUDIO_IN || nature == SpecificPlugin_AUDIO_OUT) {
      if (shared < 0) {
        shared = nbr_nodes++;
      }
      _node_index_list[static_cast<std::size_t>(i)] = shared;
    } else {
      _node_index_list[static_cast<std::size_t>(i)] = nbr_nodes++;
    }
  }

  const int nbr_fg_cnx = graph.get_nbr_cnx();
  std::vector<long> key_list(static_cast<std::size_t>(nbr_fg_cnx), -1);
  _cnx_map.clear();
  for (int c = 0; c < nbr_fg_cnx; ++c) {
    const FlowGraph::Cnx &cnx = graph.use_cnx(c);
    const int src = find_plugin(id_map, cnx._src._id);
    const int dst = find_plugin(id_map, cnx._dest._id);
    if (src < 0 || dst < 0 || src >= nbr_dev || dst >= nbr_dev) {
      continue;
    }
    const long key = static_cast<long>(_node_index_list[static_cast<std::size_t>(src)]) * (1L << 32) +
                     _node_index_list[static_cast<std::size_t>(dst)];
    key_list[static_cast<std::size_t>(c)] = key;
    _cnx_map.emplace(key, static_cast<int>(_cnx_map.size()));
  }
  _cnx_index_list.assign(static_cast<std::size_t>(nbr_fg_cnx), -1);
  for (int c = 0; c < nbr_fg_cnx; ++c) {
    const long key = key_list[static_cast<std::size_t>(c)];
    if (key >= 0) {
      _cnx_index_list[static_cast<std::size_t>(c)] = _cnx_map.at(key);
    }
  }

  _algo.set_nbr_elt(nbr_nodes, static_cast<int>(_cnx_map.size()));
  for (const auto &[key, index] : _cnx_map) {
    LatCnx &lc = _algo.use_cnx(index);
    lc.set_node(kiv::dsp::PinDir_OUT, static_cast<int>(key >> 32));
    lc.set_node(kiv::dsp::PinDir_IN, static_cast<int>(key & 0xFFFFFFFFL));
  }
  LatGraphTools::reflect_cnx_on_nodes(_algo);

  for (int i = 0; i < nbr_dev; ++i) {
    const DeviceIOPinConfig &dev = dev_list.use_device(i);
    LatNode &node = _algo.use_node(_node_index_list[static_cast<std::size_t>(i)]);
    const SpecificPlugin nature = dev.get_nature();
    node.set_nature((nature == SpecificPlugin_AUDIO_IN)    ? LatNode::Nature_AUDIO_IN
                    : (nature == SpecificPlugin_AUDIO_OUT) ? LatNode::Nature_AUDIO_OUT
                                                   : LatNode::Nature_NORMAL);
    node.set_latency(clamped_latency(dev));
  }
  for (int n = 0; n < nbr_nodes; ++n) {
    // Shared nodes of no plug-in cannot exist; a node left at -1 would skew times.
    if (_algo.use_node(n).get_latency() < 0) {
      _algo.use_node(n).set_latency(0);
    }
  }

  _algo.run();

  bool capped = false;
  for (int c = 0; c < _algo.get_nbr_cnx(); ++c) {
    LatCnx &lc = _algo.use_cnx(c);
    if (lc.get_delay() > MAX_DELAY) {
      lc.set_delay(MAX_DELAY);
      capped = true;
    }
  }
  if (capped) {
    KIV_LOG_ERR("LatStub::compute_latency_info(): Compensation delay capped at %1% samples.", MAX_DELAY);
  }

  long t_max = 0;
  for (int n = 0; n < nbr_nodes; ++n) {
    t_max = std::max(t_max, _algo.use_node(n).get_timestamp());
  }
  _lookahead_list.assign(static_cast<std::size_t>(nbr_dev), 0);
  for (int i = 0; i < nbr_dev; ++i) {
    const LatNode &node = _algo.use_node(_node_index_list[static_cast<std::size_t>(i)]);
    _lookahead_list[static_cast<std::size_t>(i)] =
        t_max + clamped_latency(dev_list.use_device(i)) - node.get_timestamp();
  }
  _cnx_map.clear();
}

long LatStub::get_delay(int cnx_index) const {
  const int lat_cnx = _cnx_index_list[static_cast<std::size_t>(cnx_index)];
  return (lat_cnx < 0) ? 0 : _algo.use_cnx(lat_cnx).get_delay();
}

} // namespace kiv::lurn
