#include "kiv/util/BinaryStreamInput.h"

#include "kiv/odbg/Log.h"
#include "kiv/util/Err.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace kiv::util {

BinaryStreamInput::BinaryStreamInput(const std::uint8_t *data_ptr, std::uint32_t data_size)
    : _data_ptr(data_ptr), _data_size(data_ptr == nullptr ? 0 : data_size) {}

BinaryStreamInput::BinaryStreamInput(const std::vector<std::uint8_t> &data) {
  if (!data.empty()) {
    _data_ptr = data.data();
    // A range longer than a position can count is read as far as it can.
    _data_size = data.size() > std::numeric_limits<std::uint32_t>::max()
                     ? std::numeric_limits<std::uint32_t>::max()
                     : static_cast<std::uint32_t>(data.size());
  }
}

BinaryStreamInput::BinaryStreamInput(const BinaryStreamInput &other)
    : _data_ptr(other._data_ptr), _data_size(other._data_size) {}

BinaryStreamInput &BinaryStreamInput::operator=(const BinaryStreamInput &other) {
  _data_ptr = other._data_ptr;
  _data_size = other._data_size;
  _pos = 0;
  return *this;
}

int BinaryStreamInput::fail(const char *err_msg) {
  if (err_msg != nullptr) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "%1%", err_msg);
  }
  return Err_EOS;
}

int BinaryStreamInput::seek_beg(std::uint32_t pos, const char *err_msg) {
  if (pos > _data_size) {
    _pos = _data_size;
    return fail(err_msg);
  }
  _pos = pos;
  return 0;
}

int BinaryStreamInput::seek_end(std::uint32_t offset_from_end, const char *err_msg) {
  if (offset_from_end > _data_size) {
    _pos = 0;
    return fail(err_msg);
  }
  _pos = _data_size - offset_from_end;
  return 0;
}

int BinaryStreamInput::advance(std::int32_t delta, const char *err_msg) {
  // In 64 bits so that neither the sum nor the negation of INT32_MIN overflows.
  const std::int64_t target = std::int64_t{_pos} + delta;
  if (target > std::int64_t{_data_size}) {
    _pos = _data_size;
    return fail(err_msg);
  }
  if (target < 0) {
    _pos = 0;
    return fail(err_msg);
  }
  _pos = static_cast<std::uint32_t>(target);
  return 0;
}

int BinaryStreamInput::read_be(std::uint32_t &val, std::uint32_t k, const char *err_msg) {
  if (k > size()) {
    return fail(err_msg);
  }
  std::uint32_t v = 0;
  for (std::uint32_t i = 0; i < k; ++i) {
    v = v << 8 | _data_ptr[_pos + i];
  }
  val = v;
  _pos += k;
  return 0;
}

int BinaryStreamInput::read_count(std::uint32_t &count, const char *err_msg) {
  std::uint32_t n = 0;
  if (const int r = read_be(n, 4, err_msg); r != 0) {
    return r;
  }
  if (n > size()) {
    return fail(err_msg);
  }
  count = n;
  return 0;
}

int BinaryStreamInput::read(std::uint8_t &val, const char *err_msg) {
  std::uint32_t v = 0;
  const int r = read_be(v, 1, err_msg);
  if (r == 0) {
    val = static_cast<std::uint8_t>(v);
  }
  return r;
}

int BinaryStreamInput::read(std::int8_t &val, const char *err_msg) {
  std::uint32_t v = 0;
  const int r = read_be(v, 1, err_msg);
  if (r == 0) {
    val = static_cast<std::int8_t>(v);
  }
  return r;
}

int BinaryStreamInput::read(std::uint16_t &val, const char *err_msg) {
  std::uint32_t v = 0;
  const int r = read_be(v, 2, err_msg);
  if (r == 0) {
    val = static_cast<std::uint16_t>(v);
  }
  return r;
}

int BinaryStreamInput::read(std::int16_t &val, const char *err_msg) {
  std::uint32_t v = 0;
  const int r = read_be(v, 2, err_msg);
  if (r == 0) {
    val = static_cast<std::int16_t>(v);
  }
  return r;
}

int BinaryStreamInput::read(std::uint32_t &val, const char *err_msg) {
  return read_be(val, 4, err_msg);
}

int BinaryStreamInput::read(std::int32_t &val, const char *err_msg) {
  std::uint32_t v = 0;
  const int r = read_be(v, 4, err_msg);
  if (r == 0) {
    val = static_cast<std::int32_t>(v);
  }
  return r;
}

int BinaryStreamInput::read(std::uint64_t &val, const char *err_msg) {
  std::uint32_t hi = 0;
  std::uint32_t lo = 0;
  if (const int r = read_be(hi, 4, err_msg); r != 0) {
    return r;
  }
  if (const int r = read_be(lo, 4, err_msg); r != 0) {
    return r;
  }
  val = std::uint64_t{hi} << 32 | lo;
  return 0;
}

int BinaryStreamInput::read(std::int64_t &val, const char *err_msg) {
  std::uint64_t v = 0;
  const int r = read(v, err_msg);
  if (r == 0) {
    val = static_cast<std::int64_t>(v);
  }
  return r;
}

int BinaryStreamInput::read(float &val, const char *err_msg) {
  std::uint32_t v = 0;
  const int r = read_be(v, 4, err_msg);
  if (r == 0) {
    val = std::bit_cast<float>(v);
  }
  return r;
}

int BinaryStreamInput::read(double &val, const char *err_msg) {
  std::uint64_t v = 0;
  const int r = read(v, err_msg);
  if (r == 0) {
    val = std::bit_cast<double>(v);
  }
  return r;
}

int BinaryStreamInput::read(bool &val, const char *err_msg) {
  std::uint32_t v = 0;
  const int r = read_be(v, 1, err_msg);
  if (r == 0) {
    val = v != 0;
  }
  return r;
}

int BinaryStreamInput::read(void *&val, const char *err_msg) {
  std::uint64_t v = 0;
  const int r = read(v, err_msg);
  if (r == 0) {
    val = reinterpret_cast<void *>(static_cast<std::uintptr_t>(v));
  }
  return r;
}

int BinaryStreamInput::read(const void *&val, const char *err_msg) {
  void *p = nullptr;
  const int r = read(p, err_msg);
  if (r == 0) {
    val = p;
  }
  return r;
}

int BinaryStreamInput::read(std::string &val, const char *err_msg) {
  std::uint32_t count = 0;
  if (const int r = read_be(count, 4, err_msg); r != 0) {
    return r;
  }
  if (count > size()) {
    return fail(err_msg);
  }
  val.assign(reinterpret_cast<const char *>(_data_ptr + _pos), count);
  _pos += count;
  return 0;
}

int BinaryStreamInput::read(const std::uint8_t *&ptr, std::uint32_t len, const char *err_msg) {
  if (len > size()) {
    ptr = nullptr;
    return fail(err_msg);
  }
  ptr = data();
  _pos += len;
  return 0;
}

} // namespace kiv::util
