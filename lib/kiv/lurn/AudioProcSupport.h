#pragma once

#include "kiv/dsp/AudioDataMultiChn.h"
#include "kiv/dsp/PinDir.h"
#include "kiv/lurn/AudioBufMgr.h"
#include "kiv/lurn/AudioNode.h"
#include "kiv/lurn/AudioProcCbInterface.h"
#include "kiv/lurn/AudioProcOrderSimple.h"
#include "kiv/lurn/GraphLayerList.h"
#include "kiv/lurn/LatStub.h"
#include "kiv/mem/AllocAlign.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace kiv::lurn {

class AudioPinAdapter;
class DataCoreNodeAccessInterface;
class DeviceIOPinConfigList;
class FlowGraph;

// The processing structure of one configuration: the flow graph turned into
// nodes with pins (plug-ins first, pin adapters appended where inputs must
// be mixed, converted, scaled or delayed), their order, latency
// compensation, the buffer pool and the counters with which a cycle walks
// the graph as a data flow over several threads.
//
// Prepared once on the editing side, on an object no processing thread sees;
// afterwards the processing operations run on the audio thread and the
// workers, each node on one thread per cycle, after every node feeding it.
// They neither allocate nor lock.
class AudioProcSupport : public AudioProcCbInterface {
public:
  using NodeIndexList = std::vector<int>; // sorted, no repeats
  using PinBufPtrList = std::vector<AudioProcPinBufInfo *>;

  AudioProcSupport();
  // Only prepare may follow: the pool is fresh and the counters empty.
  AudioProcSupport(const AudioProcSupport &other);
  AudioProcSupport &operator=(const AudioProcSupport &other) = delete;
  ~AudioProcSupport() override = default;

  // Rebuilds everything. Throws std::runtime_error for a plug-in without
  // processor, a connection to an unknown plug-in or pin, a pin of more
  // than 64 channels or a graph holding a cycle.
  void prepare(DataCoreNodeAccessInterface &node_access, const DeviceIOPinConfigList &dev_list,
               const FlowGraph &graph);
  bool is_ready() const { return _ready_flag; }
  // Samples, by plug-in index.
  long get_advance_time(int plugin_index) const { return _latency_solver.get_advance_time(plugin_index); }

  // One cycle: beg_processing, then for each node allocate_output_buffers,
  // the processor's process_audio, propagate_buffer_activity and
  // release_input_buffers, then end_processing.
  void beg_processing();
  void allocate_output_buffers(int node_index);
  void propagate_buffer_activity(int node_index);
  void release_input_buffers(int node_index);
  // The node's inputs left to wait for; it is ready at 0.
  int dec_dev_ref_count(int node_index);
  void end_processing() {}
  // Pool buffers handed out and not yet given back in this cycle.
  int get_nbr_buf_alloc() const;

  const NodeIndexList &use_src_dev_list() const { return _src_dev_list; }
  const NodeIndexList &use_dst_dev_list(int node_index) const {
    return _dst_dev_list[static_cast<std::size_t>(node_index)];
  }
  AudioNodeList &use_node_list() { return _dev_list; }
  const AudioNodeList &use_node_list() const { return _dev_list; }
  AudioProcOrderSimple &use_proc_order() { return _audio_proc_order; }
  std::vector<std::shared_ptr<AudioPinAdapter>> &use_adapter_list() { return _adapter_list; }
  const std::vector<std::shared_ptr<AudioPinAdapter>> &use_adapter_list() const { return _adapter_list; }
  // PinDir_IN: the audio-in node's outputs; PinDir_OUT: the audio-out
  // node's inputs. Their buffers never move between cycles.
  const PinBufPtrList &get_audio_inout_pin_list(kiv::dsp::PinDir dir) const { return _audio_inout_pin_list[dir]; }
  int get_audio_inout_node_index(kiv::dsp::PinDir dir) const { return _audio_inout_node_index_arr[dir]; }
  float *use_buf_trash() { return _buf_mgr.use_buf_trash(); }
  float *use_buf_silence() { return _buf_mgr.use_buf_silence(); }
  const kiv::dsp::AudioDataMultiChn &use_silent_buf_list() const { return _silent_buf_list; }
  AudioBufMgr &use_buf_mgr() { return _buf_mgr; }
  int get_nbr_cnx_final() const { return _nbr_cnx_final; }

protected:
  PinBufInfoList &do_use_audio_buffers() override { return _pin_buf_list; }

private:
  using IdMap = LatStub::IdMap;
  using CnxBufIndex = std::array<int, kiv::dsp::PinDir_NBR_ELT>;

  // What a cycle walks for one node, flattened once the pin infos are
  // placed, so that the processing operations follow no pin or reference
  // lists and read nothing of the pin infos they only write (those reads
  // are cache misses that stall; a write does not). Indices of infos are
  // into _pin_buf_list.
  struct OutLink {
    int _info = 0; // an output pin with references
    int _nbr_refs = 0;
    int _dest_beg = 0; // its destination inputs: _nbr_refs entries of _link_dest_list
    int _nbr_active = 0;
    bool _static = false;
    // Its block in _link_buf_list: the reference count, then the pool
    // buffer numbers of the cycle, copies of the info's own.
    int _buf_beg = 0;
  };
  struct DestLink {
    int _info = 0;
    int _nbr_active = 0;
  };
  struct SrcLink {
    int _info = 0;        // the output feeding a connected input
    bool _shared = false; // feeds other inputs too
    bool _static = false;
    int _nbr_active = 0;
    int _buf_beg = 0; // the output's block in _link_buf_list
  };
  struct NodeLinks {
    int _out_beg = 0; // its OutLinks in _link_out_list
    int _out_end = 0;
    int _src_beg = 0; // the outputs feeding its connected inputs in _link_src_list
    int _src_end = 0;
  };

  void locate_special_plugins(const DeviceIOPinConfigList &dev_list);
  void build_nodes(const DeviceIOPinConfigList &dev_list);
  void connect(const FlowGraph &graph);
  void insert_adapters(const FlowGraph &graph);
  bool is_adapter_required(const AudioNodePinDesc &pin, const FlowGraph &graph) const;
  void insert_adapter(int node_index, int pin_index, const FlowGraph &graph);
  void add_audio_proc_to_regular_node(DataCoreNodeAccessInterface &node_access,
                                      const DeviceIOPinConfigList &dev_list);
  void build_layers();
  void number_connections();
  void count_inputs();
  void assign_trash_buffers();
  void allocate_pool();
  void set_pin_buffers();
  void identify_statically_allocated_buffers();
  void build_inout_lists();
  void build_links();
  void report_pool_empty();
  void add_buf_alloc(int node_index, int nbr) {
    std::atomic<int> &count = _node_count_list[static_cast<std::size_t>(node_index)]._nbr_buf_alloc;
    count.store(count.load(std::memory_order_relaxed) + nbr, std::memory_order_relaxed);
  }
  AudioProcPinBufInfo &use_pin_info(int node_index, kiv::dsp::PinDir dir, int pin);
  // The channels of an output pin that some input reads, always the first
  // ones; the others write to the node's trash buffer.
  int count_read_chn(const AudioNodePinDesc &pin) const;
  float *use_node_trash(int node_index) {
    return _buf_mgr.use_buf_trash(std::max(_trash_of_node[static_cast<std::size_t>(node_index)], 0));
  }
  int take_buf_or_trash(float *&buf_ptr);

  IdMap _dev_id_map;
  AudioNodeList _dev_list;
  std::vector<std::shared_ptr<AudioPinAdapter>> _adapter_list;
  PinBufInfoList _pin_buf_list;
  AudioBufMgr _buf_mgr;
  GraphLayerList _graph_layer_list;
  AudioProcOrderSimple _audio_proc_order;
  LatStub _latency_solver;
  int _nbr_cnx_final = 0;
  // Per node, the pool's trash buffer its unread output channels write to;
  // -1 where it has none. Nodes of one cycle may run at the same time on
  // different threads, so no two share one.
  std::vector<int> _trash_of_node;
  int _nbr_trash = 1;
  std::vector<CnxBufIndex> _node_cnx_buf_list_index_arr_list;
  bool _ready_flag = false;
  int _audio_inout_node_index_arr[kiv::dsp::PinDir_NBR_ELT] = {-1, -1};
  PinBufPtrList _audio_inout_pin_list[kiv::dsp::PinDir_NBR_ELT];
  kiv::dsp::AudioDataMultiChn _silent_buf_list;
  NodeIndexList _src_dev_list;
  std::vector<int> _inp_cnt_list_ref;
  std::vector<NodeIndexList> _dst_dev_list;
  std::vector<NodeLinks> _node_links;
  std::vector<OutLink> _link_out_list;
  std::vector<DestLink> _link_dest_list;
  std::vector<SrcLink> _link_src_list;
  // One block of a cache line or more per output, so that threads
  // working on different outputs never write the same line.
  static constexpr int LINK_BUF_BLOCK = 64 / sizeof(int);
  std::vector<int, kiv::mem::AllocAlign<int, 64>> _link_buf_list;
  // The counters of one node in a cycle, padded to a cache line: the
  // array starts on 16 bytes, so two nodes' counters never share a line and
  // threads working on different nodes never write one line.
  struct NodeCount {
    // Inputs left to wait for.
    std::atomic<int> _inp_cnt{0};
    // The pool buffers handed out, counted per node so that threads never
    // add to one shared word: what the node took for its outputs less what
    // it gave back for its inputs. Only the thread running the node writes
    // it; the structure's count is their sum.
    std::atomic<int> _nbr_buf_alloc{0};
    char _pad[64 - 2 * sizeof(std::atomic<int>)];
  };
  static_assert(sizeof(NodeCount) == 64, "one node's counters to a line");
  std::unique_ptr<NodeCount[]> _node_count_list;
  int _node_count_size = 0;
  std::atomic<bool> _pool_empty_reported{false};
};

} // namespace kiv::lurn
