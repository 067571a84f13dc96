#include "kiv/util/BinaryStreamOutputBase.h"

#include "kiv/odbg/Log.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace kiv::util {

namespace {

void store_be(std::uint8_t *p, std::uint64_t v, int k) {
  for (int i = k - 1; i >= 0; --i) {
    p[i] = static_cast<std::uint8_t>(v);
    v >>= 8;
  }
}

std::uint64_t pointer_bits(const void *p) {
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
}

} // namespace

std::uint8_t *BinaryStreamOutputBase::resize_max_of(std::uint32_t pos, std::uint64_t n) {
  if (std::uint64_t{pos} + n > std::numeric_limits<std::uint32_t>::max()) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "BinaryStreamOutputBase::overwrite(): Position out of range.");
    throw std::runtime_error("kiv::util::BinaryStreamOutputBase::overwrite(): Position out of range.");
  }
  return do_resize_max_of(pos, static_cast<std::uint32_t>(n));
}

void BinaryStreamOutputBase::write(std::uint8_t val) {
  store_be(do_resize_of(1), val, 1);
}

void BinaryStreamOutputBase::write(std::int8_t val) {
  write(static_cast<std::uint8_t>(val));
}

void BinaryStreamOutputBase::write(std::uint16_t val) {
  store_be(do_resize_of(2), val, 2);
}

void BinaryStreamOutputBase::write(std::int16_t val) {
  write(static_cast<std::uint16_t>(val));
}

void BinaryStreamOutputBase::write(std::uint32_t val) {
  store_be(do_resize_of(4), val, 4);
}

void BinaryStreamOutputBase::write(std::int32_t val) {
  write(static_cast<std::uint32_t>(val));
}

// Both halves in one resize, so that a value that does not fit leaves the
// content as it was.
void BinaryStreamOutputBase::write(std::uint64_t val) {
  store_be(do_resize_of(8), val, 8);
}

void BinaryStreamOutputBase::write(std::int64_t val) {
  write(static_cast<std::uint64_t>(val));
}

void BinaryStreamOutputBase::write(float val) {
  write(std::bit_cast<std::uint32_t>(val));
}

void BinaryStreamOutputBase::write(double val) {
  write(std::bit_cast<std::uint64_t>(val));
}

void BinaryStreamOutputBase::write(bool val) {
  write(static_cast<std::uint8_t>(val ? 1 : 0));
}

void BinaryStreamOutputBase::write(void *val) {
  write(pointer_bits(val));
}

void BinaryStreamOutputBase::write(const void *val) {
  write(pointer_bits(val));
}

void BinaryStreamOutputBase::write(const std::string &val) {
  const auto n = static_cast<std::uint32_t>(val.size());
  write(n);
  do_resize_write_bytes(reinterpret_cast<const std::uint8_t *>(val.data()), n);
}

void BinaryStreamOutputBase::write(const std::uint8_t *data_ptr, std::uint32_t len) {
  do_resize_write_bytes(data_ptr, len);
}

void BinaryStreamOutputBase::write_front(const std::uint8_t *data_ptr, std::uint32_t len) {
  do_write_front_bytes(data_ptr, len);
}

void BinaryStreamOutputBase::overwrite(std::uint8_t val, std::uint32_t pos) {
  store_be(resize_max_of(pos, 1), val, 1);
}

void BinaryStreamOutputBase::overwrite(std::int8_t val, std::uint32_t pos) {
  overwrite(static_cast<std::uint8_t>(val), pos);
}

void BinaryStreamOutputBase::overwrite(std::uint16_t val, std::uint32_t pos) {
  store_be(resize_max_of(pos, 2), val, 2);
}

void BinaryStreamOutputBase::overwrite(std::int16_t val, std::uint32_t pos) {
  overwrite(static_cast<std::uint16_t>(val), pos);
}

void BinaryStreamOutputBase::overwrite(std::uint32_t val, std::uint32_t pos) {
  store_be(resize_max_of(pos, 4), val, 4);
}

void BinaryStreamOutputBase::overwrite(std::int32_t val, std::uint32_t pos) {
  overwrite(static_cast<std::uint32_t>(val), pos);
}

void BinaryStreamOutputBase::overwrite(std::uint64_t val, std::uint32_t pos) {
  store_be(resize_max_of(pos, 8), val, 8);
}

void BinaryStreamOutputBase::overwrite(std::int64_t val, std::uint32_t pos) {
  overwrite(static_cast<std::uint64_t>(val), pos);
}

void BinaryStreamOutputBase::overwrite(float val, std::uint32_t pos) {
  overwrite(std::bit_cast<std::uint32_t>(val), pos);
}

void BinaryStreamOutputBase::overwrite(double val, std::uint32_t pos) {
  overwrite(std::bit_cast<std::uint64_t>(val), pos);
}

void BinaryStreamOutputBase::overwrite(bool val, std::uint32_t pos) {
  overwrite(static_cast<std::uint8_t>(val ? 1 : 0), pos);
}

void BinaryStreamOutputBase::overwrite(void *val, std::uint32_t pos) {
  overwrite(pointer_bits(val), pos);
}

void BinaryStreamOutputBase::overwrite(const void *val, std::uint32_t pos) {
  overwrite(pointer_bits(val), pos);
}

void BinaryStreamOutputBase::overwrite(const std::string &val, std::uint32_t pos) {
  const auto n = static_cast<std::uint32_t>(val.size());
  std::uint8_t *p = resize_max_of(pos, std::uint64_t{4} + n);
  store_be(p, n, 4);
  if (n > 0) {
    std::memcpy(p + 4, val.data(), n);
  }
}

void BinaryStreamOutputBase::overwrite(const std::uint8_t *data_ptr, std::uint32_t len, std::uint32_t pos) {
  std::uint8_t *p = resize_max_of(pos, len);
  if (len > 0) {
    std::memmove(p, data_ptr, len); // the source may be this stream's own bytes
  }
}

} // namespace kiv::util
