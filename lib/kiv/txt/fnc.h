#pragma once

// Generic string helpers over 8-bit and 16-bit units, and the whole-string
// conversions between UTF-8 and UTF-16. Sizes of the strncpy_0 family count
// the terminating zero; the maximum of copy_string does not.

#include <cstddef>
#include <string>

namespace kiv::txt {

// true when `text` begins with `prefix` (an empty prefix matches).
template <class T>
bool is_substr_matching(const T *text, const T *prefix) {
  for (; *prefix != 0; ++text, ++prefix) {
    if (*text != *prefix) {
      return false;
    }
  }
  return true;
}

// Copies at most `max` units and a terminating zero (dst holds max + 1).
// Returns true when the source was cut.
template <class D, class S>
bool copy_string(D *dst, const S *src, std::size_t max) {
  std::size_t i = 0;
  for (; i < max && src[i] != 0; ++i) {
    dst[i] = static_cast<D>(src[i]);
  }
  dst[i] = 0;
  return src[i] != 0;
}

// Copies at most size - 1 units; the destination is always terminated
// (when size > 0). Returns true when the source was cut.
template <class D, class S>
bool strncpy_0(D *dst, const S *src, std::size_t size) {
  if (size == 0) {
    return src[0] != 0;
  }
  std::size_t i = 0;
  for (; i + 1 < size && src[i] != 0; ++i) {
    dst[i] = static_cast<D>(src[i]);
  }
  dst[i] = 0;
  dst[size - 1] = 0;
  return src[i] != 0;
}

// Appends within `size` with strncpy_0; returns true when the source was
// cut (also when there was no room at all for a non-empty source).
template <class D, class S>
bool strncat_0(D *dst, const S *src, std::size_t size) {
  std::size_t len = 0;
  while (len < size && dst[len] != 0) {
    ++len;
  }
  if (len >= size) {
    return src[0] != 0;
  }
  return strncpy_0(dst + len, src, size - len);
}

// Length in units.
template <class T>
long get_strlen(const T *text) {
  long len = 0;
  while (text[len] != 0) {
    ++len;
  }
  return len;
}

// `len` copies of `c`.
std::string make_string_pattern(char c, long len);
// A string of exactly `len` characters repeating `pattern`, the last
// repetition cut; empty for an empty pattern.
std::string make_string_pattern(const char *pattern, long len);
std::string make_string_pattern(const std::string &pattern, long len);

// Replaces occurrences of `searched` in `text` from `pos` on: forward, going
// on after each inserted replacement; or backward from `pos` (npos: the end),
// going on with the matches that start before the one replaced. max_count 0
// replaces all. Returns the number of replacements; an empty searched text
// replaces nothing.
long find_replace(std::string &text, const std::string &searched, const std::string &replacement,
                  std::size_t pos = 0, bool backward = false, long max_count = 0);

// Whole-string conversions of zero-terminated text. The output is cleared
// first; the conversion stops at the first error, keeping what was converted
// before it. Return 0, the error, or Err_EXCEPTION when an exception
// occurred.
int conv_utf8_to_utf16(std::u16string &out, const char *text);
int conv_utf16_to_utf8(std::string &out, const char16_t *text);

} // namespace kiv::txt
