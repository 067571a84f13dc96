#include "kiv/txt/out/ArgString.h"

#include "kiv/txt/out/DevInterface.h"
#include "kiv/txt/out/FmtInfo.h"

#include <cstring>

namespace kiv::txt::out {

void ArgString::print(const char *txt) {
  const FmtInfo &fmt = use_fmt();
  _txt = (txt != nullptr) ? txt : "";
  _len = std::strlen(_txt);
  const auto max_len = static_cast<std::size_t>(fmt.get_max_len() < 0 ? 0 : fmt.get_max_len());
  _nbr_print = (_len < max_len) ? _len : max_len;

  // Which part survives a cut depends on where the text is anchored.
  const std::size_t surplus = _len - _nbr_print;
  switch (fmt.get_justify_mode()) {
  case FmtInfo::JustifyMode_RIGHT:
    _first = surplus;
    break;
  case FmtInfo::JustifyMode_CENTRE:
    _first = surplus / 2;
    break;
  default:
    _first = 0;
    break;
  }

  format_filler();
  DevInterface &out = use_output();
  for (std::int32_t i = 0; i < _nbr_fill_before; ++i) {
    out.print_char(_fill_char_before);
  }
  const FmtInfo::CaseMode case_mode = fmt.get_case_mode();
  for (std::size_t i = 0; i < _nbr_print; ++i) {
    char c = _txt[_first + i];
    if (case_mode == FmtInfo::CaseMode_UPPER && c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (case_mode == FmtInfo::CaseMode_LOWER && c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    out.print_char(c);
  }
  for (std::int32_t i = 0; i < _nbr_fill_after; ++i) {
    out.print_char(_fill_char_after);
  }
}

void ArgString::format_filler() {
  const FmtInfo &fmt = use_fmt();
  _nbr_fill_before = 0;
  _nbr_fill_after = 0;
  _fill_char_before = fmt.get_whitespace();
  _fill_char_after = ' ';
  if (!fmt.has_max_len()) {
    return;
  }
  // _nbr_print never exceeds the maximum length, so this fits.
  const auto fill = static_cast<std::int32_t>(fmt.get_max_len() - static_cast<std::int32_t>(_nbr_print));
  if (fill <= 0) {
    return;
  }
  switch (fmt.get_justify_mode()) {
  case FmtInfo::JustifyMode_RIGHT:
    _nbr_fill_before = fill;
    break;
  case FmtInfo::JustifyMode_CENTRE:
    _fill_char_before = ' ';
    _nbr_fill_before = fill / 2;
    _nbr_fill_after = fill - _nbr_fill_before;
    break;
  case FmtInfo::JustifyMode_LEFT_FILL:
    _nbr_fill_after = fill;
    break;
  default:
    break;
  }
}

} // namespace kiv::txt::out
