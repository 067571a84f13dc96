#include "kiv/txt/out/FmtInfo.h"

namespace kiv::txt::out {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A further digit at or above this would leave the signed 32-bit range.
constexpr std::int32_t NUMBER_LIMIT = 214748364;

} // namespace

int FmtInfo::parse_options(const char *txt, int len, const std::int32_t *opt_vals, int nbr_opt_vals) {
  ParserState st{txt, (txt != nullptr && len > 0) ? len : 0, opt_vals, (opt_vals != nullptr) ? nbr_opt_vals : 0,
                 0, 0, 0};
  while (st.err == 0 && st.pos < st.len) {
    const char c = st.txt[st.pos++];
    switch (c) {
    case '+':
      _sign_mode = SignMode_PLUS;
      break;
    case '-':
      _sign_mode = SignMode_SPACE;
      break;
    case 'b':
    case 'B':
      _base = 2;
      _case_mode = (c == 'B') ? CaseMode_UPPER : CaseMode_LOWER;
      break;
    case 'd':
    case 'D':
      _base = 10;
      _case_mode = (c == 'D') ? CaseMode_UPPER : CaseMode_LOWER;
      break;
    case 'x':
    case 'X':
      _base = 16;
      _case_mode = (c == 'X') ? CaseMode_UPPER : CaseMode_LOWER;
      break;
    case 'c':
    case 'C':
      _justify_mode = JustifyMode_CENTRE;
      break;
    case 'r':
    case 'R':
      _justify_mode = JustifyMode_RIGHT;
      break;
    case 'l':
    case 'L':
      _justify_mode = JustifyMode_LEFT;
      break;
    case 'k':
    case 'K':
      _justify_mode = JustifyMode_LEFT_FILL;
      break;
    case 'm':
    case 'M': {
      const std::int32_t v = parse_value(st);
      _max_len = (v < 0) ? 0 : v;
      break;
    }
    case 'w':
    case 'W':
      if (st.pos >= st.len) {
        st.err = -1;
      } else {
        _whitespace = st.txt[st.pos++];
      }
      break;
    case 'p':
    case 'P': {
      const std::int32_t v = parse_value(st);
      _nbr_decimals = (v < 0) ? 0 : v;
      break;
    }
    case 's':
    case 'S': {
      const std::int32_t v = parse_value(st);
      _group_size = (v < 0) ? 0 : v;
      break;
    }
    case 'e':
    case 'E':
    case 'g':
    case 'G':
      _float_mode = (c == 'e' || c == 'E') ? FloatMode_EXP : FloatMode_AUTO;
      _exp_size = is_value_start(st) ? parse_value(st) : 0;
      break;
    case 'f':
    case 'F':
      _float_mode = FloatMode_FIXED;
      break;
    case 'v':
    case 'V':
      _zero_trail = true;
      break;
    case 'o':
    case 'O':
      _zero_trail = false;
      break;
    case 't':
    case 'T':
      _truncate = true;
      break;
    default:
      // Anything else (stray digits, blanks, unknown letters) is ignored.
      break;
    }
  }
  return st.err;
}

bool FmtInfo::is_value_start(const ParserState &st) {
  if (st.pos >= st.len) {
    return false;
  }
  const char c = st.txt[st.pos];
  return is_digit(c) || c == '!' || c == '$';
}

std::int32_t FmtInfo::parse_value(ParserState &st) {
  // "$n" is the n-th option value, and n is itself a value, so "$" may
  // repeat; resolved from the inside out without recursion.
  int nbr_indirections = 0;
  while (st.pos < st.len && st.txt[st.pos] == '$') {
    ++nbr_indirections;
    ++st.pos;
  }
  std::int32_t v = parse_single_value(st);
  for (int i = 0; i < nbr_indirections && st.err == 0; ++i) {
    if (v < 1 || v > 4 || v > st.nbr_opt_vals) {
      st.err = -1;
      return 0;
    }
    v = st.opt_vals[v - 1];
  }
  return (st.err == 0) ? v : 0;
}

std::int32_t FmtInfo::parse_single_value(ParserState &st) {
  if (st.pos >= st.len) {
    st.err = -1;
    return 0;
  }
  const char c = st.txt[st.pos];
  if (c == '!') {
    ++st.pos;
    if (st.next_excl_idx >= st.nbr_opt_vals || st.next_excl_idx >= 4) {
      st.err = -1;
      return 0;
    }
    return st.opt_vals[st.next_excl_idx++];
  }
  return parse_number(st);
}

std::int32_t FmtInfo::parse_number(ParserState &st) {
  if (st.pos >= st.len || !is_digit(st.txt[st.pos])) {
    st.err = -1;
    return 0;
  }
  std::int32_t v = 0;
  while (st.pos < st.len && is_digit(st.txt[st.pos])) {
    if (v >= NUMBER_LIMIT) {
      st.err = -1;
      return 0;
    }
    v = v * 10 + (st.txt[st.pos] - '0');
    ++st.pos;
  }
  return v;
}

} // namespace kiv::txt::out
