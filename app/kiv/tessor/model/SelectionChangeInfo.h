#pragma once

// The value of a selection edit in progress (selection signal 2). Layout:
//
// | field          | wire                                              |
// |----------------|---------------------------------------------------|
// | change type    | int32, big-endian (-1: empty)                     |
// | value type tag | 4 bytes, host order                               |
// | value          | uint32 count, the value's bytes in host order     |
// | release tag    | 4 bytes, host order                               |
//
// The tags are small numbers naming the value's type (DataType), never
// addresses; a received tag is carried as data and never acted on. The
// value's type follows from the change type (get_data_size): double,
// int64, int32, bool or the 40-byte velocity ramp.

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace kiv::util {
class BinaryStreamInput;
class BinaryStreamOutputBase;
} // namespace kiv::util

namespace kiv::tessor::model {

class SelectionChangeInfo {
public:
  enum DataType : std::uint32_t {
    DataType_NONE = 0,
    DataType_DOUBLE = 1,
    DataType_BOOL = 2,
    DataType_INT64 = 3,
    DataType_INT32 = 4,
    DataType_VELOCITY_RAMP = 5, // the selection's 40-byte ramp record
  };

  SelectionChangeInfo() = default;
  SelectionChangeInfo(const SelectionChangeInfo &) = default;
  SelectionChangeInfo &operator=(const SelectionChangeInfo &) = default;
  virtual ~SelectionChangeInfo() { destroy_data(); }

  int get_change_type() const { return _type; }
  // Releases what it held, then holds value for the change type.
  template <class T> void set(int change_type, const T &value) {
    static_assert(std::is_trivially_copyable_v<T>);
    destroy_data();
    _type = change_type;
    _data_type_tag = data_type_of<T>();
    _data.resize(sizeof(T));
    std::memcpy(_data.data(), &value, sizeof(T));
    _release_tag = data_type_of<T>();
  }
  // The value's bytes seen as a T; a zero T when they are not sizeof(T).
  template <class T> T use_data() const {
    static_assert(std::is_trivially_copyable_v<T>);
    T value{};
    if (_data.size() == sizeof(T)) {
      std::memcpy(&value, _data.data(), sizeof(T));
    }
    return value;
  }
  const std::vector<std::uint8_t> &use_bytes() const { return _data; }
  // Every value type is plain bytes: releasing one clears the release tag.
  void destroy_data();

  void write(kiv::util::BinaryStreamOutputBase &stream) const;
  // 0 whatever happens. A value whose byte count does not fit its change
  // type leaves the record empty (change type -1).
  int read(kiv::util::BinaryStreamInput &stream);
  // The same; the first failure's code (Err_EOS) for a record cut short.
  int read_checked(kiv::util::BinaryStreamInput &stream);

  // The bytes the value of a change type takes; 0 for no known type.
  static std::uint32_t get_data_size(int change_type);

private:
  template <class T> static constexpr DataType data_type_of() {
    if constexpr (std::is_same_v<T, double>) {
      return DataType_DOUBLE;
    } else if constexpr (std::is_same_v<T, bool>) {
      return DataType_BOOL;
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
      return DataType_INT64;
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
      return DataType_INT32;
    } else {
      static_assert(sizeof(T) == 40, "a selection change holds a double, bool, int64, int32 or velocity ramp");
      return DataType_VELOCITY_RAMP;
    }
  }
  void clear();

  std::int32_t _type = -1;
  std::uint32_t _data_type_tag = DataType_NONE;
  std::vector<std::uint8_t> _data;
  std::uint32_t _release_tag = DataType_NONE;
};

} // namespace kiv::tessor::model
