#pragma once

#include <cstddef>
#include <set>

namespace kiv::zarn {

class CacheImpl;

// The render caches drawn with one engine, so that a lost device can save,
// restore or release them all. It does not own them.
class CacheManager {
public:
  virtual ~CacheManager() = default;

  void add(CacheImpl &cache) { _cache_ptr_set.insert(&cache); }
  void remove(CacheImpl &cache) { _cache_ptr_set.erase(&cache); }
  size_t size() const { return _cache_ptr_set.size(); }
  void release_all();
  void save_all();
  void restore_all();

private:
  std::set<CacheImpl *> _cache_ptr_set;
};

} // namespace kiv::zarn
