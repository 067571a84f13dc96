#pragma once

// Runs a helper program (zenity, xdg-open) found on PATH with an argument
// vector, never through a shell, and waits for it to end.

#include <string>
#include <vector>

namespace sys {

class ChildProgram {
public:
  // Largest standard output kept, bytes; the rest is read and dropped.
  static constexpr std::size_t MAX_OUT_LEN = 65536;

  // argv[0] is looked up on PATH. stdin is /dev/null; stdout goes to
  // out_text when given (else to /dev/null). exit_code receives the exit
  // status, -1 when the program died by a signal. Answers 0, or -1 when it
  // could not be started (logged).
  static int run(const std::vector<std::string> &argv, std::string *out_text_ptr, int &exit_code);
};

} // namespace sys
