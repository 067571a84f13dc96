#pragma once

// The key frames' list: a circular doubly linked list of fixed-size cells
// taken from one process pool that only grows, so that pushing key frames on
// the video thread allocates nothing once warm. Video thread only.

#include "kiv/mem/mmgr/CellPool.h"
#include "kiv/mem/mmgr/MemMgrInterface.h"
#include "kiv/util/SingletonBase.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace kiv::zark {

class CellGeneric {
public:
  static constexpr size_t DATA_SIZE = 1024;

  void connect(CellGeneric *cell_ptr) { _next_ptr = cell_ptr; }
  CellGeneric *get_child() const { return _next_ptr; }

  alignas(std::max_align_t) unsigned char _data[DATA_SIZE];
  CellGeneric *_next_ptr = nullptr;
  CellGeneric *_previous_ptr = nullptr;
};

// Heap blocks with a hidden size prefix, counted.
class MemMgrAutoGrow : public kiv::mem::mmgr::MemMgrInterface {
public:
  ~MemMgrAutoGrow() override = default;

protected:
  void *do_allocate_bytes(std::int32_t nbr_bytes) override;
  void do_deallocate_bytes(void *ptr) override;
  std::int32_t do_get_total_mem() const override { return _total_len; }
  std::int32_t do_get_allocated_mem() const override { return _alloc_mem; }

private:
  // The prefix keeps the block aligned for any type.
  static constexpr size_t PREFIX_SIZE = alignof(std::max_align_t);

  std::int32_t _total_len = 0;
  std::int32_t _alloc_mem = 0;
};

class CellPoolWrapper : public kiv::util::SingletonBase<CellPoolWrapper> {
public:
  using Pool = kiv::mem::mmgr::CellPool<CellGeneric>;

  ~CellPoolWrapper() override = default;
  static Pool &use() { return use_instance()._cell_pool; }
  // Fills the pool to 256 cells.
  void init();
  void restore() {}

  CellGeneric *take_cell();
  void return_cell(CellGeneric &cell) { _cell_pool.free_cell(&cell); }

private:
  friend class kiv::util::SingletonBase<CellPoolWrapper>;
  CellPoolWrapper() = default;

  MemMgrAutoGrow _mem_mgr;
  Pool _cell_pool{&_mem_mgr};
};

template <class T, class C>
class CellListIteratorBase {
public:
  CellListIteratorBase() = default;
  explicit CellListIteratorBase(C *cell_ptr) : _cell_ptr(cell_ptr) {}
  CellListIteratorBase &operator++() {
    _cell_ptr = _cell_ptr->_next_ptr;
    return *this;
  }
  CellListIteratorBase &operator--() {
    _cell_ptr = _cell_ptr->_previous_ptr;
    return *this;
  }
  T &operator*() const { return *std::launder(reinterpret_cast<T *>(_cell_ptr->_data)); }
  T *operator->() const { return &**this; }
  bool operator==(const CellListIteratorBase &other) const { return _cell_ptr == other._cell_ptr; }
  bool operator!=(const CellListIteratorBase &other) const { return _cell_ptr != other._cell_ptr; }
  C *use_cell() const { return _cell_ptr; }

private:
  C *_cell_ptr = nullptr;
};

template <class T>
class CellList {
public:
  static_assert(sizeof(T) <= CellGeneric::DATA_SIZE, "the element must fit a cell");
  static_assert(alignof(T) <= alignof(std::max_align_t), "the element must fit a cell");
  using iterator = CellListIteratorBase<T, CellGeneric>;

  CellList() { _sentinel._next_ptr = _sentinel._previous_ptr = &_sentinel; }
  ~CellList() { clear(); }
  CellList(const CellList &) = delete;
  CellList &operator=(const CellList &) = delete;

  iterator begin() { return iterator(_sentinel._next_ptr); }
  iterator end() { return iterator(&_sentinel); }
  T &front() { return *begin(); }
  T &back() { return *iterator(_sentinel._previous_ptr); }
  bool empty() const { return _sentinel._next_ptr == &_sentinel; }
  size_t size() const {
    size_t n = 0;
    for (const CellGeneric *c = _sentinel._next_ptr; c != &_sentinel; c = c->_next_ptr) {
      ++n;
    }
    return n;
  }

  iterator insert(iterator pos, const T &val) {
    CellGeneric *cell_ptr = CellPoolWrapper::use_instance().take_cell();
    new (cell_ptr->_data) T(val);
    CellGeneric *next_ptr = pos.use_cell();
    CellGeneric *prev_ptr = next_ptr->_previous_ptr;
    cell_ptr->_next_ptr = next_ptr;
    cell_ptr->_previous_ptr = prev_ptr;
    prev_ptr->_next_ptr = cell_ptr;
    next_ptr->_previous_ptr = cell_ptr;
    return iterator(cell_ptr);
  }
  void push_back(const T &val) { insert(end(), val); }

  iterator erase(iterator pos) {
    CellGeneric *cell_ptr = pos.use_cell();
    CellGeneric *next_ptr = cell_ptr->_next_ptr;
    cell_ptr->_previous_ptr->_next_ptr = next_ptr;
    next_ptr->_previous_ptr = cell_ptr->_previous_ptr;
    (*pos).~T();
    CellPoolWrapper::use_instance().return_cell(*cell_ptr);
    return iterator(next_ptr);
  }
  iterator erase(iterator first, iterator last) {
    while (first != last) {
      first = erase(first);
    }
    return last;
  }
  void clear() { erase(begin(), end()); }

private:
  CellGeneric _sentinel;
};

} // namespace kiv::zark
