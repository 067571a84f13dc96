#pragma once

#include "kiv/mem/SharedPtr.h"

#include <string>
#include <vector>

namespace kiv::sys {
class FileRef;
}

namespace kiv::util {

// Path text utilities and creation of a whole folder chain. "/" is the only
// delimiter: a "\" is an ordinary character of a name.
class FileOp {
public:
  FileOp() = delete;

  // Splits at every delimiter: "/a/b/" gives "", "a", "b", "". An empty path
  // gives one empty part.
  static void split_path(std::vector<std::string> &parts, const std::string &path);
  // name is what follows the last delimiter and dir everything up to and
  // including it; without a delimiter dir is empty and name the whole path.
  static void split_path_fname(std::string &dir, std::string &name, const std::string &path);
  // The path without trailing delimiters; the first character always stays,
  // so "/" stays "/".
  static std::string remove_terminal_delim(const std::string &path);
  // Makes every missing folder of path and returns the innermost one; null
  // (logged) when the path cannot be simplified, its root is missing or a
  // folder cannot be made. The folder creation's run-time errors (a file in
  // the way, no permission) reach the caller.
  static kiv::mem::SharedPtr<kiv::sys::FileRef> create_dir_and_enter(std::string path);
};

} // namespace kiv::util
