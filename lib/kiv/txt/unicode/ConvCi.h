#pragma once

#include "kiv/txt/unicode/CharData.h"

namespace kiv::txt::unicode {

// The form under which code points are compared case-insensitively: the
// simple upper-case mapping (so "ß" stays apart from "SS").
struct ConvCi {
  static long convert(long cp) { return CharData::to_upper(cp); }
};

} // namespace kiv::txt::unicode
