#include "kiv/txt/out/PrintNa.h"

#include <limits>

namespace kiv::txt::out {

namespace {

constexpr std::int32_t LEN_LIMIT = std::numeric_limits<std::int32_t>::max();

} // namespace

// A negative maximum would put the terminating zero before the buffer, and a
// null buffer has no room at all: both hold nothing.
PrintNa::PrintNa(char *buf, long max_len)
    : _buf(buf),
      _max_len((buf == nullptr || max_len < 0) ? 0 : (max_len > LEN_LIMIT ? LEN_LIMIT : static_cast<std::int32_t>(max_len))) {}

void PrintNa::do_print_char(char c) {
  if (_len < _max_len) {
    _buf[_len] = c;
  }
  // Saturates rather than wrapping on absurdly long output.
  if (_len < LEN_LIMIT) {
    ++_len;
  }
}

void PrintNa::do_print_end() {
  if (_buf != nullptr) {
    _buf[(_len < _max_len) ? _len : _max_len] = '\0';
  }
}

void PrintNa::do_reset() {
  _len = 0;
  if (_buf != nullptr) {
    _buf[0] = '\0';
  }
}

} // namespace kiv::txt::out
