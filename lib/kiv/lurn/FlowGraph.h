#pragma once

// The flat list of audio connections from which the processing structure is
// rebuilt: a plain value the data core keeps double-buffered, edited on its
// working copy inside the data core's transaction.

#include <cstdint>
#include <vector>

namespace kiv::lurn {

class FlowGraph {
public:
  class Cnx {
  public:
    class End {
    public:
      std::int32_t _id = 0; // plug-in identifier
      int _pin = 0;         // pin index
      bool is_valid() const;
    };

    std::int32_t _id = 0; // connection identifier
    End _src;
    End _dest;
    float _volume = 0; // linear gain

    // Its identifier and both plug-in identifiers valid, both pins 0 or more.
    bool is_valid() const;
  };

  FlowGraph() = default;
  FlowGraph(const FlowGraph &other) = default;
  FlowGraph &operator=(const FlowGraph &other) = default;
  virtual ~FlowGraph() = default;

  // Any connection with the same identifier goes; cnx is appended.
  void add_or_replace_cnx(const Cnx &cnx);
  // Removes the first connection with that identifier, keeping the order of
  // the others; false when there is none.
  bool remove_cnx_by_id(std::int32_t cnx_id);
  bool remove_cnx_by_id_no_check(std::int32_t cnx_id);
  void clear();

  int get_nbr_cnx() const { return static_cast<int>(_cnx_list.size()); }
  // index must lie in [0, get_nbr_cnx()).
  const Cnx &use_cnx(int index) const { return _cnx_list[static_cast<std::size_t>(index)]; }
  Cnx &use_cnx(int index) { return _cnx_list[static_cast<std::size_t>(index)]; }
  bool is_valid() const;

private:
  std::vector<Cnx> _cnx_list; // in insertion order
};

} // namespace kiv::lurn
