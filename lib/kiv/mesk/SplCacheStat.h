#pragma once

#include <cstdint>

namespace kiv::mesk {

// Cell counts of the sample cache by type (normal, locked, recording) and status.
class SplCacheStat {
public:
  virtual ~SplCacheStat() = default;

  void clear() {
    for (auto &row : _cell_arr) {
      for (auto &n : row) {
        n = 0;
      }
    }
    for (auto &n : _read_arr) {
      n = 0;
    }
  }

  std::int32_t _cell_arr[3][4] = {};
  // Cells whose read flag is set, by type (recording cells not counted).
  std::int32_t _read_arr[3] = {};
};

} // namespace kiv::mesk
