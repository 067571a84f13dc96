#pragma once

#include "kiv/mesk/SplFileBitFmt.h"
#include "kiv/mesk/SplFileFmtFactoryInterface.h"

#include <cstdint>

namespace kiv::sys {
class File;
}

namespace kiv::mesk {

class SplFileExtData;
class SplFileFmtMgr;

// Operations shared by the formats and the manager.
class SplFileFmtTools {
public:
  using FormatSPtr = SplFileFmtFactoryInterface::FormatSPtr;

  SplFileFmtTools() = delete;

  static int get_nbr_bytes_per_sample(SplFileBitFmt bit_fmt);
  // The integer magnitude that stands for full scale (1.0 for float).
  static double get_std_nominal_val(SplFileBitFmt bit_fmt);

  // Detects the format of an open file and makes its format object; fmt_sptr
  // is empty on failure.
  static int detect_format(kiv::sys::File &file, FormatSPtr &fmt_sptr, SplFileFmtMgr &fmt_mgr);
  // Writes every part at its position, first extending the file to the
  // parts' extent.
  static int write_parts(kiv::sys::File &file, const SplFileExtData &ext_data);
  // Reads [pos, pos + len) into parts of at most 1 GiB each; the range is
  // cut to the file's end.
  static int read_and_store_part(kiv::sys::File &file, SplFileExtData &ext_data, std::int64_t pos,
                                 std::int64_t len);
};

} // namespace kiv::mesk
