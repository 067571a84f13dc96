#pragma once

#include <string>
#include <vector>

namespace kiv::util {

// Splits a whole command line into arguments at delimiter characters, with
// double quotes grouping (there is no escape character: a quote always opens
// or closes, so x"y"z gives x, y and z), and presents them as argc/argv.
class ArgcArgvParser {
public:
  using LexemList = std::vector<std::string>;
  using Lexem0List = std::vector<const char *>;

  ArgcArgvParser() = default;
  // The argv pointers point into this object.
  ArgcArgvParser(const ArgcArgvParser &) = delete;
  ArgcArgvParser &operator=(const ArgcArgvParser &) = delete;
  virtual ~ArgcArgvParser() = default;

  // Replaces the arguments with those of line. Without the program's name in
  // the line, an empty first argument stands in for it, so that the program's
  // own arguments start at index 1. A null line or delimiter set is empty.
  void parse_line(const char *line, bool with_program_name, const char *delimiters);
  // argv is null when there is no argument, else argv[argc] is null as in a
  // program's own vector. Valid until the next parse or destruction.
  void get_argc_argv(int &argc, const char *const *&argv) const;
  const LexemList &use_lexem_list() const { return _lexem_list; }

private:
  static bool is_delimiter(char ch, const char *delimiters);

  bool _parsed_flag = false;
  LexemList _lexem_list;
  Lexem0List _lexem_0_list; // the texts of _lexem_list, then a null pointer
};

} // namespace kiv::util
