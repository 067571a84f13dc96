#include "kiv/util/BinaryStreamOutputNa.h"

#include "kiv/odbg/Log.h"

#include <cstring>
#include <stdexcept>

namespace kiv::util {

namespace {

// op is the operation's name followed by "(): buffer overflow.".
[[noreturn]] void overflow(const char *op) {
  KIV_LOG(kiv::odbg::Debugger::Level_PANIC, "%1%", op);
  throw std::runtime_error(std::string("kiv::util::BinaryStreamOutputNa::") + op);
}

} // namespace

BinaryStreamOutputNa::BinaryStreamOutputNa(std::uint8_t *buf_ptr, std::uint32_t buf_size)
    : _buf_ptr(buf_ptr), _buf_size(buf_ptr == nullptr ? 0 : buf_size) {}

const std::uint8_t *BinaryStreamOutputNa::do_data() const {
  return _cur_size == 0 ? nullptr : _buf_ptr;
}

std::uint32_t BinaryStreamOutputNa::do_size() const {
  return _cur_size;
}

bool BinaryStreamOutputNa::do_empty() const {
  return _cur_size == 0;
}

void BinaryStreamOutputNa::do_clear() {
  _cur_size = 0;
}

std::uint8_t *BinaryStreamOutputNa::do_resize_of(std::uint32_t n) {
  if (!fits(std::uint64_t{_cur_size} + n)) {
    overflow("do_resize_of(): buffer overflow.");
  }
  std::uint8_t *p = _buf_ptr + _cur_size;
  _cur_size += n;
  return p;
}

std::uint8_t *BinaryStreamOutputNa::do_resize_max_of(std::uint32_t pos, std::uint32_t n) {
  const std::uint64_t end = std::uint64_t{pos} + n;
  if (!fits(end)) {
    overflow("do_resize_max_of(): buffer overflow.");
  }
  if (end > _cur_size) {
    // A gap before pos reads as zeros, as it does in a growing vector.
    if (pos > _cur_size) {
      std::memset(_buf_ptr + _cur_size, 0, pos - _cur_size);
    }
    _cur_size = static_cast<std::uint32_t>(end);
  }
  return _buf_ptr + pos;
}

void BinaryStreamOutputNa::do_resize_write_bytes(const std::uint8_t *data_ptr, std::uint32_t n) {
  if (!fits(std::uint64_t{_cur_size} + n)) {
    overflow("do_resize_write_bytes(): buffer overflow.");
  }
  if (n > 0) {
    std::memmove(_buf_ptr + _cur_size, data_ptr, n);
    _cur_size += n;
  }
}

void BinaryStreamOutputNa::do_write_front_bytes(const std::uint8_t *data_ptr, std::uint32_t n) {
  if (!fits(std::uint64_t{_cur_size} + n)) {
    overflow("do_write_front_bytes(): buffer overflow.");
  }
  if (n > 0) {
    std::memmove(_buf_ptr + n, _buf_ptr, _cur_size);
    std::memcpy(_buf_ptr, data_ptr, n);
    _cur_size += n;
  }
}

} // namespace kiv::util
