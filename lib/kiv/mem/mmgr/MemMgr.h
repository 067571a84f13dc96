#pragma once

// A memory manager over zones reserved up front (MemZone), for code that must
// not touch the system heap while audio runs: after the zones are added,
// allocating and freeing only walk and relink block headers. No lock: one
// thread at a time (the owner serialises access).

#include "kiv/mem/SharedPtr.h"
#include "kiv/mem/mmgr/MemMgrInterface.h"
#include "kiv/mem/mmgr/MemZone.h"

#include <cstdint>
#include <vector>

namespace kiv::mem::mmgr {

class MemMgr : public MemMgrInterface {
public:
  MemMgr() = default;
  // One zone of size bytes; raises std::bad_alloc when it cannot be had.
  explicit MemMgr(std::int32_t size);
  MemMgr(const MemMgr &) = delete;
  MemMgr &operator=(const MemMgr &) = delete;

  // Appends a zone of size bytes (a zone too small for one block is kept
  // and never serves). Returns 0, or -1 when the heap refused, size <= 0 or
  // the total would pass INT32_MAX.
  int add_memory(std::int32_t size);
  // As add_memory, raising std::bad_alloc instead of returning -1.
  void add_memory_throw(std::int32_t size);

protected:
  // First zone, in the order added, that can serve; null when none.
  void *do_allocate_bytes(std::int32_t nbr_bytes) override;
  // Addresses of no zone are ignored; see MemZone::deallocate for the rest.
  void do_deallocate_bytes(void *ptr) override;
  std::int32_t do_get_total_mem() const override { return _total; }
  std::int32_t do_get_allocated_mem() const override { return _allocated; }

private:
  std::int32_t _total = 0;
  std::int32_t _allocated = 0;
  std::vector<kiv::mem::SharedPtr<MemZone>> _zone_list;
};

} // namespace kiv::mem::mmgr
