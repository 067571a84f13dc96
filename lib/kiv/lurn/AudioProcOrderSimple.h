#pragma once

#include "kiv/lurn/AudioProcOrderInterface.h"

#include <vector>

namespace kiv::lurn {

class GraphLayerList;

// The layers flattened: layer 0 first, each layer in its stored order.
class AudioProcOrderSimple : public AudioProcOrderInterface {
public:
  // The cursor goes back to the first index.
  void build(const GraphLayerList &layers);
  int get_nbr_elements() const { return static_cast<int>(_node_index_list.size()); }

protected:
  void do_start() override;
  int do_get_next_index() override;
  bool do_has_more_elements() const override;

private:
  std::vector<int> _node_index_list;
  int _pos = 0;
};

} // namespace kiv::lurn
