#pragma once

#include "kiv/dsp/PinDir.h"

#include <vector>

namespace kiv::lurn {

// A node of the latency graph: one plug-in, or the shared audio-in or
// audio-out node. Times are in samples.
class LatNode {
public:
  enum Nature {
    Nature_NORMAL = 0,
    Nature_AUDIO_IN,
    Nature_AUDIO_OUT,
    Nature_NBR_ELT
  };

  virtual ~LatNode() = default;

  void set_nature(Nature nature) { _nature = nature; }
  Nature get_nature() const { return _nature; }
  void set_latency(long latency) { _latency = latency; }
  long get_latency() const { return _latency; }
  // When the node's output is available.
  void set_timestamp(long timestamp);
  long get_timestamp() const { return _timestamp; }
  bool is_timestamp_set() const { return _timestamp_flag; }
  void set_tree(int tree) { _tree = tree; }
  int get_tree() const { return _tree; }
  bool is_tree_set() const { return _tree >= 0; }

  // New entries are -1.
  void set_nbr_cnx(kiv::dsp::PinDir dir, int nbr_cnx);
  int get_nbr_cnx(kiv::dsp::PinDir dir) const { return static_cast<int>(_end_list[dir].size()); }
  void set_cnx(kiv::dsp::PinDir dir, int pos, int cnx) { _end_list[dir][static_cast<std::size_t>(pos)] = cnx; }
  int get_cnx(kiv::dsp::PinDir dir, int pos) const { return _end_list[dir][static_cast<std::size_t>(pos)]; }
  // No connection on the other side: for PinDir_IN a sink, for PinDir_OUT a
  // source.
  bool is_pure(kiv::dsp::PinDir dir) const;

private:
  // PinDir_IN: connections arriving here; PinDir_OUT: those leaving.
  std::vector<int> _end_list[kiv::dsp::PinDir_NBR_ELT];
  Nature _nature = Nature_NORMAL;
  long _latency = -1;
  long _timestamp = 0;
  bool _timestamp_flag = false;
  int _tree = -1;
};

} // namespace kiv::lurn
