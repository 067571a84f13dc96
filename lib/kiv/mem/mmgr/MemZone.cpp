#include "kiv/mem/mmgr/MemZone.h"

#include "kiv/odbg/Log.h"

#include <cstring>
#include <new>

namespace kiv::mem::mmgr {

namespace {

constexpr std::ptrdiff_t OFS_NEXT = -20;
constexpr std::ptrdiff_t OFS_PREV = -16;
constexpr std::ptrdiff_t OFS_LEN = -12;
constexpr std::ptrdiff_t OFS_STATE = -8;
constexpr std::ptrdiff_t OFS_GUARD = -4;
constexpr std::ptrdiff_t OFS_NEXT_FREE = 0; // in a free block's data
constexpr std::ptrdiff_t OFS_PREV_FREE = 4;
constexpr std::int64_t BLOCK_OVERHEAD = 24; // guard after the data + next header
constexpr std::int64_t MIN_ZONE_SPAN = 32;  // first to end block
constexpr std::uint8_t GUARD_BYTE = 0xCC;
constexpr std::uint8_t STATE_FREE = 0;
constexpr std::uint8_t STATE_USED = 1;

std::uint32_t read_u32(const char *ptr) {
  std::uint32_t val;
  std::memcpy(&val, ptr, sizeof(val));
  return val;
}

void write_u32(char *ptr, std::uint32_t val) { std::memcpy(ptr, &val, sizeof(val)); }

std::uintptr_t round_up_16(std::uintptr_t val) { return (val + 15) & ~std::uintptr_t(15); }

bool is_guard_ok(const char *ptr) {
  for (int pos = 0; pos < 4; ++pos) {
    if (static_cast<std::uint8_t>(ptr[pos]) != GUARD_BYTE) {
      return false;
    }
  }
  return true;
}

} // namespace

int MemZone::set_size(std::int32_t size) {
  _mem_ptr.reset();
  _free_head_ptr = nullptr;
  _first_ptr = nullptr;
  _end_ptr = nullptr;
  _size = size;
  _allocated = 0;
  if (size <= 0) {
    return 0;
  }
  std::unique_ptr<char[]> mem_ptr(new (std::nothrow) char[std::size_t(size)]);
  if (mem_ptr == nullptr) {
    return -1;
  }
  const auto start = reinterpret_cast<std::uintptr_t>(mem_ptr.get());
  const std::uintptr_t end = (start + std::uintptr_t(size) - 4) & ~std::uintptr_t(15);
  const std::uintptr_t first = round_up_16(start + 20);
  if (end < first || std::int64_t(end - first) < MIN_ZONE_SPAN) {
    return 0;
  }
  _mem_ptr = std::move(mem_ptr);
  _first_ptr = _mem_ptr.get() + (first - start);
  _end_ptr = _mem_ptr.get() + (end - start);

  set_next(_first_ptr, _end_ptr);
  set_prev(_first_ptr, nullptr);
  set_len(_first_ptr, (_end_ptr - _first_ptr) - BLOCK_OVERHEAD);
  set_used(_first_ptr, false);
  set_next(_end_ptr, nullptr);
  set_prev(_end_ptr, _first_ptr);
  set_len(_end_ptr, 0);
  set_used(_end_ptr, false);
  set_next_free(_first_ptr, nullptr);
  set_prev_free(_first_ptr, nullptr);
  _free_head_ptr = _first_ptr;
  return 0;
}

bool MemZone::is_block_belonging_to_the_zone(const void *data_ptr) const {
  const auto *ptr = static_cast<const char *>(data_ptr);
  return is_valid() && ptr >= _first_ptr && ptr < _end_ptr;
}

void *MemZone::allocate(std::int32_t len) {
  if (!is_valid() || len <= 0) {
    return nullptr;
  }
  // The free list runs in address order: its first fit is the zone's first fit.
  char *blk_ptr = _free_head_ptr;
  while (blk_ptr != nullptr && get_len(blk_ptr) < len) {
    blk_ptr = get_next_free(blk_ptr);
  }
  if (blk_ptr == nullptr) {
    return nullptr;
  }

  char *const next_ptr = get_next(blk_ptr);
  // A free block fitting exactly ends where the next one starts, so R <= next.
  char *const rest_ptr = blk_ptr + round_up_16(std::uintptr_t(len) + BLOCK_OVERHEAD);
  if (next_ptr == _end_ptr || is_used(next_ptr)) {
    const std::int64_t rest_len = (next_ptr - rest_ptr) - BLOCK_OVERHEAD;
    if (rest_len > 0) {
      set_next(rest_ptr, next_ptr);
      set_prev(rest_ptr, blk_ptr);
      set_len(rest_ptr, rest_len);
      set_used(rest_ptr, false);
      set_prev(next_ptr, rest_ptr);
      set_next(blk_ptr, rest_ptr);
      free_list_replace(blk_ptr, rest_ptr);
    } else {
      free_list_remove(blk_ptr);
    }
  } else {
    // The rest and the free block after it become one free block, which
    // takes the place of both in the free list. R may overlap the next
    // block's header: read it first.
    char *const after_ptr = get_next(next_ptr);
    char *const prev_free_ptr = get_prev_free(blk_ptr);
    char *const next_free_ptr = get_next_free(next_ptr);
    set_next(rest_ptr, after_ptr);
    set_prev(rest_ptr, blk_ptr);
    set_len(rest_ptr, (after_ptr - rest_ptr) - BLOCK_OVERHEAD);
    set_used(rest_ptr, false);
    set_prev(after_ptr, rest_ptr);
    set_next(blk_ptr, rest_ptr);
    free_list_link(prev_free_ptr, rest_ptr, next_free_ptr);
  }
  set_used(blk_ptr, true);
  set_len(blk_ptr, len);
  _allocated += len;
  return blk_ptr;
}

void MemZone::deallocate(void *data_ptr) {
  char *const blk_ptr = static_cast<char *>(data_ptr);
  if (!is_used_block(blk_ptr)) {
    KIV_LOG_CACHE(kiv::odbg::Debugger::Level_ERROR, "MemZone::deallocate(): Not a used block of this zone.");
    return;
  }
  _allocated -= get_len(blk_ptr);

  char *const prev_ptr = get_prev(blk_ptr);
  char *const next_ptr = get_next(blk_ptr);
  const bool prev_free_flag = (prev_ptr != nullptr && !is_used(prev_ptr));
  const bool next_free_flag = (next_ptr != _end_ptr && !is_used(next_ptr));
  set_used(blk_ptr, false);

  if (prev_free_flag && next_free_flag) {
    free_list_remove(next_ptr); // the previous block takes in both
  } else if (next_free_flag) {
    free_list_replace(next_ptr, blk_ptr);
  } else if (!prev_free_flag) {
    char *pred_ptr = prev_ptr;
    while (pred_ptr != nullptr && is_used(pred_ptr)) {
      pred_ptr = get_prev(pred_ptr);
    }
    char *const succ_ptr = (pred_ptr != nullptr) ? get_next_free(pred_ptr) : _free_head_ptr;
    free_list_link(pred_ptr, blk_ptr, succ_ptr);
  }

  char *const start_ptr = prev_free_flag ? prev_ptr : blk_ptr;
  char *const end_ptr = next_free_flag ? get_next(next_ptr) : next_ptr;
  set_next(start_ptr, end_ptr);
  set_prev(end_ptr, start_ptr);
  set_len(start_ptr, (end_ptr - start_ptr) - BLOCK_OVERHEAD);
}

void MemZone::fill_nomansland(void *data_ptr) {
  char *const blk_ptr = static_cast<char *>(data_ptr);
  if (!is_used_block(blk_ptr)) {
    return;
  }
  std::memset(blk_ptr + OFS_GUARD, GUARD_BYTE, 4);
  std::memset(blk_ptr + get_len(blk_ptr), GUARD_BYTE, 4);
}

bool MemZone::is_nomansland_ok(const void *data_ptr) const {
  const char *const blk_ptr = static_cast<const char *>(data_ptr);
  return is_used_block(blk_ptr) && is_guard_ok(blk_ptr + OFS_GUARD) && is_guard_ok(blk_ptr + get_len(blk_ptr));
}

MemZone::BlockInfo MemZone::get_block_info(const void *data_ptr) const {
  const char *const blk_ptr = static_cast<const char *>(data_ptr);
  BlockInfo info;
  if (is_aligned_block_in_zone(blk_ptr, true)) {
    info.next_ptr = get_next(blk_ptr);
    info.prev_ptr = get_prev(blk_ptr);
    info.len = get_len(blk_ptr);
    info.used_flag = is_used(blk_ptr);
  }
  return info;
}

char *MemZone::link_to_ptr(std::uint32_t ofs) const { return ofs == 0 ? nullptr : _mem_ptr.get() + ofs; }

std::uint32_t MemZone::ptr_to_link(const char *ptr) const {
  return ptr == nullptr ? 0 : std::uint32_t(ptr - _mem_ptr.get());
}

char *MemZone::get_next(const char *data_ptr) const { return link_to_ptr(read_u32(data_ptr + OFS_NEXT)); }

char *MemZone::get_prev(const char *data_ptr) const { return link_to_ptr(read_u32(data_ptr + OFS_PREV)); }

void MemZone::set_next(char *data_ptr, const char *next_ptr) { write_u32(data_ptr + OFS_NEXT, ptr_to_link(next_ptr)); }

void MemZone::set_prev(char *data_ptr, const char *prev_ptr) { write_u32(data_ptr + OFS_PREV, ptr_to_link(prev_ptr)); }

std::int32_t MemZone::get_len(const char *data_ptr) { return std::int32_t(read_u32(data_ptr + OFS_LEN)); }

void MemZone::set_len(char *data_ptr, std::int64_t len) { write_u32(data_ptr + OFS_LEN, std::uint32_t(len)); }

bool MemZone::is_used(const char *data_ptr) { return std::uint8_t(data_ptr[OFS_STATE]) == STATE_USED; }

void MemZone::set_used(char *data_ptr, bool used_flag) {
  data_ptr[OFS_STATE] = char(used_flag ? STATE_USED : STATE_FREE);
  data_ptr[OFS_STATE + 1] = 0;
  data_ptr[OFS_STATE + 2] = 0;
  data_ptr[OFS_STATE + 3] = 0;
}

char *MemZone::get_next_free(const char *data_ptr) const { return link_to_ptr(read_u32(data_ptr + OFS_NEXT_FREE)); }

char *MemZone::get_prev_free(const char *data_ptr) const { return link_to_ptr(read_u32(data_ptr + OFS_PREV_FREE)); }

void MemZone::set_next_free(char *data_ptr, const char *next_ptr) {
  write_u32(data_ptr + OFS_NEXT_FREE, ptr_to_link(next_ptr));
}

void MemZone::set_prev_free(char *data_ptr, const char *prev_ptr) {
  write_u32(data_ptr + OFS_PREV_FREE, ptr_to_link(prev_ptr));
}

// Puts blk_ptr between two free blocks (either may be none: the ends).
void MemZone::free_list_link(char *prev_free_ptr, char *blk_ptr, char *next_free_ptr) {
  set_prev_free(blk_ptr, prev_free_ptr);
  set_next_free(blk_ptr, next_free_ptr);
  if (prev_free_ptr != nullptr) {
    set_next_free(prev_free_ptr, blk_ptr);
  } else {
    _free_head_ptr = blk_ptr;
  }
  if (next_free_ptr != nullptr) {
    set_prev_free(next_free_ptr, blk_ptr);
  }
}

void MemZone::free_list_remove(char *blk_ptr) {
  char *const prev_free_ptr = get_prev_free(blk_ptr);
  char *const next_free_ptr = get_next_free(blk_ptr);
  if (prev_free_ptr != nullptr) {
    set_next_free(prev_free_ptr, next_free_ptr);
  } else {
    _free_head_ptr = next_free_ptr;
  }
  if (next_free_ptr != nullptr) {
    set_prev_free(next_free_ptr, prev_free_ptr);
  }
}

void MemZone::free_list_replace(char *old_ptr, char *new_ptr) {
  char *const prev_free_ptr = get_prev_free(old_ptr);
  char *const next_free_ptr = get_next_free(old_ptr);
  free_list_link(prev_free_ptr, new_ptr, next_free_ptr);
}

// A 16-byte aligned address from the first block up to (end_ok) the end block.
bool MemZone::is_aligned_block_in_zone(const char *ptr, bool end_ok) const {
  return is_valid() && ptr >= _first_ptr && (ptr < _end_ptr || (end_ok && ptr == _end_ptr)) &&
         (reinterpret_cast<std::uintptr_t>(ptr) & 15) == 0;
}

// The data of a used block: its state says so, its neighbours point back and
// its length fits before the next block. Links are checked before use.
bool MemZone::is_used_block(const char *data_ptr) const {
  if (!is_aligned_block_in_zone(data_ptr, false) || !is_used(data_ptr)) {
    return false;
  }
  const std::uint32_t data_ofs = ptr_to_link(data_ptr);
  const std::uint32_t next_ofs = read_u32(data_ptr + OFS_NEXT);
  if (next_ofs <= data_ofs || next_ofs > ptr_to_link(_end_ptr) || (next_ofs & 15) != (data_ofs & 15)) {
    return false;
  }
  const char *const next_ptr = link_to_ptr(next_ofs);
  const std::int64_t len = get_len(data_ptr);
  if (get_prev(next_ptr) != data_ptr || len <= 0 || len + BLOCK_OVERHEAD > next_ptr - data_ptr) {
    return false;
  }
  const std::uint32_t prev_ofs = read_u32(data_ptr + OFS_PREV);
  if (prev_ofs == 0) {
    return data_ptr == _first_ptr;
  }
  if (prev_ofs >= data_ofs || prev_ofs < ptr_to_link(_first_ptr) || (prev_ofs & 15) != (data_ofs & 15)) {
    return false;
  }
  return get_next(link_to_ptr(prev_ofs)) == data_ptr;
}

} // namespace kiv::mem::mmgr
