#pragma once

// One block of memory reserved up front and managed first fit, with the block
// headers inside it. No lock and no system-heap call after set_size: the
// owner serialises access (one thread at a time).
//
// Block layout, relative to a block's data address (a multiple of 16):
//
//   offset  size  content
//   -20     4     next block's data, as an offset from the zone start (0: none, the end block)
//   -16     4     previous block's data, as an offset from the zone start (0: none, the first block)
//   -12     4     length: used block, the size asked for; free block, the distance to the next data - 24
//    -8     1     state: 0 free, 1 used (then 3 unused bytes)
//    -4     4     guard before the data (CC CC CC CC when filled)
//   +length 4     guard after the data
//
// A block thus takes its length plus 24 bytes up to the next block's data,
// rounded up to 16. The end block is a free sentinel of length 0.
//
// The first 8 bytes of a free block's data link the free blocks in address
// order (next, previous; offsets as above), so that the first-fit walk skips
// used blocks. A free block's length is at least 8.

#include <cstdint>
#include <memory>

namespace kiv::mem::mmgr {

class MemZone {
public:
  // A block's header, as read by get_block_info.
  struct BlockInfo {
    const void *next_ptr = nullptr; // null for the end block
    const void *prev_ptr = nullptr; // null for the first block
    std::int32_t len = 0;
    bool used_flag = false;
  };

  MemZone() = default;
  MemZone(const MemZone &) = delete;
  MemZone &operator=(const MemZone &) = delete;

  // Gives back the former memory and takes size bytes from the system heap:
  // one free block between the first and the end block. A size leaving under
  // 32 bytes between them keeps no memory (the zone stays invalid). Returns 0,
  // or -1 when the heap refused (the zone is then invalid).
  int set_size(std::int32_t size);
  bool is_valid() const { return _mem_ptr != nullptr; }
  // First block <= data_ptr < end block.
  bool is_block_belonging_to_the_zone(const void *data_ptr) const;
  // The size given to set_size.
  std::int32_t get_total_mem() const { return _size; }
  // Sum of the sizes asked for by live blocks.
  std::int32_t get_allocated_mem() const { return _allocated; }

  // A 16-byte aligned block of at least len bytes, or null (len <= 0, or no
  // free block large enough).
  void *allocate(std::int32_t len);
  // Frees a block from allocate and merges it with free neighbours. Anything
  // else (a block already free, an address inside a block) is ignored with an
  // error line written through the real-time cache.
  void deallocate(void *data_ptr);

  // Writes, and checks, the two guards of a used block (false when data_ptr
  // is not one).
  void fill_nomansland(void *data_ptr);
  bool is_nomansland_ok(const void *data_ptr) const;

  // Blocks from get_first_block along next_ptr up to get_end_block.
  const void *get_first_block() const { return _first_ptr; }
  const void *get_end_block() const { return _end_ptr; }
  // data_ptr must be a block of this zone (first, end, or a next/prev link).
  BlockInfo get_block_info(const void *data_ptr) const;

private:
  char *link_to_ptr(std::uint32_t ofs) const;
  std::uint32_t ptr_to_link(const char *ptr) const;
  char *get_next(const char *data_ptr) const;
  char *get_prev(const char *data_ptr) const;
  void set_next(char *data_ptr, const char *next_ptr);
  void set_prev(char *data_ptr, const char *prev_ptr);
  static std::int32_t get_len(const char *data_ptr);
  static void set_len(char *data_ptr, std::int64_t len);
  static bool is_used(const char *data_ptr);
  static void set_used(char *data_ptr, bool used_flag);
  char *get_next_free(const char *data_ptr) const;
  char *get_prev_free(const char *data_ptr) const;
  void set_next_free(char *data_ptr, const char *next_ptr);
  void set_prev_free(char *data_ptr, const char *prev_ptr);
  void free_list_link(char *prev_free_ptr, char *blk_ptr, char *next_free_ptr);
  void free_list_remove(char *blk_ptr);
  void free_list_replace(char *old_ptr, char *new_ptr);
  bool is_aligned_block_in_zone(const char *ptr, bool end_ok) const;
  bool is_used_block(const char *data_ptr) const;

  std::unique_ptr<char[]> _mem_ptr;
  char *_free_head_ptr = nullptr; // lowest free block
  char *_first_ptr = nullptr;
  char *_end_ptr = nullptr;
  std::int32_t _size = 0;
  std::int32_t _allocated = 0;
};

} // namespace kiv::mem::mmgr
