#pragma once

#include "kiv/mem/mmgr/MemMgr.h"
#include "kiv/mem/mmgr/MemMgrInterface.h"

#include <cstdint>

namespace kiv::mem::mmgr::test {

// Forwards to a zone MemMgr, counts the requests and refuses the one
// numbered fail_at (1-based) and every later one; 0 never refuses.
class CountingMemMgr : public MemMgrInterface {
public:
  explicit CountingMemMgr(std::int32_t size = 8 << 20) : _zones(size) {}

  int nbr_calls = 0;
  int fail_at = 0;

protected:
  void *do_allocate_bytes(std::int32_t nbr_bytes) override {
    ++nbr_calls;
    if (fail_at > 0 && nbr_calls >= fail_at) {
      return nullptr;
    }
    return _zones.allocate_bytes(nbr_bytes);
  }
  void do_deallocate_bytes(void *ptr) override { _zones.deallocate_bytes(ptr); }
  std::int32_t do_get_total_mem() const override { return _zones.get_total_mem(); }
  std::int32_t do_get_allocated_mem() const override { return _zones.get_allocated_mem(); }

private:
  MemMgr _zones;
};

} // namespace kiv::mem::mmgr::test
