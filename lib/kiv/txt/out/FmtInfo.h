#pragma once

#include <cstdint>
#include <limits>

namespace kiv::txt::out {

// The rendering options of one placeholder, parsed from its option text
// ("m8rw0X"). Lives only while its placeholder is rendered; allocates nothing.
class FmtInfo {
public:
  enum JustifyMode : int {
    JustifyMode_LEFT = 0,      // no fill
    JustifyMode_RIGHT = 1,     // fill character before the value
    JustifyMode_CENTRE = 2,    // spaces on both sides, the smaller half before
    JustifyMode_LEFT_FILL = 3, // spaces after the value
  };
  enum FloatMode : int {
    FloatMode_AUTO = 0,
    FloatMode_FIXED = 1,
    FloatMode_EXP = 2,
  };
  enum CaseMode : int {
    CaseMode_DEFAULT = 0, // upper-case digits, text unchanged
    CaseMode_UPPER = 1,
    CaseMode_LOWER = 2,
  };
  enum SignMode : int {
    SignMode_NEG_ONLY = 0, // a sign only for negative numbers
    SignMode_SPACE = 1,    // a space where a non-negative number's sign goes
    SignMode_PLUS = 2,     // "+" before non-negative numbers
  };

  static constexpr std::int32_t NO_MAX_LEN = std::numeric_limits<std::int32_t>::max();

  FmtInfo() = default;

  // Reads the option letters of one placeholder; later letters override
  // earlier ones. opt_vals are the argument's option values that "!" and "$"
  // refer to. Returns 0, or -1 when the text is malformed (the placeholder
  // then renders nothing).
  int parse_options(const char *txt, int len, const std::int32_t *opt_vals, int nbr_opt_vals);

  std::int32_t get_max_len() const { return _max_len; }
  bool has_max_len() const { return _max_len < NO_MAX_LEN; }
  std::int32_t get_base() const { return _base; }
  std::int32_t get_nbr_decimals() const { return _nbr_decimals; }
  std::int32_t get_group_size() const { return _group_size; }
  std::int32_t get_exp_size() const { return _exp_size; }
  JustifyMode get_justify_mode() const { return _justify_mode; }
  FloatMode get_float_mode() const { return _float_mode; }
  CaseMode get_case_mode() const { return _case_mode; }
  SignMode get_sign_mode() const { return _sign_mode; }
  char get_whitespace() const { return _whitespace; }
  bool has_zero_trail() const { return _zero_trail; }
  bool is_truncated() const { return _truncate; }

private:
  // Cursor of one parse.
  struct ParserState {
    const char *txt;
    int len;
    const std::int32_t *opt_vals;
    int nbr_opt_vals;
    int err;           // 0 or -1
    int next_excl_idx; // option value that the next "!" takes
    int pos;
  };

  static bool is_value_start(const ParserState &st);
  static std::int32_t parse_value(ParserState &st);
  static std::int32_t parse_number(ParserState &st);
  static std::int32_t parse_single_value(ParserState &st);

  std::int32_t _max_len = NO_MAX_LEN;
  std::int32_t _base = 10;
  std::int32_t _nbr_decimals = 6;
  std::int32_t _group_size = 0;
  std::int32_t _exp_size = 0;
  JustifyMode _justify_mode = JustifyMode_LEFT;
  FloatMode _float_mode = FloatMode_AUTO;
  CaseMode _case_mode = CaseMode_DEFAULT;
  SignMode _sign_mode = SignMode_NEG_ONLY;
  char _whitespace = ' ';
  bool _zero_trail = false;
  bool _truncate = false;
};

} // namespace kiv::txt::out
