#pragma once

// The generated tables behind CharData (CharDataTables.cpp is written by
// scripts/unicode/gen-chardata.mjs). Only CharData reads them.

#include <cstdint>

#include "kiv/txt/unicode/CharDataInfo.h"

namespace kiv::txt::unicode::tables {

// One entry per block of 256 code points up to 0x10FFFF: with the top bit
// set the low 15 bits are the record of the whole block, else a row of
// k_block_rows.
constexpr int k_block_count = 0x1100;
constexpr std::uint16_t k_block_uniform = 0x8000;

extern const CharDataInfo k_infos[];
extern const std::uint16_t k_block_index[k_block_count];
extern const std::uint16_t k_block_rows[][256];

// true where a boundary lies between the two properties (before, after).
extern const bool k_grapheme_boundary[GraphemeBreakProp_COUNT][GraphemeBreakProp_COUNT];

// Word-break classes: the properties, then middle characters joined to the
// letter or digit on their far side.
enum WordClass : unsigned char {
  WordClass_ALetter_MidLetter = WordBreakProp_COUNT,
  WordClass_ALetter_MidNumLet,
  WordClass_Numeric_MidNum,
  WordClass_Numeric_MidNumLet,
  WordClass_COUNT,
};
extern const bool k_word_boundary[WordClass_COUNT][WordClass_COUNT];

extern const LineBreakAction k_line_pairs[LineBreakProp_PAIR_COUNT][LineBreakProp_PAIR_COUNT];

} // namespace kiv::txt::unicode::tables
