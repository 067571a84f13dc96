#pragma once

namespace kiv::txt::unicode {

// Bidirectional class of a code point.
enum BidiClass : unsigned char {
  BidiClass_L = 0,   // left-to-right
  BidiClass_LRE = 1, // left-to-right embedding
  BidiClass_LRO = 2, // left-to-right override
  BidiClass_R = 3,   // right-to-left
  BidiClass_AL = 4,  // right-to-left Arabic
  BidiClass_RLE = 5, // right-to-left embedding
  BidiClass_RLO = 6, // right-to-left override
  BidiClass_PDF = 7, // pop directional format
  BidiClass_EN = 8,  // European number
  BidiClass_ES = 9,  // European number separator
  BidiClass_ET = 10, // European number terminator
  BidiClass_AN = 11, // Arabic number
  BidiClass_CS = 12, // common number separator
  BidiClass_NSM = 13, // non-spacing mark
  BidiClass_BN = 14, // boundary neutral
  BidiClass_B = 15,  // paragraph separator
  BidiClass_S = 16,  // segment separator
  BidiClass_WS = 17, // white space
  BidiClass_ON = 18, // other neutral
};

} // namespace kiv::txt::unicode
