#include "kiv/zark/CellList.h"

#include <cstdlib>
#include <cstring>

namespace kiv::zark {

void *MemMgrAutoGrow::do_allocate_bytes(std::int32_t nbr_bytes) {
  if (nbr_bytes < 0) {
    return nullptr;
  }
  auto *block_ptr = static_cast<unsigned char *>(std::malloc(PREFIX_SIZE + size_t(nbr_bytes)));
  if (block_ptr == nullptr) {
    return nullptr;
  }
  std::memcpy(block_ptr, &nbr_bytes, sizeof(nbr_bytes));
  _total_len += nbr_bytes;
  _alloc_mem += nbr_bytes;
  return block_ptr + PREFIX_SIZE;
}

void MemMgrAutoGrow::do_deallocate_bytes(void *ptr) {
  if (ptr == nullptr) {
    return;
  }
  auto *block_ptr = static_cast<unsigned char *>(ptr) - PREFIX_SIZE;
  std::int32_t nbr_bytes = 0;
  std::memcpy(&nbr_bytes, block_ptr, sizeof(nbr_bytes));
  _total_len -= nbr_bytes;
  _alloc_mem -= nbr_bytes;
  std::free(block_ptr);
}

void CellPoolWrapper::init() { _cell_pool.reserve(256); }

CellGeneric *CellPoolWrapper::take_cell() {
  if (_cell_pool.has_free_cell()) {
    return _cell_pool.use_free_cell();
  }
  return _cell_pool.buy_new_cell();
}

} // namespace kiv::zark
