#pragma once

#include "kiv/mesk/SplCacheCell.h"
#include "kiv/mem/SharedPtr.h"

#include <cstdint>
#include <vector>

namespace kiv::mesk {

// The cell table: a cell's index here is its identity everywhere in the cache.
using SplCacheCellTable = std::vector<kiv::mem::SharedPtr<SplCacheCell>>;

// An intrusive doubly linked list of cell indices, threaded through the
// cells' links. A cell belongs to at most one list. Allocates nothing.
class SplCacheCellList {
public:
  virtual ~SplCacheCellList() = default;

  void clear() { _head_index = _tail_index = -1; }
  bool is_empty() const { return _head_index < 0; }
  std::int32_t get_head_index() const { return _head_index; }
  std::int32_t get_tail_index() const { return _tail_index; }
  void push_back(SplCacheCellTable &table, std::int32_t index);
  void push_front(SplCacheCellTable &table, std::int32_t index);
  void remove(SplCacheCellTable &table, std::int32_t index);
  // The list must not be empty.
  std::int32_t pop_front(SplCacheCellTable &table);
  void move_to_front(SplCacheCellTable &table, std::int32_t index);
  void move_to_back(SplCacheCellTable &table, std::int32_t index);

private:
  std::int32_t _head_index = -1;
  std::int32_t _tail_index = -1;
};

} // namespace kiv::mesk
