#pragma once

#include "kiv/conc/trans/BufferizedObj.h"
#include "kiv/mesk/SplCacheFileDesc.h"

#include <cstdint>
#include <map>
#include <vector>

namespace kiv::sys {
class Mutex;
}

namespace kiv::mesk {

// The cache's opened files by identifier. Changes are made on a copy of the
// map (under the cache mutex) and published by one pointer store under the
// real-time mutex; the replaced map is released after that lock, so the
// real-time side reads without a lock and never sees a half-changed map.
class SplCacheFilePool {
public:
  using DescMap = std::map<std::int32_t, SplCacheFileDesc::SPtr>;
  using DescMapBuf = kiv::conc::BufferizedObj<DescMap>;

  explicit SplCacheFilePool(kiv::sys::Mutex &mutex_rt) : _mutex_rt(mutex_rt) {}
  virtual ~SplCacheFilePool() = default;
  SplCacheFilePool(const SplCacheFilePool &) = delete;
  SplCacheFilePool &operator=(const SplCacheFilePool &) = delete;

  // Real-time, with the real-time mutex held for the cycle: no lock, no
  // allocation; valid until the cycle ends.
  SplCacheFileDesc *find_file_rt(std::int32_t id) const;
  bool find_file(std::int32_t id, SplCacheFileDesc::SPtr &desc) const;
  void list_files(std::vector<std::int32_t> &ids) const;
  bool is_empty() const { return _desc_map_buf.use_safe().empty(); }

  int add_file(const SplCacheFileDesc::SPtr &desc);
  int remove_file(std::int32_t id);
  int clear();

private:
  kiv::sys::Mutex &_mutex_rt;
  DescMapBuf _desc_map_buf;
};

} // namespace kiv::mesk
