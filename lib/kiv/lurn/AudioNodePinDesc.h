#pragma once

#include "kiv/lurn/AudioNodePinRef.h"

#include <vector>

namespace kiv::lurn {

// One pin of a node of the processing graph: the pins linked to it, its
// channel count and the buffer assigned to it. Indices are not checked.
class AudioNodePinDesc {
public:
  AudioNodePinDesc() = default;

  void set_nbr_chn(int nbr_chn) { _nbr_chn = nbr_chn; }
  int get_nbr_chn() const { return _nbr_chn; }
  void set_buf_list_index(int index) { _buf_list_index = index; }
  int get_buf_list_index() const { return _buf_list_index; }
  bool has_buf_list_index() const { return _buf_list_index >= 0; }

  // New references are default (invalid) ones.
  void set_nbr_refs(int nbr_refs);
  int get_nbr_refs() const { return static_cast<int>(_pin_ref_list.size()); }
  AudioNodePinRef &use_ref(int index) { return _pin_ref_list[index]; }
  const AudioNodePinRef &use_ref(int index) const { return _pin_ref_list[index]; }
  void add_ref(const AudioNodePinRef &ref) { _pin_ref_list.push_back(ref); }
  // Index of the first reference to that node and pin, or -1.
  int find_ref(int node, int pin) const;

  // At least one channel and every reference valid.
  bool is_valid() const;

private:
  std::vector<AudioNodePinRef> _pin_ref_list;
  int _nbr_chn = -1;
  int _buf_list_index = -1; // -1: no buffer
};

} // namespace kiv::lurn
