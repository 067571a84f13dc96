#include "kiv/lurn/AudioProcOrderSimple.h"

#include "kiv/lurn/GraphLayerList.h"

#include <cassert>
#include <cstddef>

namespace kiv::lurn {

void AudioProcOrderSimple::build(const GraphLayerList &layers) {
  _node_index_list.clear();
  const int nbr_layers = layers.get_nbr_layers();
  for (int layer = 0; layer < nbr_layers; ++layer) {
    const int size = layers.get_layer_size(layer);
    for (int pos = 0; pos < size; ++pos) {
      _node_index_list.push_back(layers.get_index_at(layer, pos));
    }
  }
  _pos = 0;
}

void AudioProcOrderSimple::do_start() { _pos = 0; }

int AudioProcOrderSimple::do_get_next_index() {
  assert(do_has_more_elements());
  const int index = _node_index_list[static_cast<size_t>(_pos)];
  ++_pos;
  return index;
}

bool AudioProcOrderSimple::do_has_more_elements() const {
  return _pos < static_cast<int>(_node_index_list.size());
}

} // namespace kiv::lurn
