#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kiv::vorl {

// A small map from non-zero 64-bit references to values of V, in one flat
// array (linear probing, at most half full, 0 marks a free slot): a look-up
// is one probe in contiguous memory and an entry costs two slots, whatever
// the references. For the per-container indexes, which may hold a handful
// of scattered references as well as thousands of neighbours. Unordered;
// any insertion or removal invalidates pointers to values. One thread only.
template <class V> class RefHashMap {
  struct Slot {
    std::int64_t _ref = 0;
    V _value{};
  };

public:
  std::size_t size() const { return _size; }

  // The value of ref, or null (always null for 0).
  V *find(std::int64_t ref) {
    if (ref == 0 || _size == 0) {
      return nullptr;
    }
    Slot &slot = _slot_arr[slot_of(ref)];
    return slot._ref == ref ? &slot._value : nullptr;
  }
  const V *find(std::int64_t ref) const { return const_cast<RefHashMap *>(this)->find(ref); }

  // Stores value under ref, replacing what was there; nothing for 0.
  void set(std::int64_t ref, const V &value) {
    if (ref == 0) {
      return;
    }
    if (2 * (_size + 1) > _slot_arr.size()) {
      grow();
    }
    Slot &slot = _slot_arr[slot_of(ref)];
    if (slot._ref != ref) {
      slot._ref = ref;
      ++_size;
    }
    slot._value = value;
  }

  // False when ref was not there.
  bool erase(std::int64_t ref) {
    if (ref == 0 || _size == 0) {
      return false;
    }
    const std::size_t mask = _slot_arr.size() - 1;
    std::size_t gap = slot_of(ref);
    if (_slot_arr[gap]._ref != ref) {
      return false;
    }
    --_size;
    // Closes the gap, so that no probe stops early.
    for (std::size_t i = (gap + 1) & mask; _slot_arr[i]._ref != 0; i = (i + 1) & mask) {
      const std::size_t home = home_of(_slot_arr[i]._ref);
      const bool stays = gap <= i ? (gap < home && home <= i) : (gap < home || home <= i);
      if (!stays) {
        _slot_arr[gap] = _slot_arr[i];
        gap = i;
      }
    }
    _slot_arr[gap] = Slot{};
    return true;
  }

  // Calls f(ref, value) for every entry, in no particular order.
  template <class F> void for_each(F &&f) const {
    for (const Slot &slot : _slot_arr) {
      if (slot._ref != 0) {
        f(slot._ref, slot._value);
      }
    }
  }

private:
  std::size_t home_of(std::int64_t ref) const {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(ref) * 0x9E3779B97F4A7C15ull) >> _shift);
  }

  // The slot holding ref, or the free slot where it would go.
  std::size_t slot_of(std::int64_t ref) const {
    const std::size_t mask = _slot_arr.size() - 1;
    std::size_t i = home_of(ref);
    while (_slot_arr[i]._ref != 0 && _slot_arr[i]._ref != ref) {
      i = (i + 1) & mask;
    }
    return i;
  }

  void grow() {
    std::vector<Slot> old;
    old.swap(_slot_arr);
    const std::size_t size = old.empty() ? 4 : 2 * old.size();
    _slot_arr.assign(size, Slot{});
    _shift = 64 - static_cast<unsigned>(std::countr_zero(size));
    for (const Slot &slot : old) {
      if (slot._ref != 0) {
        _slot_arr[slot_of(slot._ref)] = slot;
      }
    }
  }

  std::vector<Slot> _slot_arr; // a power of two long, or empty
  unsigned _shift = 64;
  std::size_t _size = 0;
};

} // namespace kiv::vorl
