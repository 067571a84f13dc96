#pragma once

#include <cstdint>
#include <vector>

namespace kiv::mesk {

// The non-sample parts of a file (headers, trailing chunks) with their byte
// offsets, so that a copy with the same layout can be made. Parts keep the
// order in which they were added.
class SplFileExtData {
public:
  class DataPart {
  public:
    std::int64_t _pos = 0; // byte offset in the file
    std::vector<std::uint8_t> _data_arr;
  };

  SplFileExtData() = default;
  SplFileExtData(const SplFileExtData &) = default;
  SplFileExtData &operator=(const SplFileExtData &) = default;
  virtual ~SplFileExtData() = default;

  // No parts, file length 0.
  void clear();
  // Length of the whole file in bytes.
  void set_file_length(std::int64_t len) { _file_length = len; }
  std::int64_t get_file_length() const { return _file_length; }

  // Appends a copy of len bytes found at pos. 0 or Err_EXCEPTION.
  int add_part(const std::uint8_t *data_ptr, std::int64_t pos, long len);
  int get_nbr_parts() const { return static_cast<int>(_part_list.size()); }
  std::int64_t get_part_pos(int index) const;
  long get_part_len(int index) const;
  const std::uint8_t *use_part_data(int index) const;

  // The larger of the file length and the end of the farthest part.
  std::int64_t get_max_extent() const;

private:
  std::vector<DataPart> _part_list;
  std::int64_t _file_length = 0;
};

} // namespace kiv::mesk
