#include "basic/Fnc.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace basic {

namespace {

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Rest of the pattern is "." followed by nothing but "*".
bool is_dot_stars(const char *p, const char *end) {
  if (p == end || *p != '.') {
    return false;
  }
  for (++p; p != end; ++p) {
    if (*p != '*') {
      return false;
    }
  }
  return true;
}

// A failure still matches when exactly "?.*" remains (a name without a dot
// against "*.*").
bool fail_result(const char *p, const char *end) { return end - p == 3 && p[1] == '.' && p[2] == '*'; }

bool match_part(const char *n, const char *p, const char *end) {
  for (;;) {
    if (p == end) {
      return *n == '\0';
    }
    if (*n == '\0') {
      return is_dot_stars(p, end);
    }
    if (*p == '?') {
      ++p;
      ++n;
    } else if (*p == '*') {
      const char *const star = p;
      while (p != end && *p == '*') {
        ++p;
      }
      long k = 0;
      while (p != end && *p == '?') {
        ++k;
        ++p;
      }
      if (p == end) {
        return true;
      }
      const char *hit = std::strchr(n, upper(*p));
      if (hit == nullptr || upper(*p) == '\0') {
        hit = std::strchr(n, lower(*p));
      }
      if (hit == nullptr) {
        return fail_result(star, end);
      }
      if (hit - n < k) {
        return false;
      }
      n = hit;
    } else {
      if (upper(*p) != upper(*n)) {
        return fail_result(p, end);
      }
      ++p;
      ++n;
    }
  }
}

} // namespace

void strncpy_0(char *dst, const char *src, long size) {
  if (size < 1) {
    return;
  }
  long i = 0;
  for (; i < size; ++i) {
    dst[i] = src[i];
    if (src[i] == '\0') {
      break;
    }
  }
  dst[size - 1] = '\0';
}

void strncat_0(char *dst, const char *src, long size) {
  if (size <= 0) {
    return;
  }
  const long used = static_cast<long>(strnlen(dst, static_cast<size_t>(size)));
  const long rest = size - used;
  if (rest <= 0) {
    dst[size - 1] = '\0';
    return;
  }
  strncpy_0(dst + used, src, rest);
}

bool str_jump_to_end(char *&cursor, long &remaining) {
  const long len = static_cast<long>(std::strlen(cursor));
  cursor += len;
  remaining -= len;
  return remaining <= 0;
}

bool str_jump_to_end(const char *&cursor, long &remaining) {
  const long len = static_cast<long>(std::strlen(cursor));
  cursor += len;
  remaining -= len;
  return remaining <= 0;
}

long search_str_ci(const char *needle, const char *haystack) {
  const long nl = static_cast<long>(std::strlen(needle));
  const long hl = static_cast<long>(std::strlen(haystack));
  for (long pos = 0; pos + nl <= hl; ++pos) {
    long i = 0;
    while (i < nl && upper(haystack[pos + i]) == upper(needle[i])) {
      ++i;
    }
    if (i == nl) {
      return pos;
    }
  }
  return -1;
}

bool is_delimiter(char ch, const char *set) { return ch != '\0' && std::strchr(set, ch) != nullptr; }

void print_float(char *out, double value, long len) {
  if (len < 0) {
    return;
  }
  if (len > 10) {
    len = 10;
  }
  char buf[64];
  if (std::isnan(value)) {
    std::snprintf(buf, sizeof(buf), "nan");
  } else {
    const double lim = std::pow(10.0, static_cast<double>(len));
    if (value >= lim * 0.01 - 0.5 || value <= 0.5 - lim * 0.001) {
      double r = std::floor(value + 0.5);
      r = std::fmax(static_cast<double>(INT_MIN), std::fmin(static_cast<double>(INT_MAX), r));
      std::snprintf(buf, sizeof(buf), "%d", static_cast<int>(r));
    } else {
      std::snprintf(buf, sizeof(buf), "%lf", value);
    }
  }
  strncpy_0(out, buf, len + 1);
}

void decode_compile_date(int &year, int &month, int &day, const char *date) {
  static const char *const names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  month = -1;
  for (int m = 0; m < 12 && month < 0; ++m) {
    int i = 0;
    while (i < 3 && date[i] != '\0' && upper(date[i]) == upper(names[m][i])) {
      ++i;
    }
    if (i == 3) {
      month = m;
    }
  }
  day = -1;
  year = 0;
  if (std::strlen(date) < 5) {
    return;
  }
  char *end_ptr = nullptr;
  day = static_cast<int>(std::strtol(date + 4, &end_ptr, 10)) - 1;
  year = static_cast<int>(std::strtol(end_ptr, nullptr, 10));
}

bool test_filename(const char *name, const char *pattern) {
  const char *part = pattern;
  for (;;) {
    const char *comma = std::strchr(part, ',');
    const char *end = (comma != nullptr) ? comma : part + std::strlen(part);
    if (match_part(name, part, end)) {
      return true;
    }
    if (comma == nullptr) {
      return false;
    }
    part = comma + 1;
  }
}

std::string gen_string(char ch, long n) { return std::string(n > 0 ? static_cast<size_t>(n) : 0, ch); }

std::string gen_string(const char *pattern, long len) {
  const size_t pl = std::strlen(pattern);
  std::string s;
  if (pl == 0 || len <= 0) {
    return s;
  }
  s.reserve(static_cast<size_t>(len));
  while (s.size() + pl <= static_cast<size_t>(len)) {
    s.append(pattern, pl);
  }
  s.append(pattern, static_cast<size_t>(len) - s.size());
  return s;
}

void trim_string(std::string &s, const char *set) {
  while (!s.empty() && is_delimiter(s.back(), set)) {
    s.pop_back();
  }
  size_t first = 0;
  while (first < s.size() && is_delimiter(s[first], set)) {
    ++first;
  }
  s.erase(0, first);
}

std::string compact_string_for_display(const std::string &s, long max_len, const char *separators) {
  const long len = static_cast<long>(s.size());
  if (len <= max_len) {
    return s;
  }
  if (max_len <= 5) {
    return s.substr(0, static_cast<size_t>(std::max(max_len, 0L)));
  }
  std::vector<long> p;
  for (long k = 0; k < len; ++k) {
    if (is_delimiter(s[static_cast<size_t>(k)], separators)) {
      p.push_back(k);
    }
  }
  const long m = static_cast<long>(p.size());
  if (m >= 2) {
    long i = (m - 1) / 2;
    long j = i + 1;
    bool left_flag = true;
    while (i >= 0 && j < m) {
      const long cand = len + p[static_cast<size_t>(i)] - p[static_cast<size_t>(j)] + 4;
      if (cand <= max_len) {
        return s.substr(0, static_cast<size_t>(p[static_cast<size_t>(i)] + 1)) + "..." +
               s.substr(static_cast<size_t>(p[static_cast<size_t>(j)]));
      }
      if (left_flag) {
        --i;
      } else {
        ++j;
      }
      left_flag = !left_flag;
    }
  }
  const long h = (max_len - 3) / 2;
  return s.substr(0, static_cast<size_t>(h)) + "..." + s.substr(static_cast<size_t>(len - (max_len - h - 3)));
}

long parse_line(std::vector<std::string> &fields, const char *line, const char *delimiters) {
  long count = 0;
  const char *c = line;
  while (*c != '\0') {
    if (is_delimiter(*c, delimiters)) {
      ++c;
      continue;
    }
    const char *start = nullptr;
    if (*c == '"') {
      start = ++c;
      while (*c != '\0' && *c != '"') {
        ++c;
      }
      fields.emplace_back(start, c);
      if (*c == '"') {
        ++c;
      }
    } else {
      start = c;
      while (*c != '\0' && *c != '"' && !is_delimiter(*c, delimiters)) {
        ++c;
      }
      fields.emplace_back(start, c);
    }
    ++count;
  }
  return count;
}

float ipowp(float x, int n) {
  float result = 1.0f;
  float sq = x;
  while (n > 0) {
    if ((n & 1) != 0) {
      result *= sq;
    }
    n >>= 1;
    if (n > 0) {
      sq *= sq;
    }
  }
  return result;
}

long ipow(long base, long exponent) {
  const bool neg_flag = exponent < 0;
  unsigned long e = neg_flag ? 0UL - static_cast<unsigned long>(exponent) : static_cast<unsigned long>(exponent);
  // Unsigned products wrap instead of overflowing; the callers' powers are small.
  unsigned long result = 1;
  unsigned long sq = static_cast<unsigned long>(base);
  while (e > 0) {
    if ((e & 1UL) != 0) {
      result *= sq;
    }
    e >>= 1;
    if (e > 0) {
      sq *= sq;
    }
  }
  const long r = static_cast<long>(result);
  if (neg_flag) {
    return (r == 0) ? 0 : 1 / r;
  }
  return r;
}

} // namespace basic
