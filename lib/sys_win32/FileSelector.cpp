#include "sys_win32/FileSelector.h"

#include "sys_win32/ChildProgram.h"

#include "kiv/odbg/Log.h"

#include <algorithm>

namespace sys {

namespace {

// zenity ends its answer with a line feed.
void trim_line_end(std::string &text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
    text.pop_back();
  }
}

} // namespace

FileSelector::FileSelector() : _filter_list{Filter{"All files", "*.*"}} {}

void FileSelector::set_filter_list(const FilterList &filter_list) {
  _filter_list = filter_list;
  const int last = std::max(0, static_cast<int>(_filter_list.size()) - 1);
  _active_filter = std::min(_active_filter, last);
}

std::string FileSelector::make_zenity_filter(const Filter &filter) {
  std::string patterns = filter._pattern;
  std::replace(patterns.begin(), patterns.end(), ',', ' ');
  return filter._name + " | " + patterns;
}

void FileSelector::complete_file_extension() {
  const std::size_t sep = _filename.find_last_of('/');
  const std::size_t dot = _filename.find_last_of('.');
  if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) {
    return;
  }
  if (_active_filter < 0 || _active_filter >= static_cast<int>(_filter_list.size())) {
    return;
  }
  const std::string &pattern = _filter_list[static_cast<std::size_t>(_active_filter)]._pattern;
  const std::size_t star = pattern.find_last_of('*');
  if (star == std::string::npos) {
    return;
  }
  _filename += pattern.substr(star + 1);
}

int FileSelector::select_file(bool for_saving) {
  try {
    std::vector<std::string> argv{"zenity", "--file-selection"};
    if (for_saving) {
      argv.push_back("--save");
    }
    argv.push_back("--title=" + _title);
    if (!_filename.empty()) {
      argv.push_back("--filename=" + _filename);
    }
    // zenity preselects the first filter: the active one goes first.
    const int nbr = static_cast<int>(_filter_list.size());
    if (_active_filter >= 0 && _active_filter < nbr) {
      argv.push_back("--file-filter=" + make_zenity_filter(_filter_list[static_cast<std::size_t>(_active_filter)]));
    }
    for (int i = 0; i < nbr; ++i) {
      if (i != _active_filter) {
        argv.push_back("--file-filter=" + make_zenity_filter(_filter_list[static_cast<std::size_t>(i)]));
      }
    }
    std::string answer;
    int exit_code = -1;
    if (ChildProgram::run(argv, &answer, exit_code) != 0) {
      return Err_DIALOG;
    }
    if (exit_code == 1) {
      return 1;
    }
    trim_line_end(answer);
    if (exit_code != 0 || answer.empty() || answer.size() > MAX_PATH_LEN) {
      KIV_LOG_ERR("sys::FileSelector::select_file(): The chooser failed (exit %1%).", exit_code);
      return Err_DIALOG;
    }
    _filename = answer;
    complete_file_extension();
    return 0;
  } catch (...) {
    return Err_DIALOG;
  }
}

} // namespace sys
