#pragma once

#include "kiv/lurn/AudioBufferAllocInterface.h"
#include "kiv/lurn/AudioNode.h"

#include <vector>

namespace kiv::lurn {

class AudioProcOrderInterface;

// Plans buffers for a node list walked in processing order, giving a buffer
// back as soon as its last reader has been planned; freed numbers are reused
// last in, first out. A temporary of one preparation: the node list and the
// order must outlive it.
class AudioBufferAllocSimple : public AudioBufferAllocInterface {
public:
  static constexpr int BUF_INVALID = -3; // not planned yet

  AudioBufferAllocSimple(const AudioNodeList &node_list, AudioProcOrderInterface &proc_order);

protected:
  void do_run() override;
  int do_get_buf_for_chn(int node, kiv::dsp::PinDir dir, int pin, int chn) const override;
  int do_get_nbr_buf() const override { return _nbr_buffer_used; }

private:
  class BufInfo {
  public:
    int _node = -1;
    int _pin = -1;
    int _chn = -1;
    int _nbr_readers = 0;
    int _use_cnt = 0;
  };

  using ChnList = std::vector<int>;
  using PinBufList = std::vector<ChnList>;
  using NodeBufList = std::vector<PinBufList>; // by direction

  void build_buf_node_list();
  void plan_outputs(int node);
  void plan_unconnected_inputs(int node);
  void free_inputs(int node);
  int take_number();

  const AudioNodeList &_node_list;
  AudioProcOrderInterface &_proc_order;
  std::vector<NodeBufList> _buf_node_list;
  std::vector<BufInfo> _buf_info_list;
  std::vector<int> _free_buf_stack;
  int _nbr_buffer_used = 0;
};

} // namespace kiv::lurn
