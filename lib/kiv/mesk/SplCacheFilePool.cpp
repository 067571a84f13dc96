#include "kiv/mesk/SplCacheFilePool.h"

#include "kiv/mem/TransactionGuard.h"
#include "kiv/mesk/Err.h"
#include "kiv/odbg/Log.h"
#include "kiv/sys/Mutex.h"

#include <mutex>

namespace kiv::mesk {

SplCacheFileDesc *SplCacheFilePool::find_file_rt(std::int32_t id) const {
  const DescMap &map = _desc_map_buf.use_safe();
  const auto it = map.find(id);
  return it == map.end() ? nullptr : it->second.get();
}

bool SplCacheFilePool::find_file(std::int32_t id, SplCacheFileDesc::SPtr &desc) const {
  const DescMap &map = _desc_map_buf.use_safe();
  const auto it = map.find(id);
  if (it == map.end()) {
    desc = SplCacheFileDesc::SPtr();
    return false;
  }
  desc = it->second;
  return true;
}

void SplCacheFilePool::list_files(std::vector<std::int32_t> &ids) const {
  ids.clear();
  for (const auto &entry : _desc_map_buf.use_safe()) {
    ids.push_back(entry.first);
  }
}

int SplCacheFilePool::add_file(const SplCacheFileDesc::SPtr &desc) {
  kiv::mem::TransactionGuard<DescMapBuf> guard(_desc_map_buf);
  try {
    _desc_map_buf.use_for_mod()[desc->get_id()] = desc;
    std::lock_guard<kiv::sys::Mutex> lock(_mutex_rt);
    guard.commit_fast();
  } catch (...) {
    KIV_LOG_ERR("add_file(): Exception.");
    return Err_EXCEPTION;
  }
  return 0;
}

int SplCacheFilePool::remove_file(std::int32_t id) {
  kiv::mem::TransactionGuard<DescMapBuf> guard(_desc_map_buf);
  try {
    DescMap &map = _desc_map_buf.use_for_mod();
    const auto it = map.find(id);
    if (it == map.end()) {
      KIV_LOG_ERR("remove_file(): File not found (id %1%).", id);
      return Err_CACHED_FILE_NOT_FOUND;
    }
    map.erase(it);
    std::lock_guard<kiv::sys::Mutex> lock(_mutex_rt);
    guard.commit_fast();
  } catch (...) {
    KIV_LOG_ERR("remove_file(): Exception.");
    return Err_EXCEPTION;
  }
  return 0;
}

int SplCacheFilePool::clear() {
  kiv::mem::TransactionGuard<DescMapBuf> guard(_desc_map_buf);
  try {
    _desc_map_buf.start_transaction_with_new_object(std::make_unique<DescMap>());
    std::lock_guard<kiv::sys::Mutex> lock(_mutex_rt);
    guard.commit_fast();
  } catch (...) {
    KIV_LOG_ERR("clear(): Exception.");
    return Err_EXCEPTION;
  }
  return 0;
}

} // namespace kiv::mesk
