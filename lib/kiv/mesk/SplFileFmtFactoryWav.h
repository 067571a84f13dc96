#pragma once

#include "kiv/mesk/SplFileFmtFactoryInterface.h"

namespace kiv::mesk {

// Recognises RIFF/WAVE files and makes SplFileFmtWav objects.
class SplFileFmtFactoryWav : public SplFileFmtFactoryInterface {
protected:
  int do_detect_format(kiv::sys::File &file, int &fmt_id, const std::uint8_t *hdr_ptr) override;
  int do_create_format(FormatSPtr &fmt_sptr) override;
};

} // namespace kiv::mesk
