#pragma once

#include "kiv/dsp/PinDir.h"

namespace kiv::lurn {

class LatGraphAccessInterface;

class LatGraphTools {
public:
  LatGraphTools() = delete;

  static kiv::dsp::PinDir invert_dir(kiv::dsp::PinDir dir) { return static_cast<kiv::dsp::PinDir>(1 - dir); }
  // The node at the other end of the node's connection at pos in dir.
  static int get_next_node(const LatGraphAccessInterface &graph, int node, kiv::dsp::PinDir dir, int pos);
  // Fills every node's connection lists from the connections' ends; each
  // list holds its connection indices in decreasing order.
  static void reflect_cnx_on_nodes(LatGraphAccessInterface &graph);
};

} // namespace kiv::lurn
