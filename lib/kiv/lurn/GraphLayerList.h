#pragma once

#include <vector>

namespace kiv::lurn {

// The processing graph's nodes sorted into layers, each node one layer
// deeper than the deepest node feeding it. An index from node to place lets a
// node move to another layer in constant time; moving or removing a node may
// change the order inside its layer. Built on the preparing side.
class GraphLayerList {
public:
  // Where a node sits: both -1 for a node in no layer.
  class Location {
  public:
    int _layer = -1;
    int _pos = -1;
  };

  void clear();

  int get_nbr_layers() const;
  int get_layer_size(int layer) const;
  int get_index_at(int layer, int pos) const;

  // False when the node is in no layer (layer and pos then hold -1).
  bool find_index_location(int &layer, int &pos, int node_index) const;

  // Puts the node at the end of the layer, taking it out of any other one.
  // True when the node was in no layer before; false and nothing changed
  // when it already sits in that layer.
  bool add_index(int layer, int node_index);
  // Removes the node and the empty layers left at the end; false when it was
  // in no layer.
  bool remove_index(int node_index);
  void remove_index_at(int layer, int pos);

private:
  void remove_fast(int layer, int pos);
  void remove_trailing_empty_layers();

  std::vector<std::vector<int>> _layer_list;
  std::vector<Location> _location_list;
};

} // namespace kiv::lurn
