#pragma once

// Case-insensitive ordering and equality of UTF-8 strings for sorted
// containers: code point by code point after unicode::ConvCi, up to the
// first zero. A byte that does not decode compares as itself, after every
// code point, so malformed strings still order consistently.

#include <string>

namespace kiv::txt::utf8 {

struct PredStringCiLt {
  bool operator()(const std::string &a, const std::string &b) const;
};

struct PredStringCiEq {
  bool operator()(const std::string &a, const std::string &b) const;
};

} // namespace kiv::txt::utf8
