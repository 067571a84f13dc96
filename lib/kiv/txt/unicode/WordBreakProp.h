#pragma once

namespace kiv::txt::unicode {

// Word break property of a code point.
enum WordBreakProp : unsigned char {
  WordBreakProp_Other = 0,
  WordBreakProp_CR = 1,
  WordBreakProp_LF = 2,
  WordBreakProp_Newline = 3,
  WordBreakProp_Extend = 4,
  WordBreakProp_Format = 5,
  WordBreakProp_Katakana = 6,
  WordBreakProp_ALetter = 7,
  WordBreakProp_MidLetter = 8,
  WordBreakProp_MidNum = 9,
  WordBreakProp_MidNumLet = 10,
  WordBreakProp_Numeric = 11,
  WordBreakProp_ExtendNumLet = 12,
};

constexpr int WordBreakProp_COUNT = 13;

} // namespace kiv::txt::unicode
