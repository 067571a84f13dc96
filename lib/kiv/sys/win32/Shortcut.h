#pragma once

#include <string>

namespace kiv::sys::win32 {

// Writes a desktop entry file (".desktop") at link_path that starts
// target_path with the arguments (command-line text, appended as they stand)
// in work_dir when it is not empty; the entry's name is the link file's name
// without ".desktop". All texts are UTF-8. Returns 0, the code of a text that
// is not valid UTF-8, or Err_CANNOT_SAVE_LINK when the file cannot be written.
int create_shortcut(const std::string &link_path, const std::string &target_path, const std::string &work_dir,
                    const std::string &arguments);

} // namespace kiv::sys::win32
