#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kiv::vorl {

// A map from 64-bit references to values of V, laid out for how references
// are made: each user and thread counts up, and an object's members take the
// references right after it. Values sit in pages of 64 successive references
// found through a hash of the page number, so a look-up costs one hash probe
// and neighbours share a page; walking in ascending order sorts only the page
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
      auto page_uptr = std::make_unique<Page>();
      page_ptr = page_uptr.get();
      _page_map.emplace(key, std::move(page_uptr));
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
      _page_map.erase(key);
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
  Page *find_page(std::int64_t key) const {
    if (_last_page_ptr != nullptr && _last_key == key) {
      return _last_page_ptr;
    }
    const auto it = _page_map.find(key);
    if (it == _page_map.end()) {
      return nullptr;
    }
    _last_key = key;
    _last_page_ptr = it->second.get();
    return _last_page_ptr;
  }

  const std::vector<PageEntry> &ordered_pages() const {
    if (_order_stale_flag) {
      _ordered_page_arr.clear();
      _ordered_page_arr.reserve(_page_map.size());
      for (const auto &[key, page_uptr] : _page_map) {
        _ordered_page_arr.emplace_back(key, page_uptr.get());
      }
      std::sort(_ordered_page_arr.begin(), _ordered_page_arr.end(),
                [](const PageEntry &a, const PageEntry &b) { return a.first < b.first; });
      _order_stale_flag = false;
    }
    return _ordered_page_arr;
  }

  std::unordered_map<std::int64_t, std::unique_ptr<Page>> _page_map;
  std::size_t _size = 0;
  // The page of the last look-up: members and neighbours come in runs.
  mutable std::int64_t _last_key = 0;
  mutable Page *_last_page_ptr = nullptr;
  mutable std::vector<PageEntry> _ordered_page_arr;
  mutable bool _order_stale_flag = false;
};

} // namespace kiv::vorl
