#pragma once

#include <string>

namespace kiv::sys {

// The state of one File.
class FileImpl {
public:
  // The path of the last open attempt that got past the flag checks.
  std::string _full_path;
  // -1 while no file is open.
  int _fd = -1;
  // The flags of that attempt, with File::Flags_READ added to Flags_WRITE.
  long _flags = 0;
};

} // namespace kiv::sys
