#include "sys_win32/DirectorySelector.h"

#include "sys_win32/ChildProgram.h"

#include "kiv/odbg/Log.h"

#include <vector>

namespace sys {

int DirectorySelector::select_directory() {
  try {
    std::vector<std::string> argv{"zenity", "--file-selection", "--directory", "--title=" + _title};
    if (!_dir_path.empty()) {
      // A final "/" makes zenity open the folder itself.
      argv.push_back("--filename=" + _dir_path + (_dir_path.back() == '/' ? "" : "/"));
    }
    std::string answer;
    int exit_code = -1;
    if (ChildProgram::run(argv, &answer, exit_code) != 0) {
      return Err_DIALOG;
    }
    if (exit_code == 1) {
      return 1;
    }
    if (exit_code != 0) {
      KIV_LOG_ERR("sys::DirectorySelector::select_directory(): The chooser failed (exit %1%).", exit_code);
      return Err_DIALOG;
    }
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) {
      answer.pop_back();
    }
    if (answer.empty() || answer[0] != '/') {
      return Err_NO_PATH;
    }
    _dir_path = answer;
    return 0;
  } catch (...) {
    return Err_DIALOG;
  }
}

} // namespace sys
