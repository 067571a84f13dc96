#include "kiv/lurn/AudioProcSupport.h"
#include "kiv/lurn/SpecificPlugin.h"

#include "kiv/lurn/AudioBufferAllocSimple.h"
#include "kiv/lurn/AudioPinAdapter.h"
#include "kiv/lurn/DataCoreNodeAccessInterface.h"
#include "kiv/lurn/DeviceIOPinConfigList.h"
#include "kiv/lurn/FlowGraph.h"
#include "kiv/odbg/Log.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace kiv::lurn {

using kiv::dsp::AudioDataMultiChn;
using kiv::dsp::PinDir;
using kiv::dsp::PinDir_IN;
using kiv::dsp::PinDir_OUT;

namespace {


std::size_t sz(int i) { return static_cast<std::size_t>(i); }

void add_unique(AudioProcSupport::NodeIndexList &list, int node) {
  const auto it = std::lower_bound(list.begin(), list.end(), node);
  if (it == list.end() || *it != node) {
    list.insert(it, node);
  }
}

} // namespace

AudioProcSupport::AudioProcSupport() : _silent_buf_list(AudioDataMultiChn::MAX_NBR_CHN) {
  _silent_buf_list.set_activity(AudioDataMultiChn::Activity_SILENT);
}

AudioProcSupport::AudioProcSupport(const AudioProcSupport &other)
    : AudioProcCbInterface(other), _dev_id_map(other._dev_id_map), _dev_list(other._dev_list),
      _adapter_list(other._adapter_list), _pin_buf_list(other._pin_buf_list), _buf_mgr(other._buf_mgr),
      _graph_layer_list(other._graph_layer_list), _audio_proc_order(other._audio_proc_order),
      _latency_solver(other._latency_solver), _nbr_cnx_final(other._nbr_cnx_final),
      _trash_of_node(other._trash_of_node), _nbr_trash(other._nbr_trash),
      _node_cnx_buf_list_index_arr_list(other._node_cnx_buf_list_index_arr_list),
      _silent_buf_list(other._silent_buf_list), _node_links(other._node_links), _link_out_list(other._link_out_list),
      _link_dest_list(other._link_dest_list), _link_src_list(other._link_src_list),
      _link_buf_list(other._link_buf_list) {
  for (int d = 0; d < kiv::dsp::PinDir_NBR_ELT; ++d) {
    _audio_inout_node_index_arr[d] = other._audio_inout_node_index_arr[d];
    // Point at our own copies of the infos, never into the other object.
    for (const AudioProcPinBufInfo *ptr : other._audio_inout_pin_list[d]) {
      _audio_inout_pin_list[d].push_back(&_pin_buf_list[sz(static_cast<int>(ptr - other._pin_buf_list.data()))]);
    }
  }
}

void AudioProcSupport::prepare(DataCoreNodeAccessInterface &node_access, const DeviceIOPinConfigList &dev_list,
                               const FlowGraph &graph) {
  _ready_flag = false;
  locate_special_plugins(dev_list);
  build_nodes(dev_list);
  connect(graph);
  _latency_solver.compute_latency_info(dev_list, graph, _dev_id_map);
  insert_adapters(graph);
  add_audio_proc_to_regular_node(node_access, dev_list);
  build_layers();
  _audio_proc_order.build(_graph_layer_list);
  number_connections();
  AudioBufferAllocSimple plan(_dev_list, _audio_proc_order);
  plan.run();
  count_inputs();
  assign_trash_buffers();
  allocate_pool();
  // The plan decides which channels carry signal, read silence or write to
  // the trash; the pool buffers themselves are taken per cycle.
  _node_cnx_buf_list_index_arr_list.assign(sz(_nbr_cnx_final), CnxBufIndex{-1, -1});
  _pin_buf_list.clear();
  _pin_buf_list.reserve(_dev_list.size() * 4);
  _audio_proc_order.start();
  while (_audio_proc_order.has_more_elements()) {
    const int n = _audio_proc_order.get_next_index();
    for (const PinDir dir : {PinDir_IN, PinDir_OUT}) {
      AudioNodePinList &pins = _dev_list[sz(n)].use_pin_list(dir);
      for (int p = 0; p < pins.get_nbr_pins(); ++p) {
        AudioNodePinDesc &pin = pins.use_pin(p);
        AudioProcPinBufInfo info;
        const int m = pin.get_nbr_chn();
        info._buf_ptr_list.set_nbr_chn(m);
        int nbr_trash = 0;
        int nbr_silence = 0;
        int nbr_normal = 0;
        for (int k = 0; k < m; ++k) {
          const int buf = plan.get_buf_for_chn(n, dir, p, k);
          if (buf == AudioBufferAllocInterface::BUF_TRASH) {
            info._buf_ptr_list.set_chn(k, use_node_trash(n));
            ++nbr_trash;
          } else if (buf == AudioBufferAllocInterface::BUF_SILENCE || buf < 0 || buf >= _buf_mgr.get_nbr_buf()) {
            info._buf_ptr_list.set_chn(k, _buf_mgr.use_buf_silence());
            ++nbr_silence;
          } else {
            info._buf_ptr_list.set_chn(k, _buf_mgr.use_buf_normal(buf));
            ++nbr_normal;
          }
          info._buf_index_list[k] = -1;
        }
        info._nbr_active_chn = nbr_normal;
        if (nbr_trash == m) {
          info._buf_ptr_list.set_activity(AudioDataMultiChn::Activity_SILENT_DEFERRED);
          info._trash_flag = true;
        } else if (nbr_silence == m) {
          info._buf_ptr_list.set_activity(AudioDataMultiChn::Activity_SILENT);
        } else {
          info._buf_ptr_list.set_activity(AudioDataMultiChn::Activity_NORMAL);
        }
        const int index = static_cast<int>(_pin_buf_list.size());
        _pin_buf_list.push_back(info);
        pin.set_buf_list_index(index);
        for (int r = 0; r < pin.get_nbr_refs(); ++r) {
          _node_cnx_buf_list_index_arr_list[sz(pin.use_ref(r).get_cnx())][dir] = index;
        }
      }
    }
  }
  identify_statically_allocated_buffers();
  build_inout_lists();
  build_links();
  _ready_flag = true;
}

void AudioProcSupport::locate_special_plugins(const DeviceIOPinConfigList &dev_list) {
  _audio_inout_node_index_arr[PinDir_IN] = -1;
  _audio_inout_node_index_arr[PinDir_OUT] = -1;
  for (int i = 0; i < dev_list.get_nbr_devices(); ++i) {
    const SpecificPlugin nature = dev_list.use_device(i).get_nature();
    if (nature == SpecificPlugin_AUDIO_IN) {
      _audio_inout_node_index_arr[PinDir_IN] = i;
    } else if (nature == SpecificPlugin_AUDIO_OUT) {
      _audio_inout_node_index_arr[PinDir_OUT] = i;
    }
  }
}

void AudioProcSupport::build_nodes(const DeviceIOPinConfigList &dev_list) {
  _dev_id_map.clear();
  _dev_list.clear();
  const int nbr_dev = dev_list.get_nbr_devices();
  _dev_list.resize(sz(nbr_dev));
  for (int i = 0; i < nbr_dev; ++i) {
    const DeviceIOPinConfig &dev = dev_list.use_device(i);
    _dev_id_map[dev.get_id()] = i;
    for (const PinDir dir : {PinDir_IN, PinDir_OUT}) {
      const PinList &src = dev.use_pin(dir);
      AudioNodePinList &pins = _dev_list[sz(i)].use_pin_list(dir);
      pins.set_nbr_pins(src.get_nbr_pins());
      for (int p = 0; p < src.get_nbr_pins(); ++p) {
        const int nbr_chn = src.get_nbr_chn(p);
        if (nbr_chn < 0 || nbr_chn > AudioDataMultiChn::MAX_NBR_CHN) {
          throw std::runtime_error("kiv::lurn::AudioProcSupport::prepare(): Pin channel count out of range");
        }
        pins.use_pin(p).set_nbr_chn(nbr_chn);
      }
    }
  }
}

void AudioProcSupport::connect(const FlowGraph &graph) {
  for (int i = 0; i < graph.get_nbr_cnx(); ++i) {
    const FlowGraph::Cnx &cnx = graph.use_cnx(i);
    const auto src_it = _dev_id_map.find(cnx._src._id);
    const auto dst_it = _dev_id_map.find(cnx._dest._id);
    if (src_it == _dev_id_map.end() || dst_it == _dev_id_map.end()) {
      throw std::runtime_error("kiv::lurn::AudioProcSupport::prepare(): Connection to an unknown plug-in");
    }
    AudioNodePinList &outs = _dev_list[sz(src_it->second)].use_pin_list(PinDir_OUT);
    AudioNodePinList &ins = _dev_list[sz(dst_it->second)].use_pin_list(PinDir_IN);
    if (cnx._src._pin < 0 || cnx._src._pin >= outs.get_nbr_pins() || cnx._dest._pin < 0 ||
        cnx._dest._pin >= ins.get_nbr_pins()) {
      throw std::runtime_error("kiv::lurn::AudioProcSupport::prepare(): Connection to an unknown pin");
    }
    AudioNodePinRef out_ref;
    out_ref.set_ref(dst_it->second, cnx._dest._pin, -1);
    outs.use_pin(cnx._src._pin).add_ref(out_ref);
    AudioNodePinRef in_ref;
    in_ref.set_ref(src_it->second, cnx._src._pin, i);
    ins.use_pin(cnx._dest._pin).add_ref(in_ref);
  }
}

bool AudioProcSupport::is_adapter_required(const AudioNodePinDesc &pin, const FlowGraph &graph) const {
  const int nbr_refs = pin.get_nbr_refs();
  if (nbr_refs > 1) {
    return true;
  }
  if (nbr_refs == 0) {
    return false;
  }
  const AudioNodePinRef &ref = pin.use_ref(0);
  const int src_chn = _dev_list[sz(ref.get_node())].use_pin_list(PinDir_OUT).use_pin(ref.get_pin()).get_nbr_chn();
  if (pin.get_nbr_chn() == 1 && src_chn > 1) {
    return true;
  }
  const int x = ref.get_cnx();
  if (graph.use_cnx(x)._volume != 1.0f) {
    return true;
  }
  return _latency_solver.get_delay(x) > 0;
}

void AudioProcSupport::insert_adapters(const FlowGraph &graph) {
  _adapter_list.clear();
  const int nbr_regular = static_cast<int>(_dev_list.size());
  for (int n = 0; n < nbr_regular; ++n) {
    const int nbr_pins = _dev_list[sz(n)].use_pin_list(PinDir_IN).get_nbr_pins();
    for (int p = 0; p < nbr_pins; ++p) {
      if (is_adapter_required(_dev_list[sz(n)].use_pin_list(PinDir_IN).use_pin(p), graph)) {
        insert_adapter(n, p, graph);
      }
    }
  }
}

void AudioProcSupport::insert_adapter(int node_index, int pin_index, const FlowGraph &graph) {
  const int a = static_cast<int>(_dev_list.size());
  auto adapter = std::make_shared<AudioPinAdapter>(*this);
  AudioNodePinDesc &p = _dev_list[sz(node_index)].use_pin_list(PinDir_IN).use_pin(pin_index);
  const int nbr_refs = p.get_nbr_refs();

  AudioNode node;
  AudioNodePinList &outs = node.use_pin_list(PinDir_OUT);
  outs.set_nbr_pins(1);
  outs.use_pin(0).set_nbr_chn(p.get_nbr_chn());
  AudioNodePinRef to_dest;
  to_dest.set_ref(node_index, pin_index, -1);
  outs.use_pin(0).add_ref(to_dest);
  AudioNodePinList &ins = node.use_pin_list(PinDir_IN);
  ins.set_nbr_pins(nbr_refs);
  adapter->set_nbr_input_pins(nbr_refs);

  for (int i = 0; i < nbr_refs; ++i) {
    const AudioNodePinRef ref = p.use_ref(i);
    const int x = ref.get_cnx();
    adapter->set_input_pin_volume(i, graph.use_cnx(x)._volume);
    adapter->set_input_pin_delay(i, _latency_solver.get_delay(x));
    AudioNodePinDesc &q = _dev_list[sz(ref.get_node())].use_pin_list(PinDir_OUT).use_pin(ref.get_pin());
    const int pos = q.find_ref(node_index, pin_index);
    q.use_ref(pos).set_ref(a, i, -1);
    ins.use_pin(i).add_ref(ref);
    ins.use_pin(i).set_nbr_chn(q.get_nbr_chn());
  }
  p.set_nbr_refs(1);
  p.use_ref(0).set_ref(a, 0, -1);

  node.set_proc(adapter.get());
  adapter->complete_audio_config(node);
  _adapter_list.push_back(std::move(adapter));
  _dev_list.push_back(std::move(node));
}

void AudioProcSupport::add_audio_proc_to_regular_node(DataCoreNodeAccessInterface &node_access,
                                                      const DeviceIOPinConfigList &dev_list) {
  for (int i = 0; i < dev_list.get_nbr_devices(); ++i) {
    AudioProcessorInterface *proc = node_access.use_audio_node_by_id(dev_list.use_device(i).get_id());
    if (proc == nullptr) {
      throw std::runtime_error("kiv::lurn::AudioProcSupport::add_audio_proc_to_regular_node(): Cannot find node");
    }
    _dev_list[sz(i)].set_proc(proc);
  }
}

void AudioProcSupport::build_layers() {
  _graph_layer_list.clear();
  const int nbr_nodes = static_cast<int>(_dev_list.size());
  for (int n = 0; n < nbr_nodes; ++n) {
    const AudioNodePinList &ins = _dev_list[sz(n)].use_pin_list(PinDir_IN);
    bool fed = false;
    for (int p = 0; p < ins.get_nbr_pins() && !fed; ++p) {
      fed = ins.use_pin(p).get_nbr_refs() > 0;
    }
    if (!fed) {
      _graph_layer_list.add_index(0, n);
    }
  }
  std::vector<int> layer;
  int l = 0;
  for (; l < _graph_layer_list.get_nbr_layers(); ++l) {
    // A graph without cycle never needs more layers than nodes.
    if (l >= nbr_nodes) {
      throw std::runtime_error("kiv::lurn::AudioProcSupport::prepare(): The graph holds a cycle");
    }
    layer.clear();
    for (int pos = 0; pos < _graph_layer_list.get_layer_size(l); ++pos) {
      layer.push_back(_graph_layer_list.get_index_at(l, pos));
    }
    for (const int n : layer) {
      const AudioNodePinList &outs = _dev_list[sz(n)].use_pin_list(PinDir_OUT);
      for (int p = 0; p < outs.get_nbr_pins(); ++p) {
        const AudioNodePinDesc &pin = outs.use_pin(p);
        for (int r = 0; r < pin.get_nbr_refs(); ++r) {
          _graph_layer_list.add_index(l + 1, pin.use_ref(r).get_node());
        }
      }
    }
  }
  // Nodes only a cycle feeds were never reached.
  for (int n = 0; n < nbr_nodes; ++n) {
    int lay = -1;
    int pos = -1;
    if (!_graph_layer_list.find_index_location(lay, pos, n)) {
      throw std::runtime_error("kiv::lurn::AudioProcSupport::prepare(): The graph holds a cycle");
    }
  }
  const int out_node = _audio_inout_node_index_arr[PinDir_OUT];
  if (out_node >= 0) {
    _graph_layer_list.add_index(l, out_node);
  }
}

void AudioProcSupport::number_connections() {
  int k = 0;
  _audio_proc_order.start();
  while (_audio_proc_order.has_more_elements()) {
    const int n = _audio_proc_order.get_next_index();
    AudioNodePinList &outs = _dev_list[sz(n)].use_pin_list(PinDir_OUT);
    for (int p = 0; p < outs.get_nbr_pins(); ++p) {
      AudioNodePinDesc &pin = outs.use_pin(p);
      for (int r = 0; r < pin.get_nbr_refs(); ++r) {
        AudioNodePinRef &ref = pin.use_ref(r);
        ref.set_cnx(k);
        _dev_list[sz(ref.get_node())].use_pin_list(PinDir_IN).use_pin(ref.get_pin()).use_ref(0).set_cnx(k);
        ++k;
      }
    }
  }
  _nbr_cnx_final = k;
}

void AudioProcSupport::count_inputs() {
  const int nbr_nodes = static_cast<int>(_dev_list.size());
  _src_dev_list.clear();
  _inp_cnt_list_ref.assign(sz(nbr_nodes), 0);
  _node_count_list = std::make_unique<NodeCount[]>(sz(nbr_nodes));
  _node_count_size = nbr_nodes;
  _dst_dev_list.assign(sz(nbr_nodes), NodeIndexList{});
  for (int n = 0; n < nbr_nodes; ++n) {
    NodeIndexList feeders;
    const AudioNodePinList &ins = _dev_list[sz(n)].use_pin_list(PinDir_IN);
    for (int p = 0; p < ins.get_nbr_pins(); ++p) {
      if (ins.use_pin(p).get_nbr_refs() > 0) {
        add_unique(feeders, ins.use_pin(p).use_ref(0).get_node());
      }
    }
    _inp_cnt_list_ref[sz(n)] = static_cast<int>(feeders.size());
    if (feeders.empty()) {
      add_unique(_src_dev_list, n);
    }
    const AudioNodePinList &outs = _dev_list[sz(n)].use_pin_list(PinDir_OUT);
    for (int p = 0; p < outs.get_nbr_pins(); ++p) {
      const AudioNodePinDesc &pin = outs.use_pin(p);
      for (int r = 0; r < pin.get_nbr_refs(); ++r) {
        add_unique(_dst_dev_list[sz(n)], pin.use_ref(r).get_node());
      }
    }
  }
}

void AudioProcSupport::assign_trash_buffers() {
  // The first node in processing order keeps the pool's usual trash buffer.
  _trash_of_node.assign(_dev_list.size(), -1);
  _nbr_trash = 0;
  _audio_proc_order.start();
  while (_audio_proc_order.has_more_elements()) {
    const int n = _audio_proc_order.get_next_index();
    const AudioNodePinList &outs = _dev_list[sz(n)].use_pin_list(PinDir_OUT);
    for (int p = 0; p < outs.get_nbr_pins(); ++p) {
      if (count_read_chn(outs.use_pin(p)) < outs.use_pin(p).get_nbr_chn()) {
        _trash_of_node[sz(n)] = _nbr_trash;
        ++_nbr_trash;
        break;
      }
    }
  }
  _nbr_trash = std::max(_nbr_trash, 1);
}

int AudioProcSupport::count_read_chn(const AudioNodePinDesc &pin) const {
  int k = 0;
  for (int r = 0; r < pin.get_nbr_refs(); ++r) {
    const AudioNodePinRef &ref = pin.use_ref(r);
    k = std::max(k, _dev_list[sz(ref.get_node())].use_pin_list(PinDir_IN).use_pin(ref.get_pin()).get_nbr_chn());
  }
  return std::min(k, pin.get_nbr_chn());
}

void AudioProcSupport::allocate_pool() {
  int total = 0;
  const int out_node = _audio_inout_node_index_arr[PinDir_OUT];
  if (out_node >= 0) {
    const AudioNodePinList &ins = _dev_list[sz(out_node)].use_pin_list(PinDir_IN);
    for (int p = 0; p < ins.get_nbr_pins(); ++p) {
      total += ins.use_pin(p).get_nbr_chn();
    }
  }
  for (const AudioNode &node : _dev_list) {
    const AudioNodePinList &outs = node.use_pin_list(PinDir_OUT);
    for (int p = 0; p < outs.get_nbr_pins(); ++p) {
      total += outs.use_pin(p).get_nbr_chn();
    }
  }
  _buf_mgr.allocate(total, _nbr_trash);
  for (int c = 0; c < AudioDataMultiChn::MAX_NBR_CHN; ++c) {
    _silent_buf_list.set_chn(c, _buf_mgr.use_buf_silence());
  }
}

int AudioProcSupport::take_buf_or_trash(float *&buf_ptr) {
  const int buf = _buf_mgr.take_buf();
  if (buf < 0) {
    report_pool_empty();
    buf_ptr = _buf_mgr.use_buf_trash();
    return -1;
  }
  buf_ptr = _buf_mgr.use_buf_normal(buf);
  return buf;
}

void AudioProcSupport::report_pool_empty() {
  if (!_pool_empty_reported.exchange(true)) {
    KIV_LOG_CACHE(kiv::odbg::Debugger::Level_ERROR, "AudioProcSupport::allocate_output_buffers(): Pool empty.");
  }
}

void AudioProcSupport::identify_statically_allocated_buffers() {
  const int in_node = _audio_inout_node_index_arr[PinDir_IN];
  const int out_node = _audio_inout_node_index_arr[PinDir_OUT];
  _audio_proc_order.start();
  while (_audio_proc_order.has_more_elements()) {
    const int n = _audio_proc_order.get_next_index();
    for (const PinDir dir : {PinDir_IN, PinDir_OUT}) {
      const AudioNodePinList &pins = _dev_list[sz(n)].use_pin_list(dir);
      for (int p = 0; p < pins.get_nbr_pins(); ++p) {
        const AudioNodePinDesc &pin = pins.use_pin(p);
        AudioProcPinBufInfo &info = _pin_buf_list[sz(pin.get_buf_list_index())];
        const int m = pin.get_nbr_chn();
        int k = 0;
        bool is_static = false;
        if (pin.get_nbr_refs() > 0 && dir == PinDir_OUT) {
          for (int r = 0; r < pin.get_nbr_refs(); ++r) {
            is_static = is_static || pin.use_ref(r).get_node() == out_node;
          }
          k = count_read_chn(pin);
          is_static = is_static || n == in_node;
          if (is_static) {
            for (int j = 0; j < k; ++j) {
              float *buf_ptr = nullptr;
              info._buf_index_list[j] = take_buf_or_trash(buf_ptr);
              info._buf_ptr_list.set_chn(j, buf_ptr);
            }
          }
        } else if (pin.get_nbr_refs() > 0) {
          const AudioNodePinRef &ref = pin.use_ref(0);
          const AudioNodePinDesc &q = _dev_list[sz(ref.get_node())].use_pin_list(PinDir_OUT).use_pin(ref.get_pin());
          const AudioProcPinBufInfo &q_info = _pin_buf_list[sz(q.get_buf_list_index())];
          const int g = q.get_nbr_chn();
          k = (g == 1) ? m : std::min(std::max(g, 0), m);
          is_static = q_info._static_flag;
          if (is_static) {
            for (int j = 0; j < k; ++j) {
              const int from = (g == 1) ? 0 : j;
              info._buf_ptr_list.set_chn(j, const_cast<float *>(q_info._buf_ptr_list.use_chn_ro(from)));
              info._buf_index_list[j] = q_info._buf_index_list[from];
            }
          }
        }
        info._nbr_active_chn = k;
        info._static_flag = is_static;
        info._trash_flag = (dir == PinDir_OUT && k == 0);
        for (int j = k; j < m; ++j) {
          info._buf_index_list[j] = -1;
          info._buf_ptr_list.set_chn(j, (dir == PinDir_IN) ? _buf_mgr.use_buf_silence() : use_node_trash(n));
        }
      }
    }
  }
}

void AudioProcSupport::build_inout_lists() {
  for (const PinDir dir : {PinDir_IN, PinDir_OUT}) {
    _audio_inout_pin_list[dir].clear();
    const int n = _audio_inout_node_index_arr[dir];
    if (n < 0) {
      continue;
    }
    // The audio-in node's outputs, the audio-out node's inputs.
    const AudioNodePinList &pins = _dev_list[sz(n)].use_pin_list(static_cast<PinDir>(1 - dir));
    for (int p = 0; p < pins.get_nbr_pins(); ++p) {
      _audio_inout_pin_list[dir].push_back(&_pin_buf_list[sz(pins.use_pin(p).get_buf_list_index())]);
    }
  }
}

void AudioProcSupport::build_links() {
  const int nbr_nodes = static_cast<int>(_dev_list.size());
  _node_links.assign(sz(nbr_nodes), NodeLinks{});
  _link_out_list.clear();
  _link_dest_list.clear();
  _link_src_list.clear();
  _link_buf_list.clear();
  std::vector<int> out_link_of_info(_pin_buf_list.size(), -1);
  for (int n = 0; n < nbr_nodes; ++n) {
    NodeLinks &links = _node_links[sz(n)];
    links._out_beg = static_cast<int>(_link_out_list.size());
    const AudioNodePinList &outs = _dev_list[sz(n)].use_pin_list(PinDir_OUT);
    for (int p = 0; p < outs.get_nbr_pins(); ++p) {
      const AudioNodePinDesc &pin = outs.use_pin(p);
      if (pin.get_nbr_refs() <= 0) {
        continue;
      }
      const AudioProcPinBufInfo &info = _pin_buf_list[sz(pin.get_buf_list_index())];
      OutLink link;
      link._info = pin.get_buf_list_index();
      link._nbr_refs = pin.get_nbr_refs();
      link._dest_beg = static_cast<int>(_link_dest_list.size());
      link._nbr_active = info._nbr_active_chn;
      link._static = info._static_flag;
      link._buf_beg = static_cast<int>(_link_buf_list.size());
      _link_buf_list.push_back(info._ref_count);
      _link_buf_list.insert(_link_buf_list.end(), info._buf_index_list, info._buf_index_list + info._nbr_active_chn);
      _link_buf_list.resize((_link_buf_list.size() + LINK_BUF_BLOCK - 1) / LINK_BUF_BLOCK * LINK_BUF_BLOCK, -1);
      for (int r = 0; r < pin.get_nbr_refs(); ++r) {
        DestLink dest;
        dest._info = _node_cnx_buf_list_index_arr_list[sz(pin.use_ref(r).get_cnx())][PinDir_IN];
        dest._nbr_active = _pin_buf_list[sz(dest._info)]._nbr_active_chn;
        _link_dest_list.push_back(dest);
      }
      out_link_of_info[sz(link._info)] = static_cast<int>(_link_out_list.size());
      _link_out_list.push_back(link);
    }
    links._out_end = static_cast<int>(_link_out_list.size());
  }
  // Adapters come after the nodes they feed: the outputs first, then what
  // reads them.
  for (int n = 0; n < nbr_nodes; ++n) {
    NodeLinks &links = _node_links[sz(n)];
    links._src_beg = static_cast<int>(_link_src_list.size());
    const AudioNodePinList &ins = _dev_list[sz(n)].use_pin_list(PinDir_IN);
    for (int p = 0; p < ins.get_nbr_pins(); ++p) {
      const AudioNodePinDesc &pin = ins.use_pin(p);
      if (pin.get_nbr_refs() <= 0) {
        continue;
      }
      const int info = _node_cnx_buf_list_index_arr_list[sz(pin.use_ref(0).get_cnx())][PinDir_OUT];
      const OutLink &out = _link_out_list[sz(out_link_of_info[sz(info)])];
      SrcLink link;
      link._info = info;
      link._shared = out._nbr_refs > 1;
      link._static = out._static;
      link._nbr_active = out._nbr_active;
      link._buf_beg = out._buf_beg;
      _link_src_list.push_back(link);
    }
    links._src_end = static_cast<int>(_link_src_list.size());
  }
}

AudioProcPinBufInfo &AudioProcSupport::use_pin_info(int node_index, PinDir dir, int pin) {
  return _pin_buf_list[sz(_dev_list[sz(node_index)].use_pin_list(dir).use_pin(pin).get_buf_list_index())];
}

void AudioProcSupport::beg_processing() {
  // Plain stores suffice: the manager hands the cycle's nodes to other
  // threads only after this, through its own synchronisation.
  const std::size_t nbr_nodes = _dev_list.size();
  for (std::size_t n = 0; n < nbr_nodes; ++n) {
    _node_count_list[n]._inp_cnt.store(_inp_cnt_list_ref[n], std::memory_order_relaxed);
    _node_count_list[n]._nbr_buf_alloc.store(0, std::memory_order_relaxed);
  }
}

int AudioProcSupport::get_nbr_buf_alloc() const {
  int total = 0;
  for (int n = 0; n < _node_count_size; ++n) {
    total += _node_count_list[sz(n)]._nbr_buf_alloc.load(std::memory_order_relaxed);
  }
  return total;
}

void AudioProcSupport::allocate_output_buffers(int node_index) {
  const NodeLinks &links = _node_links[sz(node_index)];
  AudioProcPinBufInfo *const infos = _pin_buf_list.data();
  for (int o = links._out_beg; o < links._out_end; ++o) {
    const OutLink &link = _link_out_list[sz(o)];
    AudioProcPinBufInfo &info = infos[link._info];
    int *const block = _link_buf_list.data() + link._buf_beg;
    // Its readers become ready only after this node, through the manager's
    // synchronisation.
    block[0] = link._nbr_refs;
    info._ref_count.store_release(link._nbr_refs);
    if (link._static) {
      continue;
    }
    const int nbr_active = link._nbr_active;
    int *const buf_arr = block + 1;
    // One step on the pool for all channels.
    const int taken = _buf_mgr.take_bufs(buf_arr, nbr_active);
    if (taken > 0) {
      add_buf_alloc(node_index, taken);
    }
    if (taken < nbr_active) {
      report_pool_empty();
      for (int j = taken; j < nbr_active; ++j) {
        buf_arr[j] = -1;
      }
    }
    // Channel by channel into the output and its destinations, each pointer
    // in a register.
    const DestLink *const dest_arr = _link_dest_list.data() + link._dest_beg;
    const int nbr_refs = link._nbr_refs;
    if (nbr_active == 1) {
      // Every active channel of a destination reads the one buffer.
      const int buf = buf_arr[0];
      float *const ptr = (buf >= 0) ? _buf_mgr.use_buf_normal(buf) : _buf_mgr.use_buf_trash();
      info._buf_ptr_list.set_chn(0, ptr);
      info._buf_index_list[0] = buf;
      for (int r = 0; r < nbr_refs; ++r) {
        AudioProcPinBufInfo &dest = infos[dest_arr[r]._info];
        for (int j = 0; j < dest_arr[r]._nbr_active; ++j) {
          dest._buf_ptr_list.set_chn(j, ptr);
          dest._buf_index_list[j] = buf;
        }
      }
      continue;
    }
    for (int j = 0; j < nbr_active; ++j) {
      const int buf = buf_arr[j];
      float *const ptr = (buf >= 0) ? _buf_mgr.use_buf_normal(buf) : _buf_mgr.use_buf_trash();
      info._buf_ptr_list.set_chn(j, ptr);
      info._buf_index_list[j] = buf;
      for (int r = 0; r < nbr_refs; ++r) {
        if (j < dest_arr[r]._nbr_active) {
          AudioProcPinBufInfo &dest = infos[dest_arr[r]._info];
          dest._buf_ptr_list.set_chn(j, ptr);
          dest._buf_index_list[j] = buf;
        }
      }
    }
  }
}

void AudioProcSupport::propagate_buffer_activity(int node_index) {
  const NodeLinks &links = _node_links[sz(node_index)];
  const AudioProcPinBufInfo *const infos = _pin_buf_list.data();
  for (int o = links._out_beg; o < links._out_end; ++o) {
    const OutLink &link = _link_out_list[sz(o)];
    const AudioDataMultiChn::Activity activity = infos[link._info]._buf_ptr_list.get_activity();
    const DestLink *const dest_arr = _link_dest_list.data() + link._dest_beg;
    for (int r = 0; r < link._nbr_refs; ++r) {
      infos[dest_arr[r]._info]._buf_ptr_list.set_activity(activity);
    }
  }
}

void AudioProcSupport::release_input_buffers(int node_index) {
  const NodeLinks &links = _node_links[sz(node_index)];
  AudioProcPinBufInfo *const infos = _pin_buf_list.data();
  for (int s = links._src_beg; s < links._src_end; ++s) {
    const SrcLink &link = _link_src_list[sz(s)];
    AudioProcPinBufInfo &src = infos[link._info];
    int *const block = _link_buf_list.data() + link._buf_beg;
    int old = 0;
    if (link._shared) {
      do {
        old = src._ref_count;
      } while (src._ref_count.cas(old - 1, old) != old);
    } else {
      // This node is the output's only reader: no other thread touches the
      // count in this cycle, and the block's copy saves reading the info.
      old = block[0];
      block[0] = old - 1;
      src._ref_count.store_release(old - 1);
    }
    const int left = old - 1;
    if (left > 0 || link._static) {
      continue;
    }
    // One step on the pool for all channels.
    int *const buf_arr = block + 1;
    int back_arr[AudioDataMultiChn::MAX_NBR_CHN];
    int nbr = 0;
    for (int j = 0; j < link._nbr_active; ++j) {
      const int buf = buf_arr[j];
      if (buf >= 0) {
        back_arr[nbr++] = buf;
        buf_arr[j] = -1;
        src._buf_index_list[j] = -1;
      }
    }
    if (nbr > 0) {
      _buf_mgr.return_bufs(back_arr, nbr);
      add_buf_alloc(node_index, -nbr);
    }
  }
}

int AudioProcSupport::dec_dev_ref_count(int node_index) {
  return _node_count_list[sz(node_index)]._inp_cnt.fetch_sub(1) - 1;
}

} // namespace kiv::lurn
