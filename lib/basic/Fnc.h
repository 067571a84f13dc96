#pragma once

// Small free helpers of the plug-in framework: bounded text copying into the
// fixed-size buffers of the plug-in interface, number display, file-name
// wildcards, string building and numeric shortcuts. No global state: any
// thread may call them.
//
// Text sizes are buffer sizes in bytes, the terminating NUL included.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace basic {

// Copies src into dst, cut to size - 1 characters and always terminated at
// dst[size - 1]. Nothing happens when size < 1.
void strncpy_0(char *dst, const char *src, long size);
// Appends src to the text in dst within the same size rule.
void strncat_0(char *dst, const char *src, long size);
// Moves cursor to the NUL of the text it points at and takes the text length
// off remaining; true when the buffer is then full (remaining <= 0).
bool str_jump_to_end(char *&cursor, long &remaining);
bool str_jump_to_end(const char *&cursor, long &remaining);

// First position of needle in haystack ignoring ASCII case, -1 when absent.
long search_str_ci(const char *needle, const char *haystack);
// True when ch occurs in the NUL-terminated set (the NUL never counts).
bool is_delimiter(char ch, const char *set);

// Prints value in at most len characters (len <= 10; out holds len + 1
// bytes): large magnitudes as rounded integers, the rest with "%lf", cut.
// Infinite values saturate to the integer range; NaN prints "nan".
void print_float(char *out, double value, long len);

// Decodes a compiler build date such as "May  2 2013": month 0..11 (-1 when
// unknown), zero-based day, year.
void decode_compile_date(int &year, int &month, int &day, const char *date);

// Case-insensitive wildcard test ("*", "?"); a pattern with commas is a list
// of alternatives.
bool test_filename(const char *name, const char *pattern);

std::string gen_string(char ch, long n);
// len characters made by repeating pattern; empty when pattern is empty.
std::string gen_string(const char *pattern, long len);
// Removes characters of set from the end, then from the start of s.
void trim_string(std::string &s, const char *set);
// Puts "..." in place of the middle of s so that it fits max_len characters,
// cutting at separators when it can.
std::string compact_string_for_display(const std::string &s, long max_len, const char *separators);
// Splits line at runs of delimiters, with double-quoted fields; appends the
// fields and returns how many were appended.
long parse_line(std::vector<std::string> &fields, const char *line, const char *delimiters);

// x to the power n (n >= 0) by square-and-multiply in float; n <= 0 gives 1.
float ipowp(float x, int n);
// Integer power; a negative exponent gives 1 / base^|exponent| in integers
// (0 for a zero base instead of a division by zero).
long ipow(long base, long exponent);

inline int floor_int(double x) { return static_cast<int>(std::floor(x)); }

inline bool is_null(double x) { return std::fabs(x) < 1e-9; }

// 2^x, exact at integers; x must keep the result within the float range.
// Rounding mode: nearest (the framework sets it around processing).
inline float fast_exp2(float x) {
  const int n = static_cast<int>(std::lrintf(2.0f * x - 0.5f)) >> 1;
  const float f = x - static_cast<float>(n);
  const float p = f * (f * (1.0f / 3.0f) + 2.0f / 3.0f) + 1.0f;
  std::uint32_t bits = 0;
  std::memcpy(&bits, &p, sizeof(bits));
  bits += static_cast<std::uint32_t>(n) << 23;
  float r = 0;
  std::memcpy(&r, &bits, sizeof(r));
  return r;
}

} // namespace basic
