#include "kiv/txt/out/PrintTubeEscaper.h"

#include <cstring>

namespace kiv::txt::out {

PrintTubeEscaper::PrintTubeEscaper(PrintInterface &dst, EscFnc esc_fnc) : _dst(dst), _esc_fnc(esc_fnc) {}

PrintTubeEscaper &PrintTubeEscaper::esc_print(const char *fmt) {
  _esc_flag = true;
  print(fmt);
  return *this;
}

PrintTubeEscaper &PrintTubeEscaper::esc_cat(const char *fmt) {
  _esc_flag = true;
  cat(fmt);
  return *this;
}

void PrintTubeEscaper::print_dst(const char *txt) {
  if (txt == nullptr) {
    return;
  }
  for (; *txt != '\0'; ++txt) {
    _dst.print_char(*txt);
  }
}

void PrintTubeEscaper::print_dst(char c) { _dst.print_char(c); }

void PrintTubeEscaper::escaper_xml(PrintTubeEscaper &esc, char c) {
  switch (c) {
  case '"':
    esc.print_dst("&quot;");
    break;
  case '&':
    esc.print_dst("&amp;");
    break;
  case '\'':
    esc.print_dst("&apos;");
    break;
  case '<':
    esc.print_dst("&lt;");
    break;
  case '>':
    esc.print_dst("&gt;");
    break;
  default:
    esc.print_dst(c);
    break;
  }
}

std::string PrintTubeEscaper::deescaper_xml(const std::string &txt) {
  static const struct {
    const char *entity; // between "&" and ";"
    char c;
  } entity_arr[] = {{"quot", '"'}, {"amp", '&'}, {"apos", '\''}, {"lt", '<'}, {"gt", '>'}};

  std::string result;
  result.reserve(txt.size());
  std::size_t pos = 0;
  while (pos < txt.size()) {
    const std::size_t amp = txt.find('&', pos);
    if (amp == std::string::npos) {
      break;
    }
    const std::size_t semi = txt.find(';', amp + 1);
    if (semi == std::string::npos) {
      // No entity can end here: the rest stays as it is.
      break;
    }
    result.append(txt, pos, amp - pos);
    const std::size_t name_len = semi - amp - 1;
    for (const auto &e : entity_arr) {
      if (name_len == std::strlen(e.entity) && txt.compare(amp + 1, name_len, e.entity) == 0) {
        result.push_back(e.c);
        break;
      }
    }
    pos = semi + 1;
  }
  result.append(txt, pos, std::string::npos);
  return result;
}

void PrintTubeEscaper::do_print_begin() { _dst.print_begin(); }

void PrintTubeEscaper::do_print_char(char c) {
  if (_esc_flag && _esc_fnc != nullptr) {
    _esc_fnc(*this, c);
  } else {
    _dst.print_char(c);
  }
}

void PrintTubeEscaper::do_print_end() {
  _esc_flag = false;
  _dst.print_end();
}

void PrintTubeEscaper::do_reset() { _dst.reset(); }

bool PrintTubeEscaper::do_is_truncated() const { return _dst.is_truncated(); }

std::int32_t PrintTubeEscaper::do_get_string_len() const { return _dst.get_string_len(); }

} // namespace kiv::txt::out
