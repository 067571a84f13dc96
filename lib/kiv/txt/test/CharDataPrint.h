#pragma once

// Test output of the character-data enumerations as numbers (they are
// byte-sized and would print as characters).

#include <ostream>

#include "kiv/txt/unicode/CharDataInfo.h"

namespace kiv::txt::unicode {

inline void PrintTo(Categ v, std::ostream *os) { *os << static_cast<int>(v); }
inline void PrintTo(CategClass v, std::ostream *os) { *os << static_cast<int>(v); }
inline void PrintTo(BidiClass v, std::ostream *os) { *os << static_cast<int>(v); }
inline void PrintTo(GraphemeBreakProp v, std::ostream *os) { *os << static_cast<int>(v); }
inline void PrintTo(LineBreakProp v, std::ostream *os) { *os << static_cast<int>(v); }
inline void PrintTo(LineBreakAction v, std::ostream *os) { *os << static_cast<int>(v); }
inline void PrintTo(WordBreakProp v, std::ostream *os) { *os << static_cast<int>(v); }

} // namespace kiv::txt::unicode
