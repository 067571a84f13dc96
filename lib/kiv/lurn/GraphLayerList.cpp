#include "kiv/lurn/GraphLayerList.h"

#include <cassert>
#include <cstddef>

namespace kiv::lurn {

void GraphLayerList::clear() {
  _layer_list.clear();
  _location_list.clear();
}

int GraphLayerList::get_nbr_layers() const { return static_cast<int>(_layer_list.size()); }

int GraphLayerList::get_layer_size(int layer) const {
  assert(layer >= 0 && layer < get_nbr_layers());
  return static_cast<int>(_layer_list[static_cast<size_t>(layer)].size());
}

int GraphLayerList::get_index_at(int layer, int pos) const {
  assert(pos >= 0 && pos < get_layer_size(layer));
  return _layer_list[static_cast<size_t>(layer)][static_cast<size_t>(pos)];
}

bool GraphLayerList::find_index_location(int &layer, int &pos, int node_index) const {
  assert(node_index >= 0);
  if (static_cast<size_t>(node_index) >= _location_list.size()) {
    layer = -1;
    pos = -1;
    return false;
  }
  const Location &loc = _location_list[static_cast<size_t>(node_index)];
  layer = loc._layer;
  pos = loc._pos;
  return layer >= 0;
}

bool GraphLayerList::add_index(int layer, int node_index) {
  assert(layer >= 0);
  assert(node_index >= 0);
  int old_layer = -1;
  int old_pos = -1;
  const bool was_present = find_index_location(old_layer, old_pos, node_index);
  if (was_present) {
    if (old_layer == layer) {
      return false;
    }
    remove_fast(old_layer, old_pos);
  }
  if (static_cast<size_t>(layer) >= _layer_list.size()) {
    _layer_list.resize(static_cast<size_t>(layer) + 1);
  }
  std::vector<int> &dest = _layer_list[static_cast<size_t>(layer)];
  const int pos = static_cast<int>(dest.size());
  dest.push_back(node_index);
  if (static_cast<size_t>(node_index) >= _location_list.size()) {
    _location_list.resize(static_cast<size_t>(node_index) + 1);
  }
  Location &loc = _location_list[static_cast<size_t>(node_index)];
  loc._layer = layer;
  loc._pos = pos;
  if (was_present) {
    remove_trailing_empty_layers();
  }
  return !was_present;
}

bool GraphLayerList::remove_index(int node_index) {
  int layer = -1;
  int pos = -1;
  if (!find_index_location(layer, pos, node_index)) {
    return false;
  }
  remove_index_at(layer, pos);
  return true;
}

void GraphLayerList::remove_index_at(int layer, int pos) {
  remove_fast(layer, pos);
  remove_trailing_empty_layers();
}

void GraphLayerList::remove_fast(int layer, int pos) {
  assert(pos >= 0 && pos < get_layer_size(layer));
  std::vector<int> &lay = _layer_list[static_cast<size_t>(layer)];
  const int removed = lay[static_cast<size_t>(pos)];
  const int last = lay.back();
  lay[static_cast<size_t>(pos)] = last;
  _location_list[static_cast<size_t>(last)]._pos = pos;
  lay.pop_back();
  _location_list[static_cast<size_t>(removed)] = Location{};
}

void GraphLayerList::remove_trailing_empty_layers() {
  while (!_layer_list.empty() && _layer_list.back().empty()) {
    _layer_list.pop_back();
  }
}

} // namespace kiv::lurn
