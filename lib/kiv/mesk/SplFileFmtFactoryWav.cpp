#include "kiv/mesk/SplFileFmtFactoryWav.h"

#include "kiv/mesk/Err.h"
#include "kiv/mesk/SplFileFmtWav.h"

#include <cstring>
#include <exception>

namespace kiv::mesk {

int SplFileFmtFactoryWav::do_detect_format(kiv::sys::File &file, int &fmt_id, const std::uint8_t *hdr_ptr) {
  (void)file;
  if (std::memcmp(hdr_ptr, "RIFF", 4) == 0 && std::memcmp(hdr_ptr + 8, "WAVE", 4) == 0) {
    fmt_id = SplFileFmt_WAV;
  }
  return 0;
}

int SplFileFmtFactoryWav::do_create_format(FormatSPtr &fmt_sptr) {
  try {
    fmt_sptr = FormatSPtr(new SplFileFmtWav);
  } catch (const std::exception &) {
    return Err_EXCEPTION;
  }
  return 0;
}

} // namespace kiv::mesk
