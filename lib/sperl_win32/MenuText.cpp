#include "sperl_win32/MenuText.h"

namespace sperl {

std::string make_delimiter_text(const std::string &label) {
  constexpr std::size_t LINE_LEN = 40;
  constexpr std::size_t MAX_LABEL_LEN = 123;
  std::string text = "--- " + label.substr(0, MAX_LABEL_LEN);
  if (text.size() < LINE_LEN) {
    text += ' ';
    text.append(LINE_LEN - text.size(), '-');
  }
  return text;
}

} // namespace sperl
