#pragma once

namespace kiv::txt::unicode {

// Grapheme-cluster break property of a code point.
enum GraphemeBreakProp : unsigned char {
  GraphemeBreakProp_Other = 0,
  GraphemeBreakProp_CR = 1,
  GraphemeBreakProp_LF = 2,
  GraphemeBreakProp_Control = 3,
  GraphemeBreakProp_Extend = 4,
  GraphemeBreakProp_Prepend = 5,
  GraphemeBreakProp_SpacingMark = 6,
  GraphemeBreakProp_L = 7,   // Hangul leading jamo
  GraphemeBreakProp_V = 8,   // Hangul vowel jamo
  GraphemeBreakProp_T = 9,   // Hangul trailing jamo
  GraphemeBreakProp_LV = 10, // Hangul syllable without trailing consonant
  GraphemeBreakProp_LVT = 11, // Hangul syllable with trailing consonant
};

constexpr int GraphemeBreakProp_COUNT = 12;

} // namespace kiv::txt::unicode
