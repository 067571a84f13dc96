#pragma once

// The file chooser, shown with "zenity --file-selection" (an argument
// vector, never a shell). Blocks the calling thread until the user answers.

#include <string>
#include <vector>

namespace sys {

class FileSelector {
public:
  // Codes of select_file_for_*.
  static constexpr int Err_DIALOG = -1024; // the chooser failed or could not start

  struct Filter {
    std::string _name;    // shown to the user
    std::string _pattern; // "*.abc" or several joined by ",": "*.abc,*.xyz"
  };
  using FilterList = std::vector<Filter>;

  // Longest chosen path accepted, bytes.
  static constexpr std::size_t MAX_PATH_LEN = 1023;

  FileSelector(); // one filter: "All files", "*.*"

  void set_filename(const std::string &filename) { _filename = filename; }
  const std::string &get_filename() const { return _filename; }
  void set_title(const std::string &title) { _title = title; }
  const std::string &get_title() const { return _title; }
  // The active filter is limited to the last filter of the new list.
  void set_filter_list(const FilterList &filter_list);
  const FilterList &get_filter_list() const { return _filter_list; }
  void set_active_filter(int index) { _active_filter = index; }
  int get_active_filter() const { return _active_filter; }

  // 0 chosen (the file name becomes the path, its extension completed), 1
  // cancelled, Err_DIALOG. zenity cannot report the filter the user picked,
  // so the active filter is shown first and stays active.
  int select_file_for_opening() { return select_file(false); }
  int select_file_for_saving() { return select_file(true); }

  // Without a "." after the last "/", appends the active filter's pattern
  // after its last "*" ("*.abc" gives ".abc"); a pattern without "*" adds
  // nothing.
  void complete_file_extension();

  // The zenity filter argument: "NAME | *.abc *.xyz" for "*.abc,*.xyz".
  static std::string make_zenity_filter(const Filter &filter);

private:
  int select_file(bool for_saving);

  std::string _filename;
  int _active_filter = 0;
  FilterList _filter_list;
  std::string _title;
};

} // namespace sys
