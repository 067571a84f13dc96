#include "kiv/vorl/file/DataStreamInput.h"

#include "kiv/odbg/Log.h"
#include "kiv/vorl/object/BinaryKey.h"
#include "kiv/vorl/object/Err.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiv::vorl {

namespace {

// Sizes and offsets in the text are 32-bit.
constexpr std::uint64_t MAX_TEXT_SIZE = 0xFFFFFFFFull;

// Byte classes, looked up once per byte in the scanning loops.
enum : std::uint8_t {
  CLASS_DECIMAL = 1, // what a decimal real is made of: 0-9 . e + -
};

struct ByteClassTable {
  std::uint8_t _class[256] = {};
  std::int8_t _hex[256] = {};
  constexpr ByteClassTable() {
    for (int c = 0; c < 256; ++c) {
      _hex[c] = -1;
    }
    for (int c = '0'; c <= '9'; ++c) {
      _class[c] |= CLASS_DECIMAL;
      _hex[c] = static_cast<std::int8_t>(c - '0');
    }
    for (int c = 'a'; c <= 'f'; ++c) {
      _hex[c] = static_cast<std::int8_t>(c - 'a' + 10);
    }
    for (const int c : {'.', 'e', '+', '-'}) {
      _class[c] |= CLASS_DECIMAL;
    }
  }
};

constexpr ByteClassTable BYTE_CLASS;

inline bool is_digit(std::uint8_t c) { return static_cast<unsigned>(c - '0') <= 9u; }
inline int hex_value(std::uint8_t c) { return BYTE_CLASS._hex[c]; }

// Keys of this many hex digits or fewer are assembled on the stack.
constexpr std::uint32_t KEY_STACK_DIGITS = 120;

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
  // Not blocking: opening a FIFO for reading would wait for a writer for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    return Err_DS_STREAM_OPEN_ERROR;
  }
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    return Err_DS_STREAM_SEEK_ERROR;
  }
  // Only a regular file is a document: folders, devices and FIFOs are not.
  if (!S_ISREG(st.st_mode)) {
    KIV_LOG_ERR("DataStreamInput::open(): \"%1%\" is not a regular file; refused.", path.c_str());
    return Err_DS_STREAM_OPEN_ERROR;
  }
  if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > MAX_TEXT_SIZE) {
    return Err_FILE_TOO_LONG;
  }
  const auto size = static_cast<std::uint32_t>(st.st_size);
  if (size == 0) {
    return 0;
  }
  auto *buf = new std::uint8_t[size];
  for (std::uint32_t done = 0; done < size;) {
    const ssize_t n = ::read(fd, buf + done, size - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      delete[] buf;
      return Err_DS_STREAM_READ_ERROR;
    }
    done += static_cast<std::uint32_t>(n);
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
  const std::uint8_t *p = _data_ptr + _pos;
  const std::uint8_t *const text_end = _data_ptr + _data_size;
  const bool neg_flag = *p == '-';
  if (!neg_flag && !is_digit(*p)) {
    return Err_DS_UNEXPECTED_TOKEN;
  }
  if (neg_flag) {
    ++p;
  }
  // One pass: the digits are summed while they are found; the sum is kept
  // only for 18 digits or fewer, which cannot overflow.
  const std::uint8_t *end = p;
  std::uint64_t u = 0;
  for (unsigned d = 0; end < text_end && (d = static_cast<unsigned>(*end - '0')) <= 9u; ++end) {
    u = u * 10 + d;
  }
  if (end >= text_end) {
    return Err_DS_EOF;
  }
  const auto new_pos = static_cast<std::uint32_t>(end - _data_ptr);
  if (end - p <= 18) {
    val = neg_flag ? -static_cast<std::int64_t>(u) : static_cast<std::int64_t>(u);
    _pos = new_pos;
    return 0;
  }
  constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
  std::int64_t v = 0;
  for (; p < end; ++p) {
    const int d = *p - '0';
    // Checked before the step, so the arithmetic itself never overflows.
    if (!neg_flag && v > (max - d) / 10) {
      val = max;
      _pos = new_pos;
      return Err_DS_INTEGER_OVERFLOW;
    }
    if (neg_flag && v < (min + d) / 10) {
      val = min;
      _pos = new_pos;
      return Err_DS_INTEGER_OVERFLOW;
    }
    v = neg_flag ? v * 10 - d : v * 10 + d;
  }
  val = v;
  _pos = new_pos;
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
  const std::uint8_t *p = _data_ptr + _pos;
  const std::uint8_t *const text_end = _data_ptr + _data_size;
  const bool neg_flag = *p == '-';
  if (!neg_flag && !is_digit(*p)) {
    return Err_DS_UNEXPECTED_TOKEN;
  }
  if (!neg_flag && left() >= 2 && p[0] == '0' && p[1] == 'x') {
    p += 2;
    std::uint64_t bits = 0;
    std::uint32_t n = 0;
    for (int h = 0; p < text_end && (h = hex_value(*p)) >= 0; ++p, ++n) {
      bits = (bits << 4) | static_cast<std::uint64_t>(h);
    }
    if (n != 16) {
      return Err_DS_FLOAT_HEX_WRONG_SIZE;
    }
    std::memcpy(&val, &bits, sizeof val);
    _pos = static_cast<std::uint32_t>(p - _data_ptr);
    return 0;
  }
  if (neg_flag) {
    ++p;
  }
  const std::uint8_t *const begin = p;
  while (p < text_end && (BYTE_CLASS._class[*p] & CLASS_DECIMAL) != 0) {
    ++p;
  }
  double v = 0.0;
  const auto res = std::from_chars(reinterpret_cast<const char *>(begin), reinterpret_cast<const char *>(p), v);
  if (res.ec == std::errc::invalid_argument) {
    return Err_DS_UNEXPECTED_TOKEN;
  }
  // Out of range leaves v at 0: a value no double holds reads as 0.
  val = neg_flag ? -v : v;
  _pos = static_cast<std::uint32_t>(p - _data_ptr);
  return 0;
}

int DataStreamInput::read(BinaryKey &key) {
  if (left() < 3) {
    return Err_DS_EOF;
  }
  if (_data_ptr[_pos] != '0' || _data_ptr[_pos + 1] != '.') {
    return Err_DOC_ARRAY_WRONG_KEY;
  }
  const std::uint8_t *const begin = _data_ptr + _pos + 2;
  const std::uint8_t *const text_end = _data_ptr + _data_size;
  const std::uint8_t *end = begin;
  while (end < text_end && !is_ws(*end)) {
    ++end;
  }
  if (end >= text_end) {
    return Err_DS_EOF;
  }
  const auto n = static_cast<std::uint32_t>(end - begin);
  const std::uint32_t nbr_bytes = n / 2 + 1;
  // Usual keys fit on the stack; a longer one is as long as its text allows.
  std::uint8_t stack_buf[KEY_STACK_DIGITS / 2 + 1];
  std::vector<std::uint8_t> heap_buf;
  std::uint8_t *buf = stack_buf;
  if (n > KEY_STACK_DIGITS) {
    heap_buf.resize(nbr_bytes);
    buf = heap_buf.data();
  }
  // The digits packed two to a byte, then shifted right by one bit: digit i
  // fills bits 4i + 1 to 4i + 4 and bit 0 stays 0. A byte that is no digit
  // counts as 0.
  const auto digit = [begin, n](std::uint32_t i) -> std::uint32_t {
    if (i >= n) {
      return 0;
    }
    const int h = hex_value(begin[i]);
    return static_cast<std::uint32_t>(h < 0 ? 0 : h);
  };
  std::uint32_t carry = 0;
  for (std::uint32_t j = 0; j < nbr_bytes; ++j) {
    const std::uint32_t packed = (digit(2 * j) << 4) | digit(2 * j + 1);
    buf[j] = static_cast<std::uint8_t>((carry << 7) | (packed >> 1));
    carry = packed & 1u;
  }
  const int rc = key.read(buf, nbr_bytes, true);
  if (rc != 0) {
    return rc;
  }
  _pos = static_cast<std::uint32_t>(end - _data_ptr);
  return 0;
}

void DataStreamInput::print() const {
  for (std::uint32_t i = 0; i < _data_size; ++i) {
    std::putchar(_data_ptr[i]);
  }
  std::putchar('\n');
}

} // namespace kiv::vorl
