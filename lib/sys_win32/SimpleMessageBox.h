#pragma once

#include <string>

namespace sys {

// A modal message box, shown with zenity (started with an argument vector,
// never a shell). Blocks the calling thread until the user answers.
class SimpleMessageBox {
public:
  enum ButtonSet : int {
    ButtonSet_OK = 0,
    ButtonSet_OK_CANCEL = 1,
    ButtonSet_YES_NO = 2,
  };

  // 0 for OK or Yes, 1 for Cancel or No, -1 when the box cannot be shown or
  // for any other answer. default_button 1 makes the second button the
  // default; zenity knows no further defaults.
  static int ask(const std::string &caption, const std::string &text, int button_set, int default_button);
};

} // namespace sys
