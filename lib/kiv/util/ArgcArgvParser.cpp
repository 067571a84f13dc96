#include "kiv/util/ArgcArgvParser.h"

namespace kiv::util {

void ArgcArgvParser::parse_line(const char *line, bool with_program_name, const char *delimiters) {
  _lexem_list.clear();
  _lexem_0_list.clear();
  if (!with_program_name) {
    _lexem_list.emplace_back();
  }

  bool in_quotes = false;
  bool in_word = false;
  const char *word_beg = nullptr;
  const char *pos = (line == nullptr) ? "" : line;
  for (; *pos != '\0'; ++pos) {
    const char ch = *pos;
    if (in_quotes) {
      // Even the closing quote starts a word here: "" is an empty argument.
      if (!in_word) {
        in_word = true;
        word_beg = pos;
      }
      if (ch == '"') {
        _lexem_list.emplace_back(word_beg, pos);
        in_word = false;
        in_quotes = false;
      }
    } else if (ch == '"') {
      if (in_word) {
        _lexem_list.emplace_back(word_beg, pos);
        in_word = false;
      }
      in_quotes = true;
    } else if (in_word) {
      if (is_delimiter(ch, delimiters)) {
        _lexem_list.emplace_back(word_beg, pos);
        in_word = false;
      }
    } else if (!is_delimiter(ch, delimiters)) {
      in_word = true;
      word_beg = pos;
    }
  }
  if (in_word) {
    _lexem_list.emplace_back(word_beg, pos);
  }

  _lexem_0_list.reserve(_lexem_list.size() + 1);
  for (const std::string &lexem : _lexem_list) {
    _lexem_0_list.push_back(lexem.c_str());
  }
  _lexem_0_list.push_back(nullptr);
  _parsed_flag = true;
}

void ArgcArgvParser::get_argc_argv(int &argc, const char *const *&argv) const {
  argc = static_cast<int>(_lexem_list.size());
  argv = (argc == 0) ? nullptr : _lexem_0_list.data();
}

bool ArgcArgvParser::is_delimiter(char ch, const char *delimiters) {
  if (delimiters == nullptr) {
    return false;
  }
  for (const char *d = delimiters; *d != '\0'; ++d) {
    if (*d == ch) {
      return true;
    }
  }
  return false;
}

} // namespace kiv::util
