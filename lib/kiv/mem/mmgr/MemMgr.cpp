#include "kiv/mem/mmgr/MemMgr.h"

#include <cstdint>
#include <new>

namespace kiv::mem::mmgr {

MemMgr::MemMgr(std::int32_t size) { add_memory_throw(size); }

int MemMgr::add_memory(std::int32_t size) {
  if (size <= 0 || std::int64_t(_total) + size > INT32_MAX) {
    return -1;
  }
  try {
    kiv::mem::SharedPtr<MemZone> zone_ptr(new MemZone);
    if (zone_ptr->set_size(size) != 0) {
      return -1;
    }
    _zone_list.push_back(zone_ptr);
  } catch (const std::bad_alloc &) {
    return -1;
  }
  _total += size;
  return 0;
}

void MemMgr::add_memory_throw(std::int32_t size) {
  if (add_memory(size) != 0) {
    throw std::bad_alloc();
  }
}

void *MemMgr::do_allocate_bytes(std::int32_t nbr_bytes) {
  if (nbr_bytes <= 0) {
    return nullptr;
  }
  for (const kiv::mem::SharedPtr<MemZone> &zone_ptr : _zone_list) {
    if (std::int64_t(nbr_bytes) + zone_ptr->get_allocated_mem() < zone_ptr->get_total_mem()) {
      void *const data_ptr = zone_ptr->allocate(nbr_bytes);
      if (data_ptr != nullptr) {
        _allocated += nbr_bytes;
        return data_ptr;
      }
    }
  }
  return nullptr;
}

void MemMgr::do_deallocate_bytes(void *ptr) {
  if (ptr == nullptr) {
    return;
  }
  for (const kiv::mem::SharedPtr<MemZone> &zone_ptr : _zone_list) {
    if (zone_ptr->is_block_belonging_to_the_zone(ptr)) {
      const std::int32_t before = zone_ptr->get_allocated_mem();
      zone_ptr->deallocate(ptr);
      _allocated += zone_ptr->get_allocated_mem() - before;
      return;
    }
  }
}

} // namespace kiv::mem::mmgr
