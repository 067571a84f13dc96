#include "kiv/mesk/SplCacheCellList.h"

#include <cassert>

namespace kiv::mesk {

void SplCacheCellList::push_back(SplCacheCellTable &table, std::int32_t index) {
  SplCacheCell &cell = *table[std::size_t(index)];
  cell.set_prev_cell(_tail_index);
  cell.set_next_cell(-1);
  if (_tail_index >= 0) {
    table[std::size_t(_tail_index)]->set_next_cell(index);
  } else {
    _head_index = index;
  }
  _tail_index = index;
}

void SplCacheCellList::push_front(SplCacheCellTable &table, std::int32_t index) {
  SplCacheCell &cell = *table[std::size_t(index)];
  cell.set_next_cell(_head_index);
  cell.set_prev_cell(-1);
  if (_head_index >= 0) {
    table[std::size_t(_head_index)]->set_prev_cell(index);
  } else {
    _tail_index = index;
  }
  _head_index = index;
}

void SplCacheCellList::remove(SplCacheCellTable &table, std::int32_t index) {
  SplCacheCell &cell = *table[std::size_t(index)];
  const std::int32_t prev = cell.get_prev_cell();
  const std::int32_t next = cell.get_next_cell();
  if (prev >= 0) {
    table[std::size_t(prev)]->set_next_cell(next);
  } else {
    _head_index = next;
  }
  if (next >= 0) {
    table[std::size_t(next)]->set_prev_cell(prev);
  } else {
    _tail_index = prev;
  }
  cell.set_prev_cell(-1);
  cell.set_next_cell(-1);
}

std::int32_t SplCacheCellList::pop_front(SplCacheCellTable &table) {
  assert(!is_empty());
  const std::int32_t index = _head_index;
  remove(table, index);
  return index;
}

void SplCacheCellList::move_to_front(SplCacheCellTable &table, std::int32_t index) {
  if (index != _head_index) {
    remove(table, index);
    push_front(table, index);
  }
}

void SplCacheCellList::move_to_back(SplCacheCellTable &table, std::int32_t index) {
  if (index != _tail_index) {
    remove(table, index);
    push_back(table, index);
  }
}

} // namespace kiv::mesk
