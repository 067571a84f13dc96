#include "kiv/tessor/model/SelectionChangeInfo.h"

#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"

#include <array>

namespace kiv::tessor::model {

namespace {

void write_tag(kiv::util::BinaryStreamOutputBase &stream, std::uint32_t tag) {
  std::array<std::uint8_t, 4> bytes{};
  std::memcpy(bytes.data(), &tag, bytes.size());
  stream.write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

int read_tag(kiv::util::BinaryStreamInput &stream, std::uint32_t &tag) {
  const std::uint8_t *ptr = nullptr;
  const int ret = stream.read(ptr, 4);
  if (ret == 0) {
    std::memcpy(&tag, ptr, 4);
  }
  return ret;
}

// Value sizes by change type: the pattern-instance drags (0 to 14) and the
// event drags carry a double, except note index, tape track and hit track
// (int64), the velocity ramp (40 bytes), the velocity reset (int32) and the
// copy mode (bool).
constexpr std::array<std::uint8_t, 27> DATA_SIZES = {
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, // 0-14
    8, 8, 8, 8, 8,                               // 15 move, 16 note index, 17 value, 18 tape, 19 hit
    8, 8, 8, 40, 4, 8, 1,                        // 20-22 durations, velocity; 23 ramp, 24 reset, 25, 26 copy
};

} // namespace

std::uint32_t SelectionChangeInfo::get_data_size(int change_type) {
  if (change_type < 0 || static_cast<std::size_t>(change_type) >= DATA_SIZES.size()) {
    return 0;
  }
  return DATA_SIZES[static_cast<std::size_t>(change_type)];
}

void SelectionChangeInfo::destroy_data() {
  if (_type >= 0) {
    _release_tag = DataType_NONE;
  }
}

void SelectionChangeInfo::clear() {
  _type = -1;
  _data_type_tag = DataType_NONE;
  _data.clear();
  _release_tag = DataType_NONE;
}

void SelectionChangeInfo::write(kiv::util::BinaryStreamOutputBase &stream) const {
  stream.write(_type);
  write_tag(stream, _data_type_tag);
  stream.write(static_cast<std::uint32_t>(_data.size()));
  if (!_data.empty()) {
    stream.write(_data.data(), static_cast<std::uint32_t>(_data.size()));
  }
  write_tag(stream, _release_tag);
}

int SelectionChangeInfo::read_checked(kiv::util::BinaryStreamInput &stream) {
  std::int32_t type = -1;
  std::uint32_t data_type_tag = 0;
  std::uint32_t count = 0;
  const std::uint8_t *ptr = nullptr;
  std::uint32_t release_tag = 0;
  int ret = stream.read(type);
  ret = ret != 0 ? ret : read_tag(stream, data_type_tag);
  ret = ret != 0 ? ret : stream.read(count);
  ret = ret != 0 ? ret : stream.read(ptr, count);
  ret = ret != 0 ? ret : read_tag(stream, release_tag);
  if (ret != 0) {
    return ret;
  }
  destroy_data();
  if (count != get_data_size(type)) {
    clear();
    return 0;
  }
  _type = type;
  // Kept as they came; nothing ever runs or trusts them.
  _data_type_tag = data_type_tag;
  _data.assign(ptr, ptr + count);
  _release_tag = release_tag;
  return 0;
}

int SelectionChangeInfo::read(kiv::util::BinaryStreamInput &stream) {
  static_cast<void>(read_checked(stream));
  return 0;
}

} // namespace kiv::tessor::model
