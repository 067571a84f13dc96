#include "sys_win32/SimpleMessageBox.h"

#include "sys_win32/ChildProgram.h"

#include <vector>

namespace sys {

int SimpleMessageBox::ask(const std::string &caption, const std::string &text, int button_set,
                          int default_button) {
  std::vector<std::string> argv{"zenity"};
  switch (button_set) {
  case ButtonSet_OK:
    argv.push_back("--info");
    break;
  case ButtonSet_OK_CANCEL:
    argv.insert(argv.end(), {"--question", "--ok-label=OK", "--cancel-label=Cancel"});
    break;
  case ButtonSet_YES_NO:
    argv.insert(argv.end(), {"--question", "--ok-label=Yes", "--cancel-label=No"});
    break;
  default:
    return -1;
  }
  if (button_set != ButtonSet_OK && default_button == 1) {
    argv.push_back("--default-cancel");
  }
  argv.push_back("--no-markup");
  argv.push_back("--title=" + caption);
  argv.push_back("--text=" + text);
  int exit_code = -1;
  if (ChildProgram::run(argv, nullptr, exit_code) != 0) {
    return -1;
  }
  if (exit_code == 0) {
    return 0;
  }
  // Closing a box that has only OK is its OK.
  if (exit_code == 1) {
    return button_set == ButtonSet_OK ? 0 : 1;
  }
  return -1;
}

} // namespace sys
