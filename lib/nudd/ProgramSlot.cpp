#include "nudd/ProgramSlot.h"

#include "basic/ByteOrder.h"
#include "basic/Fnc.h"
#include "nudd/NormalizedParamInterface.h"

#include <algorithm>
#include <cstring>

namespace nudd {

namespace {

constexpr long MAX_NBR_PARAM = 32767;

} // namespace

ProgramSlot::ProgramSlot() { basic::strncpy_0(_name.data(), "Default", NAME_LEN); }

ProgramSlot::ProgramSlot(const ProgramSlot &other)
    : _param_arr(other._param_arr), _extra_arr(other._extra_arr), _name(other._name), _flags(other._flags) {}

ProgramSlot::ProgramSlot(ProgramSlot &&other) noexcept
    : _param_arr(std::move(other._param_arr)), _extra_arr(std::move(other._extra_arr)), _name(other._name),
      _flags(other._flags) {}

ProgramSlot &ProgramSlot::operator=(const ProgramSlot &other) {
  if (this != &other) {
    // Same shape: the vectors keep their storage, nothing is allocated.
    _param_arr.assign(other._param_arr.begin(), other._param_arr.end());
    _extra_arr.assign(other._extra_arr.begin(), other._extra_arr.end());
    _name = other._name;
  }
  return *this;
}

ProgramSlot &ProgramSlot::operator=(ProgramSlot &&other) noexcept {
  if (this != &other) {
    _param_arr = std::move(other._param_arr);
    _extra_arr = std::move(other._extra_arr);
    _name = other._name;
  }
  return *this;
}

void ProgramSlot::set_name(const char *name) { basic::strncpy_0(_name.data(), name != nullptr ? name : "", NAME_LEN); }

void ProgramSlot::set_nbr_param(long n) { _param_arr.resize(static_cast<size_t>(std::max(n, 0L)), 0.0f); }

void ProgramSlot::reserve_nbr_param(long n) { _param_arr.reserve(static_cast<size_t>(std::max(n, 0L))); }

void ProgramSlot::set_extra_byte_size(long m) { _extra_arr.resize(static_cast<size_t>(std::max(m, 0L)), 0); }

void ProgramSlot::reserve_extra_byte_size(long m) { _extra_arr.reserve(static_cast<size_t>(std::max(m, 0L))); }

std::int32_t ProgramSlot::get_object_size_from_param(long n, long m) {
  if (n < 0 || n > MAX_NBR_PARAM || m < 0) {
    return -1;
  }
  const std::int64_t size = HEADER_SIZE + NAME_LEN + 4 * std::int64_t(n) + std::int64_t(m);
  return size > INT32_MAX ? -1 : static_cast<std::int32_t>(size);
}

std::int32_t ProgramSlot::do_get_object_size() const {
  return get_object_size_from_param(get_nbr_param(), get_extra_byte_size());
}

int ProgramSlot::do_write_to_memory(std::uint8_t *ptr) const {
  if (get_object_size() < 0) {
    return Err_BAD_RECORD;
  }
  const auto n = static_cast<std::int16_t>(_param_arr.size());
  const auto m = static_cast<std::int32_t>(_extra_arr.size());
  basic::write_be_i32(ptr, _flags);
  basic::write_be_i16(ptr + 4, NAME_LEN);
  basic::write_be_i16(ptr + 6, n);
  basic::write_be_i32(ptr + 8, m);
  std::uint8_t *const name_ptr = ptr + HEADER_SIZE;
  std::memset(name_ptr, 0, NAME_LEN);
  std::memcpy(name_ptr, _name.data(), strnlen(_name.data(), NAME_LEN - 1));
  std::uint8_t *p = name_ptr + NAME_LEN;
  for (const float v : _param_arr) {
    basic::write_be_f32(p, v);
    p += 4;
  }
  if (m > 0) {
    std::memcpy(p, _extra_arr.data(), static_cast<size_t>(m));
  }
  return 0;
}

int ProgramSlot::do_read_from_memory(const std::uint8_t *ptr, std::int64_t len) {
  if (ptr == nullptr || len < HEADER_SIZE) {
    return Err_BAD_RECORD;
  }
  const std::int32_t flags = basic::read_be_i32(ptr);
  const std::int16_t h = basic::read_be_i16(ptr + 4);
  const std::int16_t n = basic::read_be_i16(ptr + 6);
  const std::int32_t m = basic::read_be_i32(ptr + 8);
  if (h < 0 || n < 0 || m < 0) {
    return Err_BAD_RECORD;
  }
  const std::int64_t param_pos = HEADER_SIZE + std::int64_t(h);
  const std::int64_t extra_pos = param_pos + 4 * std::int64_t(n);
  if (extra_pos + m > len) {
    return Err_BAD_RECORD;
  }

  std::vector<float> param_arr(static_cast<size_t>(n));
  for (std::int64_t i = 0; i < n; ++i) {
    float v = basic::read_be_f32(ptr + param_pos + 4 * i);
    if (!NormalizedParamInterface::sanitize_norm_val(v)) {
      return Err_BAD_RECORD;
    }
    param_arr[static_cast<size_t>(i)] = v;
  }
  basic::Array<char, NAME_LEN> name;
  const auto name_len =
      static_cast<size_t>(strnlen(reinterpret_cast<const char *>(ptr + HEADER_SIZE), std::min<size_t>(h, NAME_LEN - 1)));
  std::memcpy(name.data(), ptr + HEADER_SIZE, name_len);
  name[static_cast<long>(name_len)] = '\0';

  // Same shape: assign keeps the storage.
  _param_arr.assign(param_arr.begin(), param_arr.end());
  _extra_arr.assign(ptr + extra_pos, ptr + extra_pos + m);
  _name = name;
  _flags = flags;
  return 0;
}

} // namespace nudd
