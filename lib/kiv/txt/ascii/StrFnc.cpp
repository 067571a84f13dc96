#include "kiv/txt/ascii/StrFnc.h"

#include "kiv/txt/Err.h"

namespace kiv::txt::ascii {

namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

long strstr_ci(const char *text, const char *searched) {
  if (searched[0] == '\0') {
    return 0;
  }
  for (long start = 0; text[start] != '\0'; ++start) {
    long i = 0;
    while (searched[i] != '\0' && text[start + i] != '\0' && upper(text[start + i]) == upper(searched[i])) {
      ++i;
    }
    if (searched[i] == '\0') {
      return start;
    }
    if (text[start + i] == '\0') {
      break; // the rest of the text is shorter than the searched text
    }
  }
  return Err_NOT_FOUND;
}

bool strcmp_ci(const char *a, const char *b) {
  for (;; ++a, ++b) {
    if (upper(*a) != upper(*b)) {
      return false;
    }
    if (*a == '\0') {
      return true;
    }
  }
}

void to_lcase_inplace(char *text) {
  for (; *text != '\0'; ++text) {
    *text = lower(*text);
  }
}

void to_lcase_inplace(std::string &text) {
  for (char &c : text) {
    c = lower(c);
  }
}

void to_ucase_inplace(char *text) {
  for (; *text != '\0'; ++text) {
    *text = upper(*text);
  }
}

void to_ucase_inplace(std::string &text) {
  for (char &c : text) {
    c = upper(c);
  }
}

std::string to_lcase(const std::string &text) {
  std::string out(text);
  to_lcase_inplace(out);
  return out;
}

std::string to_ucase(const std::string &text) {
  std::string out(text);
  to_ucase_inplace(out);
  return out;
}

char change_case(char c, bool lower_case) { return lower_case ? lower(c) : upper(c); }

std::string trim_spaces(const char *text) {
  const char *begin = text;
  while (is_space(*begin)) {
    ++begin;
  }
  const char *end = begin;
  for (const char *p = begin; *p != '\0'; ++p) {
    if (!is_space(*p)) {
      end = p + 1;
    }
  }
  return std::string(begin, end);
}

} // namespace kiv::txt::ascii
