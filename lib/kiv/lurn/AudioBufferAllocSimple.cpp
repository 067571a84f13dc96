#include "kiv/lurn/AudioBufferAllocSimple.h"

#include "kiv/lurn/AudioProcOrderInterface.h"

#include <algorithm>
#include <cstddef>

namespace kiv::lurn {

using kiv::dsp::PinDir;
using kiv::dsp::PinDir_IN;
using kiv::dsp::PinDir_NBR_ELT;
using kiv::dsp::PinDir_OUT;

AudioBufferAllocSimple::AudioBufferAllocSimple(const AudioNodeList &node_list, AudioProcOrderInterface &proc_order)
    : _node_list(node_list), _proc_order(proc_order) {}

void AudioBufferAllocSimple::do_run() {
  if (_buf_node_list.empty()) {
    build_buf_node_list();
  }
  _buf_info_list.clear();
  _free_buf_stack.clear();
  _nbr_buffer_used = 0;
  _proc_order.start();
  while (_proc_order.has_more_elements()) {
    const int node = _proc_order.get_next_index();
    plan_outputs(node);
    plan_unconnected_inputs(node);
    free_inputs(node);
  }
}

int AudioBufferAllocSimple::do_get_buf_for_chn(int node, PinDir dir, int pin, int chn) const {
  return _buf_node_list[static_cast<size_t>(node)][dir][static_cast<size_t>(pin)][static_cast<size_t>(chn)];
}

void AudioBufferAllocSimple::build_buf_node_list() {
  _buf_node_list.resize(_node_list.size());
  for (size_t n = 0; n < _node_list.size(); ++n) {
    NodeBufList &node_bufs = _buf_node_list[n];
    node_bufs.resize(PinDir_NBR_ELT);
    for (int d = 0; d < PinDir_NBR_ELT; ++d) {
      const AudioNodePinList &pins = _node_list[n].use_pin_list(static_cast<PinDir>(d));
      PinBufList &pin_bufs = node_bufs[static_cast<size_t>(d)];
      pin_bufs.resize(static_cast<size_t>(pins.get_nbr_pins()));
      for (int p = 0; p < pins.get_nbr_pins(); ++p) {
        pin_bufs[static_cast<size_t>(p)].assign(static_cast<size_t>(std::max(pins.use_pin(p).get_nbr_chn(), 0)),
                                                BUF_INVALID);
      }
    }
  }
}

int AudioBufferAllocSimple::take_number() {
  if (!_free_buf_stack.empty()) {
    const int buf = _free_buf_stack.back();
    _free_buf_stack.pop_back();
    return buf;
  }
  const int buf = _nbr_buffer_used;
  ++_nbr_buffer_used;
  _buf_info_list.resize(static_cast<size_t>(_nbr_buffer_used));
  return buf;
}

void AudioBufferAllocSimple::plan_outputs(int node) {
  const AudioNodePinList &outs = _node_list[static_cast<size_t>(node)].use_pin_list(PinDir_OUT);
  PinBufList &out_bufs = _buf_node_list[static_cast<size_t>(node)][PinDir_OUT];
  for (int i = 0; i < outs.get_nbr_pins(); ++i) {
    const AudioNodePinDesc &pin = outs.use_pin(i);
    const int m = static_cast<int>(out_bufs[static_cast<size_t>(i)].size());
    std::vector<int> readers(static_cast<size_t>(m), 0);
    int k = 0;
    for (int r = 0; r < pin.get_nbr_refs(); ++r) {
      const AudioNodePinRef &ref = pin.use_ref(r);
      const int d = static_cast<int>(
          _buf_node_list[static_cast<size_t>(ref.get_node())][PinDir_IN][static_cast<size_t>(ref.get_pin())].size());
      if (m == 1) {
        readers[0] += d;
        k = 1;
      } else {
        const int shared = std::min(d, m);
        for (int j = 0; j < shared; ++j) {
          ++readers[static_cast<size_t>(j)];
        }
        k = std::max(k, shared);
      }
    }
    ChnList &chn_bufs = out_bufs[static_cast<size_t>(i)];
    for (int j = 0; j < k; ++j) {
      const int buf = take_number();
      BufInfo &info = _buf_info_list[static_cast<size_t>(buf)];
      info._node = node;
      info._pin = i;
      info._chn = j;
      info._nbr_readers = readers[static_cast<size_t>(j)];
      info._use_cnt = readers[static_cast<size_t>(j)];
      chn_bufs[static_cast<size_t>(j)] = buf;
    }
    for (int r = 0; r < pin.get_nbr_refs(); ++r) {
      const AudioNodePinRef &ref = pin.use_ref(r);
      ChnList &dest =
          _buf_node_list[static_cast<size_t>(ref.get_node())][PinDir_IN][static_cast<size_t>(ref.get_pin())];
      const int d = static_cast<int>(dest.size());
      if (m < 2) {
        std::fill(dest.begin(), dest.end(), chn_bufs.empty() ? BUF_SILENCE : chn_bufs[0]);
      } else {
        const int shared = std::min(d, k);
        for (int j = 0; j < d; ++j) {
          dest[static_cast<size_t>(j)] = (j < shared) ? chn_bufs[static_cast<size_t>(j)] : BUF_SILENCE;
        }
      }
    }
    for (int j = k; j < m; ++j) {
      chn_bufs[static_cast<size_t>(j)] = BUF_TRASH;
    }
  }
}

void AudioBufferAllocSimple::plan_unconnected_inputs(int node) {
  const AudioNodePinList &ins = _node_list[static_cast<size_t>(node)].use_pin_list(PinDir_IN);
  PinBufList &in_bufs = _buf_node_list[static_cast<size_t>(node)][PinDir_IN];
  for (int p = 0; p < ins.get_nbr_pins(); ++p) {
    if (ins.use_pin(p).get_nbr_refs() == 0) {
      ChnList &chn_bufs = in_bufs[static_cast<size_t>(p)];
      std::fill(chn_bufs.begin(), chn_bufs.end(), BUF_SILENCE);
    }
  }
}

void AudioBufferAllocSimple::free_inputs(int node) {
  for (const ChnList &chn_bufs : _buf_node_list[static_cast<size_t>(node)][PinDir_IN]) {
    for (const int buf : chn_bufs) {
      if (is_buffer_normal(buf)) {
        BufInfo &info = _buf_info_list[static_cast<size_t>(buf)];
        --info._use_cnt;
        if (info._use_cnt == 0) { // once, even if a plan over-reads
          _free_buf_stack.push_back(buf);
        }
      }
    }
  }
}

} // namespace kiv::lurn
