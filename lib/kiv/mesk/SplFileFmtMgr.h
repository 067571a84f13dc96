#pragma once

#include "kiv/mesk/SplFileFmtFactoryInterface.h"

#include <cstdint>
#include <map>

namespace kiv::sys {
class File;
}

namespace kiv::mesk {

// The registry of format factories of one manager, by format id. Factories
// are not owned and must outlive their registration. Registration is not
// locked: it happens while no file is being opened.
class SplFileFmtMgr {
public:
  using FormatSPtr = SplFileFmtFactoryInterface::FormatSPtr;

  SplFileFmtMgr() = default;
  SplFileFmtMgr(const SplFileFmtMgr &) = delete;
  SplFileFmtMgr &operator=(const SplFileFmtMgr &) = delete;
  virtual ~SplFileFmtMgr() = default;

  // Err_FORMAT_ALREADY_REGISTERED when an id was taken (the new factory
  // replaces the old one all the same), else 0.
  int register_format_factory(int fmt_id, SplFileFmtFactoryInterface &factory);
  int unregister_format_factory(int fmt_id);

  // Asks the factories in ascending id order. fmt_id -1 and
  // Err_UNKNOWN_FILE_FORMAT when none recognises the bytes.
  int detect_format(kiv::sys::File &file, int &fmt_id, const std::uint8_t *hdr_ptr);
  int create_format(FormatSPtr &fmt_sptr, int fmt_id);

private:
  std::map<int, SplFileFmtFactoryInterface *> _factory_map;
};

} // namespace kiv::mesk
