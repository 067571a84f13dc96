#include "kiv/mesk/SplFileExtData.h"

#include "kiv/mesk/Err.h"
#include "kiv/odbg/Log.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace kiv::mesk {

void SplFileExtData::clear() {
  _part_list.clear();
  _file_length = 0;
}

int SplFileExtData::add_part(const std::uint8_t *data_ptr, std::int64_t pos, long len) {
  try {
    DataPart part;
    part._pos = pos;
    if (len > 0) {
      part._data_arr.assign(data_ptr, data_ptr + len);
    }
    _part_list.push_back(std::move(part));
  } catch (const std::exception &) {
    KIV_LOG_ERR("add_part(): exception.");
    return Err_EXCEPTION;
  }
  return 0;
}

std::int64_t SplFileExtData::get_part_pos(int index) const { return _part_list[std::size_t(index)]._pos; }

long SplFileExtData::get_part_len(int index) const {
  return static_cast<long>(_part_list[std::size_t(index)]._data_arr.size());
}

const std::uint8_t *SplFileExtData::use_part_data(int index) const {
  return _part_list[std::size_t(index)]._data_arr.data();
}

std::int64_t SplFileExtData::get_max_extent() const {
  std::int64_t extent = _file_length;
  for (const DataPart &part : _part_list) {
    extent = std::max(extent, part._pos + static_cast<std::int64_t>(part._data_arr.size()));
  }
  return extent;
}

} // namespace kiv::mesk
