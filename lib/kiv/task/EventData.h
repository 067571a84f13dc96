#pragma once

// The argument buffer of an event: constructed objects of any copyable type,
// each with the identity of its type. Objects live in one aligned block that
// keeps its capacity when emptied, so a pooled event that is reused stops
// allocating once its block is large enough. When the block grows, every
// live object is moved (or copied) into the new block by its own type's
// constructor, never byte-wise.
//
// One thread at a time; copies of an event share one buffer.

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace kiv::task {

class EventData {
public:
  // What the buffer knows of an argument's type; one static record per type.
  struct ArgType {
    const std::type_info *_info_ptr;
    std::uint32_t _size;
    std::uint32_t _align;
    // Constructs at dst from the object at src, moving when that cannot throw.
    void (*_relocate)(void *dst_ptr, void *src_ptr);
    void (*_destroy)(void *obj_ptr) noexcept;
  };

  struct Entry {
    const ArgType *_type_ptr;
    std::uint32_t _offset; // of the object in the block
    bool _live_flag;       // false once the object was read and destroyed
  };

  template <class T>
  static const ArgType &use_arg_type() {
    static_assert(alignof(T) <= alignof(std::max_align_t), "over-aligned arguments are not supported");
    static_assert(std::is_copy_constructible_v<T>, "arguments are copied into the event");
    static const ArgType arg_type{
        &typeid(T), static_cast<std::uint32_t>(sizeof(T)), static_cast<std::uint32_t>(alignof(T)),
        [](void *dst_ptr, void *src_ptr) { new (dst_ptr) T(std::move_if_noexcept(*static_cast<T *>(src_ptr))); },
        [](void *obj_ptr) noexcept { static_cast<T *>(obj_ptr)->~T(); }};
    return arg_type;
  }

  EventData() = default;
  ~EventData();
  EventData(const EventData &) = delete;
  EventData &operator=(const EventData &) = delete;

  template <class T>
  void push_back(const T &val) {
    const ArgType &type = use_arg_type<T>();
    const std::uint32_t offset = reserve(type);
    _entry_arr.reserve(_entry_arr.size() + 1);
    new (_block_ptr + offset) T(val);
    _entry_arr.push_back(Entry{&type, offset, true});
    _used = offset + type._size;
  }

  // Becomes the first argument; the others keep their order after it.
  template <class T>
  void push_front(const T &val) {
    const ArgType &type = use_arg_type<T>();
    const std::uint32_t offset = reserve(type);
    _entry_arr.reserve(_entry_arr.size() + 1);
    new (_block_ptr + offset) T(val);
    _entry_arr.insert(_entry_arr.begin(), Entry{&type, offset, true});
    _used = offset + type._size;
  }

  std::size_t get_nbr_entries() const { return _entry_arr.size(); }
  const Entry &get_entry(std::size_t index) const { return _entry_arr[index]; }
  void *use_obj(std::size_t index) { return _block_ptr + _entry_arr[index]._offset; }
  // Destroys the object of a live entry and marks it read.
  void destroy(std::size_t index);

  // Destroys what is left and forgets every entry; capacities are kept.
  void clear();

private:
  // Offset for a new object of that type, growing the block when needed.
  std::uint32_t reserve(const ArgType &type);
  void grow(std::size_t min_capacity);
  void free_block();

  std::vector<Entry> _entry_arr;
  std::byte *_block_ptr = nullptr;
  std::uint32_t _used = 0;
  std::uint32_t _capacity = 0;
};

} // namespace kiv::task
