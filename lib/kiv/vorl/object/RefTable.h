#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace kiv::vorl {

// A map from 64-bit references to values of V, laid out for how references
// are made: each user and thread counts up, and an object's members take the
// references right after it. Values sit in pages of 64 successive references
// found through an open-addressing table of page numbers (linear probing,
// at most half full), so a look-up costs one probe in a small array and
// neighbours share a page; walking in ascending order sorts only the page
// numbers. Any insertion or removal invalidates iterators. One thread only.
template <class V> class RefTable {
  static constexpr unsigned PAGE_BITS = 6;
  static constexpr std::int64_t SLOT_MASK = (std::int64_t{1} << PAGE_BITS) - 1;

  struct Page {
    std::uint64_t _used_mask = 0;
    V _slot_arr[std::size_t{1} << PAGE_BITS]{};
  };
  using PageEntry = std::pair<std::int64_t, const Page *>;

public:
  // Ascending reference order.
  class const_iterator {
  public:
    const_iterator() = default;
    std::int64_t ref() const { return ((*_page_arr_ptr)[_page_idx].first << PAGE_BITS) + _slot; }
    const V &value() const { return (*_page_arr_ptr)[_page_idx].second->_slot_arr[_slot]; }
    const_iterator &operator++() {
      ++_slot;
      settle();
      return *this;
    }
    bool operator==(const const_iterator &other) const {
      return _page_idx == other._page_idx && _slot == other._slot;
    }
    bool operator!=(const const_iterator &other) const { return !(*this == other); }

  private:
    friend class RefTable;
    const_iterator(const std::vector<PageEntry> *page_arr_ptr, std::size_t page_idx, unsigned slot)
        : _page_arr_ptr(page_arr_ptr), _page_idx(page_idx), _slot(slot) {}

    // Moves to the first used slot at or after the current one.
    void settle() {
      const std::size_t page_cnt = _page_arr_ptr->size();
      while (_page_idx < page_cnt) {
        const std::uint64_t used = (*_page_arr_ptr)[_page_idx].second->_used_mask;
        const std::uint64_t ahead = _slot < 64 ? used & (~std::uint64_t{0} << _slot) : 0;
        if (ahead != 0) {
          _slot = static_cast<unsigned>(std::countr_zero(ahead));
          return;
        }
        ++_page_idx;
        _slot = 0;
      }
      _slot = 0;
    }

    const std::vector<PageEntry> *_page_arr_ptr = nullptr;
    std::size_t _page_idx = 0;
    unsigned _slot = 0;
  };

  RefTable() = default;
  ~RefTable() {
    for (const PageSlot &slot : _slot_arr) {
      delete slot._page_ptr;
    }
  }
  RefTable(const RefTable &) = delete;
  RefTable &operator=(const RefTable &) = delete;

  std::size_t size() const { return _size; }

  // The value of ref, or null.
  V *find(std::int64_t ref) const {
    Page *page_ptr = find_page(ref >> PAGE_BITS);
    if (page_ptr == nullptr) {
      return nullptr;
    }
    const unsigned slot = static_cast<unsigned>(ref & SLOT_MASK);
    return (page_ptr->_used_mask >> slot & 1u) != 0 ? &page_ptr->_slot_arr[slot] : nullptr;
  }

  // The value of ref, value-initialised when new.
  V &operator[](std::int64_t ref) {
    const std::int64_t key = ref >> PAGE_BITS;
    Page *page_ptr = find_page(key);
    if (page_ptr == nullptr) {
      page_ptr = add_page(key);
      _order_stale_flag = true;
      _last_key = key;
      _last_page_ptr = page_ptr;
    }
    const unsigned slot = static_cast<unsigned>(ref & SLOT_MASK);
    const std::uint64_t bit = std::uint64_t{1} << slot;
    if ((page_ptr->_used_mask & bit) == 0) {
      page_ptr->_used_mask |= bit;
      page_ptr->_slot_arr[slot] = V{};
      ++_size;
    }
    return page_ptr->_slot_arr[slot];
  }

  // False when ref was not there.
  bool erase(std::int64_t ref) {
    const std::int64_t key = ref >> PAGE_BITS;
    Page *page_ptr = find_page(key);
    if (page_ptr == nullptr) {
      return false;
    }
    const std::uint64_t bit = std::uint64_t{1} << static_cast<unsigned>(ref & SLOT_MASK);
    if ((page_ptr->_used_mask & bit) == 0) {
      return false;
    }
    page_ptr->_used_mask &= ~bit;
    --_size;
    if (page_ptr->_used_mask == 0) {
      _last_page_ptr = nullptr;
      remove_page(key);
      _order_stale_flag = true;
    }
    return true;
  }

  const_iterator begin() const {
    const std::vector<PageEntry> &pages = ordered_pages();
    const_iterator it(&pages, 0, 0);
    it.settle();
    return it;
  }
  const_iterator end() const {
    const std::vector<PageEntry> &pages = ordered_pages();
    return const_iterator(&pages, pages.size(), 0);
  }

private:
  struct PageSlot {
    std::int64_t _key = 0;
    Page *_page_ptr = nullptr; // null: a free slot
  };

  std::size_t home_of(std::int64_t key) const {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> _shift);
  }

  // The slot holding key, or the free slot where it would go.
  std::size_t slot_of(std::int64_t key) const {
    const std::size_t mask = _slot_arr.size() - 1;
    std::size_t i = home_of(key);
    while (_slot_arr[i]._page_ptr != nullptr && _slot_arr[i]._key != key) {
      i = (i + 1) & mask;
    }
    return i;
  }

  Page *find_page(std::int64_t key) const {
    if (_last_page_ptr != nullptr && _last_key == key) {
      return _last_page_ptr;
    }
    if (_slot_arr.empty()) {
      return nullptr;
    }
    Page *page_ptr = _slot_arr[slot_of(key)]._page_ptr;
    if (page_ptr != nullptr) {
      _last_key = key;
      _last_page_ptr = page_ptr;
    }
    return page_ptr;
  }

  Page *add_page(std::int64_t key) {
    if (2 * (_page_cnt + 1) > _slot_arr.size()) {
      grow();
    }
    auto page_uptr = std::make_unique<Page>();
    PageSlot &slot = _slot_arr[slot_of(key)];
    slot._key = key;
    slot._page_ptr = page_uptr.release();
    ++_page_cnt;
    _last_key = key;
    _last_page_ptr = slot._page_ptr;
    return slot._page_ptr;
  }

  void grow() {
    std::vector<PageSlot> old;
    old.swap(_slot_arr);
    const std::size_t size = old.empty() ? 16 : 2 * old.size();
    _slot_arr.assign(size, PageSlot{});
    _shift = 64 - static_cast<unsigned>(std::countr_zero(size));
    for (const PageSlot &slot : old) {
      if (slot._page_ptr != nullptr) {
        _slot_arr[slot_of(slot._key)] = slot;
      }
    }
  }

  // Frees the page and closes the gap, so that no probe stops early.
  void remove_page(std::int64_t key) {
    const std::size_t mask = _slot_arr.size() - 1;
    std::size_t gap = slot_of(key);
    delete _slot_arr[gap]._page_ptr;
    --_page_cnt;
    for (std::size_t i = (gap + 1) & mask; _slot_arr[i]._page_ptr != nullptr; i = (i + 1) & mask) {
      const std::size_t home = home_of(_slot_arr[i]._key);
      // Stays when its home lies cyclically in (gap, i].
      const bool stays = gap <= i ? (gap < home && home <= i) : (gap < home || home <= i);
      if (!stays) {
        _slot_arr[gap] = _slot_arr[i];
        gap = i;
      }
    }
    _slot_arr[gap] = PageSlot{};
  }

  const std::vector<PageEntry> &ordered_pages() const {
    if (_order_stale_flag) {
      _ordered_page_arr.clear();
      _ordered_page_arr.reserve(_page_cnt);
      for (const PageSlot &slot : _slot_arr) {
        if (slot._page_ptr != nullptr) {
          _ordered_page_arr.emplace_back(slot._key, slot._page_ptr);
        }
      }
      std::sort(_ordered_page_arr.begin(), _ordered_page_arr.end(),
                [](const PageEntry &a, const PageEntry &b) { return a.first < b.first; });
      _order_stale_flag = false;
    }
    return _ordered_page_arr;
  }

  std::vector<PageSlot> _slot_arr; // a power of two long
  unsigned _shift = 64;
  std::size_t _page_cnt = 0;
  std::size_t _size = 0;
  // The page of the last look-up: members and neighbours come in runs.
  mutable std::int64_t _last_key = 0;
  mutable Page *_last_page_ptr = nullptr;
  mutable std::vector<PageEntry> _ordered_page_arr;
  mutable bool _order_stale_flag = false;
};

} // namespace kiv::vorl
