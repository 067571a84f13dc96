#pragma once

namespace kiv::txt::uri {

// Classes of single bytes in a URI (RFC 3986, section 2). Stateless.
class CharInfo {
public:
  enum CharType : int {
    CharType_INVALID = -1,    // not allowed in a URI: space, "%", controls, bytes above 0x7F, ...
    CharType_UNRESERVED = 0,  // A-Z a-z 0-9 - . _ ~
    CharType_GEN_DELIM = 1,   // : / ? # [ ] @
    CharType_SUB_DELIM = 2,   // ! $ & ' ( ) * + , ; =
  };

  // Bits of a class mask: bit n keeps the bytes of class n plain when encoding.
  enum Mask : int {
    Mask_UNRESERVED = 1 << CharType_UNRESERVED,
    Mask_GEN_DELIM = 1 << CharType_GEN_DELIM,
    Mask_SUB_DELIM = 1 << CharType_SUB_DELIM,
  };

  CharInfo() = delete;

  static CharType get_type(char c);
  static bool is_valid(char c) { return get_type(c) != CharType_INVALID; }
  static bool is_reserved(char c) {
    const CharType t = get_type(c);
    return t == CharType_GEN_DELIM || t == CharType_SUB_DELIM;
  }
  static bool is_gen_delim(char c) { return get_type(c) == CharType_GEN_DELIM; }
  static bool is_sub_delim(char c) { return get_type(c) == CharType_SUB_DELIM; }
  static bool is_unreserved(char c) { return get_type(c) == CharType_UNRESERVED; }
};

} // namespace kiv::txt::uri
