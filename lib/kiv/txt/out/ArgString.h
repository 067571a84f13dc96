#pragma once

#include "kiv/txt/out/ArgBase.h"

#include <cstddef>
#include <cstdint>

namespace kiv::txt::out {

// Renders a text. A text longer than the field is cut silently, so a string
// is always displayable.
class ArgString : public ArgBase {
public:
  ArgString(DevInterface &out, const FmtInfo &fmt) : ArgBase(out, fmt) {}

  // A null text renders as the empty text.
  void print(const char *txt);

private:
  void format_filler();

  const char *_txt = "";
  std::size_t _len = 0;
  std::size_t _first = 0;    // index of the first character shown
  std::size_t _nbr_print = 0;
  std::int32_t _nbr_fill_before = 0;
  std::int32_t _nbr_fill_after = 0;
  char _fill_char_before = ' ';
  char _fill_char_after = ' ';
};

} // namespace kiv::txt::out
