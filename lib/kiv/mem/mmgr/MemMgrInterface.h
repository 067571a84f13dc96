#pragma once

#include <cstdint>

namespace kiv::mem::mmgr {

// A memory manager: the source of the memory of mmgr::Vector and
// mmgr::CellPool. Implementations decide where the bytes come from.
class MemMgrInterface {
public:
  virtual ~MemMgrInterface() = default;

  // nbr_bytes bytes aligned for any standard type, or null when refused.
  void *allocate_bytes(std::int32_t nbr_bytes) { return do_allocate_bytes(nbr_bytes); }
  // ptr comes from allocate_bytes of this manager.
  void deallocate_bytes(void *ptr) { do_deallocate_bytes(ptr); }
  std::int32_t get_total_mem() const { return do_get_total_mem(); }
  std::int32_t get_allocated_mem() const { return do_get_allocated_mem(); }

protected:
  virtual void *do_allocate_bytes(std::int32_t nbr_bytes) = 0;
  virtual void do_deallocate_bytes(void *ptr) = 0;
  virtual std::int32_t do_get_total_mem() const = 0;
  virtual std::int32_t do_get_allocated_mem() const = 0;
};

} // namespace kiv::mem::mmgr
