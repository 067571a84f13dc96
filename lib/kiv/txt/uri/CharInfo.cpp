#include "kiv/txt/uri/CharInfo.h"

#include <array>

namespace kiv::txt::uri {

namespace {

using Table = std::array<signed char, 256>;

constexpr Table make_table() {
  Table t{};
  for (auto &e : t) {
    e = CharInfo::CharType_INVALID;
  }
  for (int c = 'A'; c <= 'Z'; ++c) {
    t[c] = CharInfo::CharType_UNRESERVED;
  }
  for (int c = 'a'; c <= 'z'; ++c) {
    t[c] = CharInfo::CharType_UNRESERVED;
  }
  for (int c = '0'; c <= '9'; ++c) {
    t[c] = CharInfo::CharType_UNRESERVED;
  }
  for (unsigned char c : {'-', '.', '_', '~'}) {
    t[c] = CharInfo::CharType_UNRESERVED;
  }
  for (unsigned char c : {':', '/', '?', '#', '[', ']', '@'}) {
    t[c] = CharInfo::CharType_GEN_DELIM;
  }
  for (unsigned char c : {'!', '$', '&', '\'', '(', ')', '*', '+', ',', ';', '='}) {
    t[c] = CharInfo::CharType_SUB_DELIM;
  }
  return t;
}

constexpr Table k_types = make_table();

} // namespace

CharInfo::CharType CharInfo::get_type(char c) {
  return static_cast<CharType>(k_types[static_cast<unsigned char>(c)]);
}

} // namespace kiv::txt::uri
