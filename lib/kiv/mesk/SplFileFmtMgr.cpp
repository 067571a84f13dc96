#include "kiv/mesk/SplFileFmtMgr.h"

#include "kiv/mesk/Err.h"

#include <exception>

namespace kiv::mesk {

int SplFileFmtMgr::register_format_factory(int fmt_id, SplFileFmtFactoryInterface &factory) {
  try {
    auto [it, inserted] = _factory_map.insert_or_assign(fmt_id, &factory);
    (void)it;
    return inserted ? 0 : int(Err_FORMAT_ALREADY_REGISTERED);
  } catch (const std::exception &) {
    return Err_EXCEPTION;
  }
}

int SplFileFmtMgr::unregister_format_factory(int fmt_id) {
  if (_factory_map.erase(fmt_id) == 0) {
    return Err_FORMAT_NOT_REGISTERED;
  }
  return 0;
}

int SplFileFmtMgr::detect_format(kiv::sys::File &file, int &fmt_id, const std::uint8_t *hdr_ptr) {
  fmt_id = -1;
  for (auto &[id, factory_ptr] : _factory_map) {
    (void)id;
    const int ret = factory_ptr->detect_format(file, fmt_id, hdr_ptr);
    if (ret != 0) {
      fmt_id = -1;
      return ret;
    }
    if (fmt_id != -1) {
      return 0;
    }
  }
  return Err_UNKNOWN_FILE_FORMAT;
}

int SplFileFmtMgr::create_format(FormatSPtr &fmt_sptr, int fmt_id) {
  const auto it = _factory_map.find(fmt_id);
  if (it == _factory_map.end()) {
    return Err_UNKNOWN_FILE_FORMAT;
  }
  return it->second->create_format(fmt_sptr);
}

} // namespace kiv::mesk
