#pragma once

#include <cstdint>

#include "kiv/txt/unicode/BidiClass.h"
#include "kiv/txt/unicode/Categ.h"
#include "kiv/txt/unicode/GraphemeBreakProp.h"
#include "kiv/txt/unicode/LineBreakProp.h"
#include "kiv/txt/unicode/WordBreakProp.h"

namespace kiv::txt::unicode {

// Properties of a code point; one record is shared by every code point with
// identical properties. A mapping of 0 means the character maps to itself.
struct CharDataInfo {
  std::int32_t upper;
  std::int32_t lower;
  std::int32_t title;
  Categ categ;
  GraphemeBreakProp grapheme_break;
  LineBreakProp line_break;
  WordBreakProp word_break;
  BidiClass bidi;
};

} // namespace kiv::txt::unicode
