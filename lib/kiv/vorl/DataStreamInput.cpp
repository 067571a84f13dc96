#include "kiv/vorl/DataStreamInput.h"

#include "kiv/vorl/BinaryKey.h"
#include "kiv/vorl/Err.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <vector>

namespace kiv::vorl {

namespace {

// Sizes and offsets in the text are 32-bit.
constexpr std::uint64_t MAX_TEXT_SIZE = 0xFFFFFFFFull;

bool is_digit(std::uint8_t c) { return c >= '0' && c <= '9'; }

int hex_value(std::uint8_t c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

} // namespace

DataStreamInput::~DataStreamInput() { release(); }

void DataStreamInput::release() {
  if (_allocated_flag) {
    delete[] _data_ptr;
  }
  _data_ptr = nullptr;
  _data_size = 0;
  _allocated_flag = false;
  _pos = 0;
}

int DataStreamInput::open(const std::string &path) {
  release();
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return Err_DS_STREAM_OPEN_ERROR;
  }
  file.seekg(0, std::ios::end);
  const std::streamoff end = file.tellg();
  file.seekg(0, std::ios::beg);
  if (end < 0 || !file) {
    return Err_DS_STREAM_SEEK_ERROR;
  }
  if (static_cast<std::uint64_t>(end) > MAX_TEXT_SIZE) {
    return Err_FILE_TOO_LONG;
  }
  const auto size = static_cast<std::uint32_t>(end);
  if (size == 0) {
    return 0;
  }
  auto *buf = new std::uint8_t[size];
  if (!file.read(reinterpret_cast<char *>(buf), static_cast<std::streamsize>(size))) {
    delete[] buf;
    return Err_DS_STREAM_READ_ERROR;
  }
  _data_ptr = buf;
  _data_size = size;
  _allocated_flag = true;
  return 0;
}

int DataStreamInput::assign_no_copy(const void *data_ptr, std::size_t size) {
  release();
  if (static_cast<std::uint64_t>(size) > MAX_TEXT_SIZE) {
    return Err_FILE_TOO_LONG;
  }
  _data_ptr = static_cast<const std::uint8_t *>(data_ptr);
  _data_size = static_cast<std::uint32_t>(size);
  return 0;
}

int DataStreamInput::seek_beg(std::uint32_t off) {
  if (off < _data_size) {
    _pos = off;
    return 0;
  }
  // Stays inside the text, also when the text is empty.
  _pos = _data_size > 0 ? _data_size - 1 : 0;
  return Err_DS_EOF;
}

int DataStreamInput::seek_end(std::uint32_t off) {
  if (off <= _data_size) {
    _pos = _data_size - off;
    return 0;
  }
  _pos = 0;
  return Err_DS_EOF;
}

int DataStreamInput::advance(const char *txt_0) {
  const std::uint64_t len = std::strlen(txt_0);
  if (len >= left()) {
    _pos = _data_size;
    return Err_DS_EOF;
  }
  _pos += static_cast<std::uint32_t>(len);
  return 0;
}

int DataStreamInput::seek(const char *txt_0) {
  const std::size_t len = std::strlen(txt_0);
  for (std::uint64_t p = _pos; p + len <= _data_size; ++p) {
    if (std::memcmp(_data_ptr + p, txt_0, len) == 0) {
      _pos = static_cast<std::uint32_t>(p);
      return 0;
    }
  }
  _pos = _data_size;
  return Err_DS_EOF;
}

int DataStreamInput::rseek(const char *txt_0) {
  const std::size_t len = std::strlen(txt_0);
  if (len <= _pos) {
    for (std::uint64_t p = _pos - len + 1; p-- > 0;) {
      if (std::memcmp(_data_ptr + p, txt_0, len) == 0) {
        _pos = static_cast<std::uint32_t>(p);
        return 0;
      }
    }
  }
  _pos = 0;
  return Err_DS_EOF;
}

int DataStreamInput::find(char c) {
  for (std::uint32_t p = _pos; p < _data_size; ++p) {
    if (_data_ptr[p] == static_cast<std::uint8_t>(c)) {
      _pos = p;
      return 0;
    }
  }
  _pos = _data_size;
  return Err_DS_EOF;
}

int DataStreamInput::find_first_not_of_ws() {
  while (_pos < _data_size && is_ws(_data_ptr[_pos])) {
    ++_pos;
  }
  return _pos < _data_size ? 0 : Err_DS_EOF;
}

int DataStreamInput::find_first_not_of_crlf() {
  while (_pos < _data_size && (_data_ptr[_pos] == '\n' || _data_ptr[_pos] == '\r')) {
    ++_pos;
  }
  return _pos < _data_size ? 0 : Err_DS_EOF;
}

int DataStreamInput::is_equal(bool &equal_flag, const char *txt_0) {
  const std::size_t len = std::strlen(txt_0);
  equal_flag = false;
  if (len > left()) {
    return Err_DS_EOF;
  }
  equal_flag = std::memcmp(_data_ptr + _pos, txt_0, len) == 0;
  if (equal_flag) {
    _pos += static_cast<std::uint32_t>(len);
  }
  return 0;
}

int DataStreamInput::require_keyword(const char *kw_0) {
  const std::size_t len = std::strlen(kw_0);
  for (std::size_t i = 0; i < len; ++i) {
    if (_pos + i >= _data_size) {
      return Err_DS_EOF;
    }
    if (_data_ptr[_pos + i] != static_cast<std::uint8_t>(kw_0[i])) {
      return Err_DS_UNEXPECTED_KEYWORD;
    }
  }
  if (_pos + len >= _data_size) {
    return Err_DS_EOF;
  }
  if (!is_ws(_data_ptr[_pos + len])) {
    return Err_DS_UNEXPECTED_KEYWORD;
  }
  _pos += static_cast<std::uint32_t>(len);
  return 0;
}

int DataStreamInput::require_keyword(const std::string &kw) {
  const std::uint8_t *ptr = nullptr;
  std::uint32_t len = 0;
  const std::uint32_t start = _pos;
  const int rc = read_token(ptr, len);
  if (rc != 0) {
    return rc;
  }
  if (len != kw.size() || std::memcmp(ptr, kw.data(), len) != 0) {
    _pos = start;
    return Err_DS_UNEXPECTED_KEYWORD;
  }
  return 0;
}

int DataStreamInput::require_char(char c) {
  if (left() < 2) {
    return Err_DS_EOF;
  }
  if (_data_ptr[_pos] != static_cast<std::uint8_t>(c)) {
    return Err_DS_UNEXPECTED_TOKEN;
  }
  ++_pos;
  return 0;
}

int DataStreamInput::read_bytes(const std::uint8_t *&ptr, std::uint32_t len) {
  if (len > left()) {
    return Err_DS_EOF;
  }
  ptr = _data_ptr + _pos;
  _pos += len;
  return 0;
}

int DataStreamInput::read_token(const std::uint8_t *&ptr, std::uint32_t &len) {
  if (_pos >= _data_size) {
    return Err_DS_EOF;
  }
  if (is_ws(_data_ptr[_pos])) {
    return Err_DS_UNEXPECTED_TOKEN;
  }
  std::uint32_t p = _pos;
  while (p < _data_size && !is_ws(_data_ptr[p])) {
    ++p;
  }
  if (p >= _data_size) {
    return Err_DS_EOF;
  }
  ptr = _data_ptr + _pos;
  len = p - _pos;
  _pos = p;
  return 0;
}

int DataStreamInput::read(std::string &token) {
  const std::uint8_t *ptr = nullptr;
  std::uint32_t len = 0;
  const int rc = read_token(ptr, len);
  if (rc == 0) {
    token.assign(reinterpret_cast<const char *>(ptr), len);
  }
  return rc;
}

int DataStreamInput::read(std::int64_t &val) {
  if (_pos >= _data_size) {
    return Err_DS_EOF;
  }
  std::uint32_t p = _pos;
  const bool neg_flag = _data_ptr[p] == '-';
  if (!neg_flag && !is_digit(_data_ptr[p])) {
    return Err_DS_UNEXPECTED_TOKEN;
  }
  if (neg_flag) {
    ++p;
  }
  std::uint32_t end = p;
  while (end < _data_size && is_digit(_data_ptr[end])) {
    ++end;
  }
  if (end >= _data_size) {
    return Err_DS_EOF;
  }
  constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
  std::int64_t v = 0;
  for (; p < end; ++p) {
    const int d = _data_ptr[p] - '0';
    // Checked before the step, so the arithmetic itself never overflows.
    if (!neg_flag && v > (max - d) / 10) {
      val = max;
      _pos = end;
      return Err_DS_INTEGER_OVERFLOW;
    }
    if (neg_flag && v < (min + d) / 10) {
      val = min;
      _pos = end;
      return Err_DS_INTEGER_OVERFLOW;
    }
    v = neg_flag ? v * 10 - d : v * 10 + d;
  }
  val = v;
  _pos = end;
  return 0;
}

int DataStreamInput::read(std::uint32_t &val) {
  std::int64_t v = 0;
  const int rc = read(v);
  if (rc != 0) {
    return rc;
  }
  if (v < 0) {
    return Err_DS_INTEGER_UNDERFLOW;
  }
  if (v > static_cast<std::int64_t>(MAX_TEXT_SIZE)) {
    return Err_DS_INTEGER_OVERFLOW;
  }
  val = static_cast<std::uint32_t>(v);
  return 0;
}

int DataStreamInput::read(double &val) {
  if (_pos >= _data_size) {
    return Err_DS_EOF;
  }
  std::uint32_t p = _pos;
  const bool neg_flag = _data_ptr[p] == '-';
  if (!neg_flag && !is_digit(_data_ptr[p])) {
    return Err_DS_UNEXPECTED_TOKEN;
  }
  if (!neg_flag && left() >= 2 && _data_ptr[p] == '0' && _data_ptr[p + 1] == 'x') {
    p += 2;
    std::uint64_t bits = 0;
    std::uint32_t n = 0;
    while (p < _data_size && hex_value(_data_ptr[p]) >= 0) {
      if (n < 16) {
        bits = (bits << 4) | static_cast<std::uint64_t>(hex_value(_data_ptr[p]));
      }
      ++n;
      ++p;
    }
    if (n != 16) {
      return Err_DS_FLOAT_HEX_WRONG_SIZE;
    }
    std::memcpy(&val, &bits, sizeof val);
    _pos = p;
    return 0;
  }
  if (neg_flag) {
    ++p;
  }
  const std::uint32_t begin = p;
  while (p < _data_size && std::strchr("0123456789.e+-", _data_ptr[p]) != nullptr && _data_ptr[p] != 0) {
    ++p;
  }
  double v = 0.0;
  const char *first = reinterpret_cast<const char *>(_data_ptr + begin);
  const char *last = reinterpret_cast<const char *>(_data_ptr + p);
  const auto res = std::from_chars(first, last, v);
  if (res.ec == std::errc::invalid_argument) {
    return Err_DS_UNEXPECTED_TOKEN;
  }
  // Out of range leaves v at 0: a value no double holds reads as 0.
  val = neg_flag ? -v : v;
  _pos = p;
  return 0;
}

int DataStreamInput::read(BinaryKey &key) {
  if (left() < 3) {
    return Err_DS_EOF;
  }
  if (_data_ptr[_pos] != '0' || _data_ptr[_pos + 1] != '.') {
    return Err_DOC_ARRAY_WRONG_KEY;
  }
  const std::uint32_t begin = _pos + 2;
  std::uint32_t end = begin;
  while (end < _data_size && !is_ws(_data_ptr[end])) {
    ++end;
  }
  if (end >= _data_size) {
    return Err_DS_EOF;
  }
  const std::uint32_t n = end - begin;
  std::vector<std::uint8_t> buf(n / 2 + 1, 0);
  for (std::uint32_t i = 0; i < n; ++i) {
    const int h = hex_value(_data_ptr[begin + i]);
    const auto d = static_cast<std::uint32_t>(h < 0 ? 0 : h);
    for (std::uint32_t b = 0; b < 4; ++b) {
      if ((d >> (3 - b)) & 1u) {
        const std::uint32_t bit = 4 * i + 1 + b;
        buf[bit / 8] = static_cast<std::uint8_t>(buf[bit / 8] | (0x80u >> (bit % 8)));
      }
    }
  }
  const int rc = key.read(buf.data(), static_cast<std::uint32_t>(buf.size()), true);
  if (rc != 0) {
    return rc;
  }
  _pos = end;
  return 0;
}

void DataStreamInput::print() const {
  for (std::uint32_t i = 0; i < _data_size; ++i) {
    std::putchar(_data_ptr[i]);
  }
  std::putchar('\n');
}

} // namespace kiv::vorl
