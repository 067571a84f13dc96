#include "kiv/util/BinaryStreamOutput.h"

#include <algorithm>

namespace kiv::util {

BinaryStreamOutput::BinaryStreamOutput(std::vector<std::uint8_t> &data) : _data(data) {}

const std::uint8_t *BinaryStreamOutput::do_data() const {
  return _data.empty() ? nullptr : _data.data();
}

std::uint32_t BinaryStreamOutput::do_size() const {
  return static_cast<std::uint32_t>(_data.size());
}

bool BinaryStreamOutput::do_empty() const {
  return _data.empty();
}

void BinaryStreamOutput::do_clear() {
  _data.clear();
}

std::uint8_t *BinaryStreamOutput::do_resize_of(std::uint32_t n) {
  const std::size_t old_size = _data.size();
  _data.resize(old_size + n);
  return _data.data() + old_size;
}

std::uint8_t *BinaryStreamOutput::do_resize_max_of(std::uint32_t pos, std::uint32_t n) {
  _data.resize(std::max(_data.size(), std::size_t{pos} + n));
  return _data.data() + pos;
}

void BinaryStreamOutput::do_resize_write_bytes(const std::uint8_t *data_ptr, std::uint32_t n) {
  if (n > 0) {
    _data.insert(_data.end(), data_ptr, data_ptr + n);
  }
}

void BinaryStreamOutput::do_write_front_bytes(const std::uint8_t *data_ptr, std::uint32_t n) {
  if (n > 0) {
    _data.insert(_data.begin(), data_ptr, data_ptr + n);
  }
}

} // namespace kiv::util
