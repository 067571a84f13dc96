#pragma once

#include "kiv/zarn/plat/Chooser.h"

#include <functional>
#include <string>
#include <vector>

namespace kiv::zarn::plat {

// The chooser of tests: records each argument vector, runs the hook while
// the dialog is "open" and answers with the scripted outcome.
class ChooserScripted : public Chooser {
public:
  Outcome _outcome;            // the answer of every run
  std::function<void()> _hook; // runs while open
  std::vector<std::vector<std::string>> _argv_list;

  // Answers exit 0 with the line, or the status with no output.
  void answer(const std::string &line) {
    _outcome = Outcome();
    _outcome._ran_flag = true;
    _outcome._exit_status = 0;
    _outcome._output = line + "\n";
  }
  void answer_status(int exit_status) {
    _outcome = Outcome();
    _outcome._ran_flag = true;
    _outcome._exit_status = exit_status;
  }

protected:
  Outcome do_run(const std::vector<std::string> &argv) override {
    _argv_list.push_back(argv);
    if (_hook) {
      _hook();
    }
    return _outcome;
  }
};

} // namespace kiv::zarn::plat
