#pragma once

// The folder chooser, shown with "zenity --file-selection --directory" (an
// argument vector, never a shell). Blocks the calling thread.

#include <string>

namespace sys {

class DirectorySelector {
public:
  static constexpr int Err_NO_PATH = -1023; // the answer was no folder path
  static constexpr int Err_DIALOG = -1024;  // the chooser failed or could not start

  void set_dir_path(const std::string &path) { _dir_path = path; }
  const std::string &get_dir_path() const { return _dir_path; }
  void set_title(const std::string &title) { _title = title; }
  const std::string &get_title() const { return _title; }

  // 0 chosen (the path is stored), 1 cancelled, Err_NO_PATH, Err_DIALOG.
  int select_directory();

private:
  std::string _dir_path;
  std::string _title;
};

} // namespace sys
