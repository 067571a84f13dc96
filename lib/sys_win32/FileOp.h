#pragma once

#include <string>

namespace sys {

// Path helpers. "/" separates folders here; "\" is accepted too, so that
// paths stored by the Windows build still split.
class FileOp {
public:
  // The last component (file name with its extension).
  static std::string extract_filename(const std::string &path);
  // Everything before the last component, without a final "/" or "\".
  static std::string extract_pathname(const std::string &path);
  // The file can be opened for reading.
  static bool is_existing(const std::string &path);
  // Portable form: "\" and "/" become "^/", "^" becomes "^^".
  static std::string conv_path_sys_to_port(const std::string &path);
  // Back from the portable form: "^/" gives "/", "^^" gives "^", "^" and any
  // other character are both dropped.
  static std::string conv_path_port_to_sys(const std::string &path);
};

} // namespace sys
