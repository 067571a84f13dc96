#pragma once

#include "kiv/util/Date.h"

#include <string>

namespace kiv::lurn {

// The scan guard: while the farm scans a library, the task file names it
// (path and date lines, and a third line with the plug-in being scanned);
// the file is removed when the whole scan ends. A task file found at start
// names what crashed the previous scan (BlacklistMgr::add_from_task_file).
// One thread at a time.
class ScanTaskMgr {
public:
  explicit ScanTaskMgr(const std::string &filename);
  virtual ~ScanTaskMgr() = default;

  // Writes the library's two lines. The flag is set whatever the result.
  int begin_lib(const std::string &lib_path, const kiv::util::Date &date);
  // The file stays.
  int end_lib();
  // Adds the plug-in as third line while a library task runs.
  int begin_plug(const std::string &plug_id);
  // Back to the library's two lines.
  int end_plug();
  // Always 0.
  int remove_task_file();

  bool is_in_lib_task() const { return _in_lib_task_flag; }
  bool is_in_plug_task() const { return _in_plug_task_flag; }

private:
  int write_task_file(const std::string &text) const;

  bool _in_lib_task_flag = false;
  bool _in_plug_task_flag = false;
  const std::string _filename;
  std::string _lib_text; // the library's two lines
};

} // namespace kiv::lurn
