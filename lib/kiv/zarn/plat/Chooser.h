#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace kiv::zarn::plat {

// The file and folder dialogs: another program (zenity) shown modally, given
// an argument vector, answering with its exit status and one line of output.
// Two back ends share this interface: ChooserZenity spawns the program,
// ChooserScripted records what it is given and answers from a script. GUI
// thread.
class Chooser {
public:
  // Longest output taken from the program; more reads as a cancel.
  static constexpr std::size_t MAX_OUTPUT_SIZE = 64u << 10;

  // What the program did: whether it ran, its exit status and its output.
  struct Outcome {
    bool _ran_flag = false;
    int _exit_status = -1;
    std::string _output;
    bool _overflow_flag = false; // more than MAX_OUTPUT_SIZE bytes came
  };

  enum Status {
    Status_CHOSEN,    // _path holds the choice
    Status_CANCELLED, // the user gave no choice, or nothing usable came
    Status_FAILED,    // the program could not run or failed (logged)
  };
  struct Result {
    Status _status = Status_FAILED;
    std::string _path; // UTF-8, empty unless chosen
  };

  // The installed back end, else a ChooserZenity.
  static Chooser &use_instance();
  // Tests: puts a back end in place (null: back to the default one).
  static void install(std::unique_ptr<Chooser> chooser_aptr);

  virtual ~Chooser() = default;

  // Runs the dialog and reads its answer: exit 0 with one line of valid
  // UTF-8 is a choice, exit 1 a cancel, anything else a failure.
  Result run(const std::vector<std::string> &argv);

protected:
  Chooser() = default;
  // Runs the program to its end.
  virtual Outcome do_run(const std::vector<std::string> &argv) = 0;
};

} // namespace kiv::zarn::plat
