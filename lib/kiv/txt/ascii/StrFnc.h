#pragma once

// Single-byte string utilities with ASCII character classes: only A-Z and
// a-z change case, and white space is blank, tab, line feed, vertical tab,
// form feed and carriage return. Other bytes (UTF-8 sequences among them)
// pass through unchanged.

#include <string>

namespace kiv::txt::ascii {

// Index of the first case-insensitive match, or Err_NOT_FOUND; an empty
// searched text gives 0.
long strstr_ci(const char *text, const char *searched);

// true when equal ignoring case.
bool strcmp_ci(const char *a, const char *b);

void to_lcase_inplace(char *text);
void to_lcase_inplace(std::string &text);
void to_ucase_inplace(char *text);
void to_ucase_inplace(std::string &text);
std::string to_lcase(const std::string &text);
std::string to_ucase(const std::string &text);

// One character to lower case (lower true) or upper case.
char change_case(char c, bool lower);

// The text without its leading and trailing white space.
std::string trim_spaces(const char *text);

} // namespace kiv::txt::ascii
