#pragma once

#include "kiv/mem/SharedPtr.h"
#include "kiv/mesk/SplFileFmtInterface.h"

#include <cstdint>

namespace kiv::sys {
class File;
}

namespace kiv::mesk {

// Recognises one file format from a file's first bytes and makes its format
// objects.
class SplFileFmtFactoryInterface {
public:
  // Number of leading bytes given to detection (zero-filled past the end of
  // a shorter file).
  static constexpr int FMT_DETECT_LEN = 512;

  using FormatSPtr = kiv::mem::SharedPtr<SplFileFmtInterface>;

  virtual ~SplFileFmtFactoryInterface() = default;

  // fmt_id becomes the factory's format when the bytes match, else -1.
  // Non-zero only when detection itself failed.
  int detect_format(kiv::sys::File &file, int &fmt_id, const std::uint8_t *hdr_ptr) {
    fmt_id = -1;
    return do_detect_format(file, fmt_id, hdr_ptr);
  }
  // Replaces what fmt_sptr held by a new format object.
  int create_format(FormatSPtr &fmt_sptr) { return do_create_format(fmt_sptr); }

protected:
  virtual int do_detect_format(kiv::sys::File &file, int &fmt_id, const std::uint8_t *hdr_ptr) = 0;
  virtual int do_create_format(FormatSPtr &fmt_sptr) = 0;
};

} // namespace kiv::mesk
