#pragma once

#include "kiv/mesk/SplCacheCellList.h"

#include <cstdint>
#include <list>
#include <vector>

namespace kiv::sys {
class Mutex;
}

namespace kiv::mesk {

// The cache's memory: zones of floats (in a list, so they never move) cut
// into cells, and the cell table. New tables and zones are made outside the
// real-time mutex and swapped in under it; old ones are released after it.
class SplCacheMemPool {
public:
  using Zone = std::vector<SplCacheCell::DataType>;

  explicit SplCacheMemPool(kiv::sys::Mutex &mutex_rt) : _mutex_rt(mutex_rt) {}
  virtual ~SplCacheMemPool() = default;
  SplCacheMemPool(const SplCacheMemPool &) = delete;
  SplCacheMemPool &operator=(const SplCacheMemPool &) = delete;

  // A new zone of nbr_floats cut into cells (type invalid); the old table is
  // kept whole on failure (Err_EXCEPTION).
  int add_memory(std::int64_t nbr_floats, std::int32_t cell_size, std::int32_t &first_index,
                 std::int32_t &nbr_added);
  void clear();
  int rebuild_cell_list(std::int32_t cell_size, std::int32_t &nbr_cells);
  // Only under the real-time mutex (or by the thread that changes the table).
  SplCacheCellTable &use_cell_list() { return _cell_list; }
  const SplCacheCellTable &use_cell_list() const { return _cell_list; }
  static int add_cells(SplCacheCellTable &cell_list, Zone &zone, std::int32_t cell_size, std::int32_t &nbr_added);

private:
  kiv::sys::Mutex &_mutex_rt;
  std::list<Zone> _zone_list;
  SplCacheCellTable _cell_list;
};

} // namespace kiv::mesk
