#pragma once

namespace kiv::txt::unicode {

// Line break class of a code point. 0 to 25 are the classes of the pair
// table; the others must be handled or resolved before the table is used.
enum LineBreakProp : unsigned char {
  LineBreakProp_OP = 0,  // opening punctuation
  LineBreakProp_CL = 1,  // closing punctuation
  LineBreakProp_QU = 2,  // ambiguous quotation
  LineBreakProp_GL = 3,  // non-breaking glue
  LineBreakProp_NS = 4,  // non-starter
  LineBreakProp_EX = 5,  // exclamation or interrogation
  LineBreakProp_SY = 6,  // symbol allowing a break after
  LineBreakProp_IS = 7,  // infix separator (numeric)
  LineBreakProp_PR = 8,  // prefix (numeric)
  LineBreakProp_PO = 9,  // postfix (numeric)
  LineBreakProp_NU = 10, // numeric
  LineBreakProp_AL = 11, // alphabetic
  LineBreakProp_ID = 12, // ideographic
  LineBreakProp_IN = 13, // inseparable
  LineBreakProp_HY = 14, // hyphen
  LineBreakProp_BA = 15, // break after
  LineBreakProp_BB = 16, // break before
  LineBreakProp_B2 = 17, // break on either side
  LineBreakProp_ZW = 18, // zero-width space
  LineBreakProp_CM = 19, // combining mark
  LineBreakProp_WJ = 20, // word joiner
  LineBreakProp_H2 = 21, // Hangul LV syllable
  LineBreakProp_H3 = 22, // Hangul LVT syllable
  LineBreakProp_JL = 23, // Hangul leading jamo
  LineBreakProp_JV = 24, // Hangul vowel jamo
  LineBreakProp_JT = 25, // Hangul trailing jamo
  LineBreakProp_SA = 26, // complex context (South-East Asian)
  LineBreakProp_SP = 27, // space
  LineBreakProp_BK = 29, // mandatory break
  LineBreakProp_CR = 30, // carriage return
  LineBreakProp_LF = 31, // line feed
  LineBreakProp_NL = 32, // next line
  LineBreakProp_CB = 33, // contingent break
  LineBreakProp_SG = 34, // surrogate
  LineBreakProp_AI = 35, // ambiguous (alphabetic or ideographic)
  LineBreakProp_XX = 36, // unknown
};

// Number of classes in the pair table (OP to JT).
constexpr int LineBreakProp_PAIR_COUNT = 26;

// What may happen between two characters.
enum LineBreakAction : unsigned char {
  LineBreakAction_DIRECT = 0,               // break allowed
  LineBreakAction_INDIRECT = 1,             // break allowed only after spaces
  LineBreakAction_COMBINING_INDIRECT = 2,   // a mark: break only after spaces
  LineBreakAction_COMBINING_PROHIBITED = 3, // a mark: no break even after spaces
  LineBreakAction_PROHIBITED = 4,           // no break
  LineBreakAction_EXPLICIT = 5,             // mandatory break (end of the run handled)
};

} // namespace kiv::txt::unicode
