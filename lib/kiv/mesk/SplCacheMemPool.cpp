#include "kiv/mesk/SplCacheMemPool.h"

#include "kiv/mesk/Err.h"
#include "kiv/odbg/Log.h"
#include "kiv/sys/Mutex.h"

#include <mutex>

namespace kiv::mesk {

int SplCacheMemPool::add_memory(std::int64_t nbr_floats, std::int32_t cell_size, std::int32_t &first_index,
                                std::int32_t &nbr_added) {
  first_index = std::int32_t(_cell_list.size());
  nbr_added = 0;
  bool zone_added = false;
  try {
    SplCacheCellTable table(_cell_list);
    if (nbr_floats < 0) {
      throw std::length_error("negative amount");
    }
    _zone_list.emplace_back(std::size_t(nbr_floats), 0.0f);
    zone_added = true;
    std::int32_t added = 0;
    const int ret = add_cells(table, _zone_list.back(), cell_size, added);
    if (ret != 0) {
      _zone_list.pop_back();
      return ret;
    }
    {
      std::lock_guard<kiv::sys::Mutex> lock(_mutex_rt);
      _cell_list.swap(table);
    }
    nbr_added = added;
  } catch (...) {
    if (zone_added) {
      _zone_list.pop_back();
    }
    KIV_LOG_ERR("add_memory(): Exception.");
    return Err_EXCEPTION;
  }
  return 0;
}

void SplCacheMemPool::clear() {
  std::list<Zone> zones;
  SplCacheCellTable table;
  std::lock_guard<kiv::sys::Mutex> lock(_mutex_rt);
  _zone_list.swap(zones);
  _cell_list.swap(table);
}

int SplCacheMemPool::rebuild_cell_list(std::int32_t cell_size, std::int32_t &nbr_cells) {
  nbr_cells = 0;
  try {
    SplCacheCellTable table;
    for (Zone &zone : _zone_list) {
      std::int32_t added = 0;
      const int ret = add_cells(table, zone, cell_size, added);
      if (ret != 0) {
        return ret;
      }
      nbr_cells += added;
    }
    std::lock_guard<kiv::sys::Mutex> lock(_mutex_rt);
    _cell_list.swap(table);
  } catch (...) {
    KIV_LOG_ERR("rebuild_cell_list(): Exception.");
    return Err_EXCEPTION;
  }
  return 0;
}

int SplCacheMemPool::add_cells(SplCacheCellTable &cell_list, Zone &zone, std::int32_t cell_size,
                               std::int32_t &nbr_added) {
  nbr_added = 0;
  try {
    if (cell_size <= 0) {
      return 0;
    }
    const std::size_t nbr = zone.size() / std::size_t(cell_size);
    cell_list.reserve(cell_list.size() + nbr);
    for (std::size_t i = 0; i < nbr; ++i) {
      cell_list.emplace_back(new SplCacheCell(zone.data() + i * std::size_t(cell_size), cell_size));
      ++nbr_added;
    }
  } catch (...) {
    KIV_LOG_ERR("add_cells(): Exception.");
    return Err_EXCEPTION;
  }
  return 0;
}

} // namespace kiv::mesk
