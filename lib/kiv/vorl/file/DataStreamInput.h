#pragma once

#include "kiv/vorl/object/Err.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace kiv::vorl {

class BinaryKey;

// A read cursor over a whole document text held in memory, with the token,
// keyword and number reads the document parser needs. Texts come from files,
// the server and other users' programs: every read stays inside the bytes
// and every failure is a code (Err_DS_..., never an exception). Sizes and
// offsets are 32-bit, as in the text itself. One thread at a time.
// White space is blank, tab, line feed and carriage return.
class DataStreamInput {
public:
  DataStreamInput() = default;
  virtual ~DataStreamInput();
  DataStreamInput(const DataStreamInput &) = delete;
  DataStreamInput &operator=(const DataStreamInput &) = delete;

  // Reads the whole file. Err_DS_STREAM_OPEN_ERROR, Err_DS_STREAM_SEEK_ERROR,
  // Err_DS_STREAM_READ_ERROR, or Err_FILE_TOO_LONG for 4 GiB or more.
  int open(const std::string &path);
  // Uses the caller's bytes, which must outlive the stream's use.
  // Err_FILE_TOO_LONG for 4 GiB or more (the stream is then empty).
  int assign_no_copy(const void *data_ptr, std::size_t size);

  std::uint32_t size() const { return _data_size; }
  std::uint32_t tell() const { return _pos; }
  const std::uint8_t *data() const { return _data_ptr; }

  // Position = off when off < size; otherwise the last byte (0 for an empty
  // text) and Err_DS_EOF.
  int seek_beg(std::uint32_t off) {
    if (off < _data_size) {
      _pos = off;
      return 0;
    }
    // Stays inside the text, also when the text is empty.
    _pos = _data_size > 0 ? _data_size - 1 : 0;
    return Err_DS_EOF;
  }
  // Position = size - off when off <= size; otherwise 0 and Err_DS_EOF.
  int seek_end(std::uint32_t off);
  // Skips strlen(txt_0) bytes; reaching the end gives size and Err_DS_EOF.
  int advance(const char *txt_0);
  // To the next occurrence at or after the position, else size and
  // Err_DS_EOF.
  int seek(const char *txt_0);
  // To the last occurrence ending at or before the position, else 0 and
  // Err_DS_EOF.
  int rseek(const char *txt_0);
  // To the next occurrence of c, else size and Err_DS_EOF.
  int find(char c);
  // Skip white space / line ends; reaching the end gives Err_DS_EOF.
  int find_first_not_of_ws() {
    const std::uint8_t *p = _data_ptr + _pos;
    const std::uint8_t *const end = _data_ptr + _data_size;
    while (p < end && is_ws(*p)) {
      ++p;
    }
    _pos = static_cast<std::uint32_t>(p - _data_ptr);
    return p < end ? 0 : Err_DS_EOF;
  }
  int find_first_not_of_crlf();

  // equal_flag tells whether the bytes at the position are txt_0 (passed
  // when they are). Err_DS_EOF when fewer bytes remain.
  int is_equal(bool &equal_flag, const char *txt_0);
  // The bytes must be the keyword followed by white space; the position
  // rests on that white space. Err_DS_EOF, Err_DS_UNEXPECTED_KEYWORD.
  int require_keyword(const char *kw_0) {
    const std::uint8_t *p = _data_ptr + _pos;
    const std::uint8_t *const end = _data_ptr + _data_size;
    // Byte by byte: a differing byte inside the text counts before running
    // out of text.
    for (const char *k = kw_0; *k != '\0'; ++k, ++p) {
      if (p >= end) {
        return Err_DS_EOF;
      }
      if (*p != static_cast<std::uint8_t>(*k)) {
        return Err_DS_UNEXPECTED_KEYWORD;
      }
    }
    if (p >= end) {
      return Err_DS_EOF;
    }
    if (!is_ws(*p)) {
      return Err_DS_UNEXPECTED_KEYWORD;
    }
    _pos = static_cast<std::uint32_t>(p - _data_ptr);
    return 0;
  }
  // Reads a token and compares it whole.
  int require_keyword(const std::string &kw);
  // The byte must be c and another byte must follow (Err_DS_EOF,
  // Err_DS_UNEXPECTED_TOKEN); then passes it.
  int require_char(char c);
  // Points at the next len bytes and passes them; Err_DS_EOF when fewer
  // remain (nothing moves).
  int read_bytes(const std::uint8_t *&ptr, std::uint32_t len) {
    if (len > left()) {
      return Err_DS_EOF;
    }
    ptr = _data_ptr + _pos;
    _pos += len;
    return 0;
  }
  // The bytes up to the next white space; the position rests on it.
  // Err_DS_UNEXPECTED_TOKEN on white space, Err_DS_EOF when none follows.
  int read_token(const std::uint8_t *&ptr, std::uint32_t &len) {
    if (_pos >= _data_size) {
      return Err_DS_EOF;
    }
    const std::uint8_t *const begin = _data_ptr + _pos;
    if (is_ws(*begin)) {
      return Err_DS_UNEXPECTED_TOKEN;
    }
    const std::uint8_t *const end = _data_ptr + _data_size;
    const std::uint8_t *p = begin + 1;
    while (p < end && !is_ws(*p)) {
      ++p;
    }
    if (p >= end) {
      return Err_DS_EOF;
    }
    ptr = begin;
    len = static_cast<std::uint32_t>(p - begin);
    _pos += len;
    return 0;
  }
  int read(std::string &token);
  // Optional "-" and decimal digits, followed by a non-digit. Overflow gives
  // Err_DS_INTEGER_OVERFLOW with the nearest limit.
  int read(std::int64_t &val);
  // As above; Err_DS_INTEGER_UNDERFLOW below 0, Err_DS_INTEGER_OVERFLOW
  // above 4294967295.
  int read(std::uint32_t &val);
  // "0x" and exactly 16 lower-case hex digits (the double's bits), or a
  // decimal real; Err_DS_FLOAT_HEX_WRONG_SIZE, Err_DS_UNEXPECTED_TOKEN.
  int read(double &val);
  // "0." and hex digits; Err_DOC_ARRAY_WRONG_KEY or the key's own codes.
  int read(BinaryKey &key);

  // Writes the text to the standard output (debugging aid).
  void print() const;

private:
  // Blank, tab, line feed, carriage return, as bits of one word: the scanning
  // loops need no table.
  static constexpr std::uint64_t WS_BITS = (1ull << ' ') | (1ull << '\t') | (1ull << '\n') | (1ull << '\r');
  static bool is_ws(std::uint8_t c) { return c <= ' ' && ((WS_BITS >> c) & 1u) != 0; }

  void release();
  std::uint32_t left() const { return _data_size - _pos; }

  const std::uint8_t *_data_ptr = nullptr;
  std::uint32_t _data_size = 0;
  bool _allocated_flag = false;
  std::uint32_t _pos = 0;
};

} // namespace kiv::vorl
