#pragma once

// The parser of the configuration key text (format in ConfKey.h). One
// process-wide instance; calls are serialised by its lock, and the last
// error belongs to the latest call.
//
// Reading rules: lines; inside double quotes every character belongs to the
// lexeme (a doubled quote stands for one) and a quoted lexeme is always a
// name or a text; outside, "//" starts a comment, "=", "{" and "}" stand
// alone, carriage returns are dropped and blanks, line feeds, tabs,
// backspaces and vertical tabs separate. The whole text is exactly one key.

#include "basic/ConfKeyContent.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace basic {

class ConfKeyFactory {
public:
  // The factory's last error; 0 = success.
  enum Err : int {
    Err_TRAILING_OR_NO_KEY = -1015, // lexemes after the root key, or no key first
    Err_TEXT_MISSING = -1016,       // a text content missing at the end
    Err_LIST = -1017,               // a list not closed, holding a non-content, or nested too deep
    Err_DATA_CONTENT = -1018,       // a data key's content missing
    Err_GROUP = -1019,              // a group not closed, holding a non-key, or nested too deep
    Err_LEXICAL = -1020,            // an open quote at a line end, unbalanced braces
    Err_UNKNOWN = -1024,            // no known kind, or an invalid key name
  };

  // Deepest nesting of groups, and of lists, the parser accepts.
  static constexpr int MAX_DEPTH = 64;

  static ConfKeyFactory &get_instance();

  // The root key, or null with get_last_error() telling why (0 for a text
  // without any lexeme). Never throws for any text.
  std::unique_ptr<ConfKeyInterface> create_key(const std::string &text);
  int get_last_error() const;

private:
  struct Lexeme {
    std::string _text;
    bool _quoted_flag;
  };

  ConfKeyFactory() = default;

  int read_lexemes(const std::string &text);
  bool is_structure(std::size_t pos, const char *sym_0) const;
  bool is_key_at(std::size_t pos) const;
  std::unique_ptr<ConfKeyInterface> read_key(std::size_t &pos, int depth, int &err);
  std::unique_ptr<ConfKeyInterface> read_key_multi(std::size_t &pos, int depth, int &err);
  std::unique_ptr<ConfKeyInterface> read_key_data(std::size_t &pos, int &err);
  std::unique_ptr<ConfKeyContentInterface> read_content(std::size_t &pos, int depth, int &err);

  mutable std::mutex _mutex;
  std::vector<Lexeme> _lexeme_arr;
  int _last_error = 0;
};

} // namespace basic
