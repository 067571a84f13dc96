#include "kiv/task/EventData.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

namespace kiv::task {

namespace {

constexpr std::size_t MIN_CAPACITY = 256;
constexpr std::align_val_t BLOCK_ALIGN{alignof(std::max_align_t)};

} // namespace

EventData::~EventData() {
  clear();
  free_block();
}

void EventData::destroy(std::size_t index) {
  Entry &entry = _entry_arr[index];
  if (entry._live_flag) {
    entry._live_flag = false;
    entry._type_ptr->_destroy(_block_ptr + entry._offset);
  }
}

void EventData::clear() {
  for (std::size_t index = 0; index < _entry_arr.size(); ++index) {
    destroy(index);
  }
  _entry_arr.clear();
  _used = 0;
}

std::uint32_t EventData::reserve(const ArgType &type) {
  const std::size_t offset = (std::size_t{_used} + type._align - 1) / type._align * type._align;
  const std::size_t end = offset + type._size;
  if (end > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("kiv::task::EventData::reserve(): Argument buffer too large.");
  }
  if (end > _capacity) {
    grow(end);
  }
  return static_cast<std::uint32_t>(offset);
}

void EventData::grow(std::size_t min_capacity) {
  std::size_t capacity = std::max<std::size_t>(MIN_CAPACITY, std::size_t{_capacity} * 2);
  capacity = std::max(capacity, min_capacity);
  capacity = std::min<std::size_t>(capacity, std::numeric_limits<std::uint32_t>::max());
  auto *new_ptr = static_cast<std::byte *>(::operator new(capacity, BLOCK_ALIGN));
  // Offsets stay valid: both blocks start on the strictest alignment.
  std::size_t done = 0;
  try {
    for (; done < _entry_arr.size(); ++done) {
      const Entry &entry = _entry_arr[done];
      if (entry._live_flag) {
        entry._type_ptr->_relocate(new_ptr + entry._offset, _block_ptr + entry._offset);
      }
    }
  } catch (...) {
    for (std::size_t index = 0; index < done; ++index) {
      const Entry &entry = _entry_arr[index];
      if (entry._live_flag) {
        entry._type_ptr->_destroy(new_ptr + entry._offset);
      }
    }
    ::operator delete(new_ptr, BLOCK_ALIGN);
    throw;
  }
  for (const Entry &entry : _entry_arr) {
    if (entry._live_flag) {
      entry._type_ptr->_destroy(_block_ptr + entry._offset);
    }
  }
  free_block();
  _block_ptr = new_ptr;
  _capacity = static_cast<std::uint32_t>(capacity);
}

void EventData::free_block() {
  if (_block_ptr != nullptr) {
    ::operator delete(_block_ptr, BLOCK_ALIGN);
    _block_ptr = nullptr;
    _capacity = 0;
  }
}

} // namespace kiv::task
