#pragma once

#include "kiv/mem/mmgr/CellPool.h"
#include "kiv/mem/mmgr/MemMgrInterface.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace kiv::mem::mmgr {

// One tree cell: raw room for an element plus colour and links. On the free
// list, child 0 links to the next free cell and the parent to the previous.
template <class T>
class RBTreeCell {
public:
  static constexpr int NBR_CHILDREN = 2;

  T &use_element() { return *std::launder(reinterpret_cast<T *>(&_obj)); }
  const T &use_element() const { return *std::launder(reinterpret_cast<const T *>(&_obj)); }

  void set_red(bool red_flag) { _red_flag = red_flag; }
  bool is_red() const { return _red_flag; }
  RBTreeCell *get_parent() const { return _parent_ptr; }
  RBTreeCell *get_child(int index) const { return _child_ptr_arr[index]; }

  // The last cell reached by following child index from this one.
  RBTreeCell *get_child_max(int index) {
    RBTreeCell *cell_ptr = this;
    while (cell_ptr->_child_ptr_arr[index] != nullptr) {
      cell_ptr = cell_ptr->_child_ptr_arr[index];
    }
    return cell_ptr;
  }

  // Makes cell_ptr (may be null) child index of this one.
  void connect(RBTreeCell *cell_ptr, int index) {
    _child_ptr_arr[index] = cell_ptr;
    if (cell_ptr != nullptr) {
      cell_ptr->_parent_ptr = this;
    }
  }
  void disconnect(int index) { _child_ptr_arr[index] = nullptr; }
  void set_as_root(RBTreeCell *&root_ptr) {
    root_ptr = this;
    _parent_ptr = nullptr;
  }
  int get_child_index() const { return (_parent_ptr->_child_ptr_arr[0] == this) ? 0 : 1; }
  RBTreeCell *get_sibling() const { return _parent_ptr->_child_ptr_arr[1 - get_child_index()]; }
  RBTreeCell *get_uncle() const { return _parent_ptr->get_sibling(); }

  // Puts cell_ptr (may be null) in this cell's place under its parent.
  void substitute(RBTreeCell *cell_ptr, RBTreeCell *&root_ptr) {
    if (_parent_ptr == nullptr) {
      root_ptr = cell_ptr;
      if (cell_ptr != nullptr) {
        cell_ptr->_parent_ptr = nullptr;
      }
    } else {
      _parent_ptr->connect(cell_ptr, get_child_index());
    }
  }

  // This cell goes down on side index; its other child takes its place.
  void rotate(int index, RBTreeCell *&root_ptr) {
    RBTreeCell *const up_ptr = _child_ptr_arr[1 - index];
    substitute(up_ptr, root_ptr);
    connect(up_ptr->_child_ptr_arr[index], 1 - index);
    up_ptr->connect(this, index);
  }
  void rotate_left(RBTreeCell *&root_ptr) { rotate(0, root_ptr); }
  void rotate_right(RBTreeCell *&root_ptr) { rotate(1, root_ptr); }

  // In-order successor (direction 0) or predecessor (1), null past the end.
  RBTreeCell *go_to_next_cell(int direction) {
    if (_child_ptr_arr[1 - direction] != nullptr) {
      return _child_ptr_arr[1 - direction]->get_child_max(direction);
    }
    RBTreeCell *cell_ptr = this;
    while (cell_ptr->_parent_ptr != nullptr && cell_ptr->get_child_index() == 1 - direction) {
      cell_ptr = cell_ptr->_parent_ptr;
    }
    return cell_ptr->_parent_ptr;
  }

  // Free-list link, for CellPool.
  void connect(RBTreeCell *next_ptr) {
    _child_ptr_arr[0] = next_ptr;
    if (next_ptr != nullptr) {
      next_ptr->_parent_ptr = this;
    }
  }
  RBTreeCell *get_child() const { return _child_ptr_arr[0]; }

  // Fresh links for a cell leaving the free list.
  void reset_links() {
    _red_flag = false;
    _child_ptr_arr[0] = nullptr;
    _child_ptr_arr[1] = nullptr;
    _parent_ptr = nullptr;
  }

private:
  alignas(T) unsigned char _obj[sizeof(T)];
  bool _red_flag = false;
  RBTreeCell *_child_ptr_arr[NBR_CHILDREN] = {nullptr, nullptr};
  RBTreeCell *_parent_ptr = nullptr;
};

// Destroys every element of a subtree in ascending order (skipped for
// elements without a destructor).
template <class T>
class RBTree_ElementKiller {
public:
  static void kill(RBTreeCell<T> *root_ptr) {
    if constexpr (!std::is_trivially_destructible_v<T>) {
      if (root_ptr == nullptr) {
        return;
      }
      for (RBTreeCell<T> *cell_ptr = root_ptr->get_child_max(0); cell_ptr != nullptr;
           cell_ptr = cell_ptr->go_to_next_cell(0)) {
        cell_ptr->use_element().~T();
      }
    }
  }
};

template <class T>
class RBTreeItConst;

template <class T>
class RBTreeIt {
public:
  using Cell = RBTreeCell<T>;
  using iterator_category = std::bidirectional_iterator_tag;
  using value_type = T;
  using difference_type = std::ptrdiff_t;
  using pointer = T *;
  using reference = T &;
  RBTreeIt() = default;
  explicit RBTreeIt(Cell *cell_ptr) : _cell_ptr(cell_ptr) {}
  T &operator*() const { return _cell_ptr->use_element(); }
  T *operator->() const { return &_cell_ptr->use_element(); }
  RBTreeIt &operator++() {
    _cell_ptr = _cell_ptr->go_to_next_cell(0);
    return *this;
  }
  RBTreeIt &operator--() {
    _cell_ptr = _cell_ptr->go_to_next_cell(1);
    return *this;
  }
  bool operator==(const RBTreeIt &other) const = default;
  Cell *use_cell() const { return _cell_ptr; }

private:
  Cell *_cell_ptr = nullptr;
};

template <class T>
class RBTreeItConst {
public:
  using Cell = RBTreeCell<T>;
  using iterator_category = std::bidirectional_iterator_tag;
  using value_type = T;
  using difference_type = std::ptrdiff_t;
  using pointer = const T *;
  using reference = const T &;
  RBTreeItConst() = default;
  explicit RBTreeItConst(const Cell *cell_ptr) : _cell_ptr(cell_ptr) {}
  RBTreeItConst(const RBTreeIt<T> &other) : _cell_ptr(other.use_cell()) {}
  const T &operator*() const { return _cell_ptr->use_element(); }
  const T *operator->() const { return &_cell_ptr->use_element(); }
  RBTreeItConst &operator++() {
    _cell_ptr = const_cast<Cell *>(_cell_ptr)->go_to_next_cell(0);
    return *this;
  }
  RBTreeItConst &operator--() {
    _cell_ptr = const_cast<Cell *>(_cell_ptr)->go_to_next_cell(1);
    return *this;
  }
  bool operator==(const RBTreeItConst &other) const = default;

private:
  const Cell *_cell_ptr = nullptr;
};

// A red-black tree of unique keys whose cells come from a pool on a memory
// manager; cells never move, so an iterator stays valid until its own element
// is erased. The try_ forms report a refused cell by result instead of
// throwing (audio thread). One thread at a time.
template <class T, class K, class KeyConverter, class Pred = std::less<K>>
class RBTree {
public:
  using Cell = RBTreeCell<T>;
  using iterator = RBTreeIt<T>;
  using const_iterator = RBTreeItConst<T>;

  enum ItDir { ItDir_FORWARD = 0, ItDir_REVERSE, ItDir_NBR_ELT };

  RBTree() = default;
  explicit RBTree(MemMgrInterface *mem_mgr_ptr) : _cell_pool(mem_mgr_ptr) {}
  RBTree(const RBTree &other) : _pred(other._pred) { *this = other; }
  RBTree &operator=(const RBTree &other) {
    if (&other == this) {
      return *this;
    }
    if (other._root_ptr == nullptr || !other.is_valid()) {
      clear();
      return *this;
    }
    if (!is_valid()) {
      _cell_pool.set_mem_mgr(other._cell_pool.use_mem_mgr());
    }
    Cell *const new_root_ptr = copy_tree(other._root_ptr);
    delete_tree(_root_ptr);
    _root_ptr = new_root_ptr;
    _nbr_elt = other._nbr_elt;
    return *this;
  }
  virtual ~RBTree() {
    RBTree_ElementKiller<T>::kill(_root_ptr);
    _root_ptr = nullptr;
  }

  // Drops every element and zone through the former manager.
  void set_mem_mgr(MemMgrInterface *mem_mgr_ptr) {
    clear();
    _cell_pool.set_mem_mgr(mem_mgr_ptr);
  }
  MemMgrInterface *use_mem_mgr() const { return _cell_pool.use_mem_mgr(); }
  bool is_valid() const { return _cell_pool.is_valid(); }

  std::int32_t get_size() const { return _nbr_elt; }
  bool is_empty() const { return _nbr_elt == 0; }
  void reserve(std::int32_t nbr_elt) { _cell_pool.reserve(nbr_elt); }
  std::int32_t get_capacity() const { return _cell_pool.get_capacity(); }

  iterator begin(ItDir dir = ItDir_FORWARD) {
    return iterator((_root_ptr == nullptr) ? nullptr : _root_ptr->get_child_max(int(dir)));
  }
  const_iterator begin(ItDir dir = ItDir_FORWARD) const {
    return const_iterator((_root_ptr == nullptr) ? nullptr : _root_ptr->get_child_max(int(dir)));
  }
  iterator end() { return iterator(); }
  const_iterator end() const { return const_iterator(); }

  iterator find(const K &key) { return iterator(find_item(key)); }
  const_iterator find(const K &key) const { return const_iterator(find_item(key)); }
  // The greatest key not greater than key.
  iterator floor(const K &key) { return iterator(find_upper_bound(key)); }
  const_iterator floor(const K &key) const { return const_iterator(find_upper_bound(key)); }
  // The smallest key not less than key.
  iterator ceil(const K &key) { return iterator(find_lower_bound(key)); }

  iterator find_or_insert(const T &val, bool &found_flag) {
    iterator it = try_find_or_insert(val, found_flag);
    if (it == end()) {
      throw std::bad_alloc();
    }
    return it;
  }
  iterator insert(const T &val) {
    iterator it = try_insert(val);
    if (it == end()) {
      throw std::bad_alloc();
    }
    return it;
  }

  // end when a new cell was needed and refused.
  iterator try_find_or_insert(const T &val, bool &found_flag) {
    const K &key = KeyConverter::use_key(val);
    found_flag = false;
    Cell *parent_ptr = nullptr;
    Cell *cand_ptr = nullptr; // last cell whose key does not exceed key
    int index = 0;
    for (Cell *cell_ptr = _root_ptr; cell_ptr != nullptr; cell_ptr = cell_ptr->get_child(index)) {
      parent_ptr = cell_ptr;
      if (_pred(key, KeyConverter::use_key(cell_ptr->use_element()))) {
        index = 0;
      } else {
        index = 1;
        cand_ptr = cell_ptr;
      }
    }
    if (cand_ptr != nullptr && !_pred(KeyConverter::use_key(cand_ptr->use_element()), key)) {
      found_flag = true;
      return iterator(cand_ptr);
    }
    Cell *const new_ptr = create_cell_and_init(val);
    if (new_ptr == nullptr) {
      return end();
    }
    if (parent_ptr == nullptr) {
      new_ptr->set_as_root(_root_ptr);
    } else {
      new_ptr->set_red(true);
      parent_ptr->connect(new_ptr, index);
      balance_tree_after_insert(new_ptr);
    }
    ++_nbr_elt;
    return iterator(new_ptr);
  }
  iterator try_insert(const T &val) {
    bool found_flag = false;
    iterator it = try_find_or_insert(val, found_flag);
    if (found_flag) {
      *it = val;
    }
    return it;
  }

  // Returns the successor of the erased element.
  iterator erase(iterator it) {
    Cell *const cell_ptr = it.use_cell();
    Cell *const next_ptr = cell_ptr->go_to_next_cell(0);
    cell_ptr->use_element().~T();
    remove_cell(cell_ptr);
    cell_ptr->reset_links();
    _cell_pool.free_cell(cell_ptr);
    --_nbr_elt;
    return iterator(next_ptr);
  }
  bool erase(const K &key) {
    iterator it = find(key);
    if (it == end()) {
      return false;
    }
    erase(it);
    return true;
  }

  // The cells go back to the pool; the zones stay.
  void clear() {
    RBTree_ElementKiller<T>::kill(_root_ptr);
    _root_ptr = nullptr;
    _nbr_elt = 0;
    _cell_pool.free_all_cells();
  }

  // Colour rules and ordering hold (for tests): root black, no red cell with
  // a red child, equal black height, keys ascending, links consistent.
  bool check_rules() const {
    if (_root_ptr == nullptr) {
      return _nbr_elt == 0;
    }
    if (_root_ptr->is_red() || _root_ptr->get_parent() != nullptr) {
      return false;
    }
    std::int32_t count = 0;
    if (check_subtree(_root_ptr, count) < 0 || count != _nbr_elt) {
      return false;
    }
    const Cell *prev_ptr = nullptr;
    for (Cell *cell_ptr = _root_ptr->get_child_max(0); cell_ptr != nullptr; cell_ptr = cell_ptr->go_to_next_cell(0)) {
      if (prev_ptr != nullptr &&
          !_pred(KeyConverter::use_key(prev_ptr->use_element()), KeyConverter::use_key(cell_ptr->use_element()))) {
        return false;
      }
      prev_ptr = cell_ptr;
    }
    return true;
  }

private:
  // Black height, -1 when a rule is broken.
  static int check_subtree(const Cell *cell_ptr, std::int32_t &count) {
    if (cell_ptr == nullptr) {
      return 1;
    }
    ++count;
    int heights[Cell::NBR_CHILDREN] = {0, 0};
    for (int index = 0; index < Cell::NBR_CHILDREN; ++index) {
      const Cell *const child_ptr = cell_ptr->get_child(index);
      if (child_ptr != nullptr && (child_ptr->get_parent() != cell_ptr || (cell_ptr->is_red() && child_ptr->is_red()))) {
        return -1;
      }
      heights[index] = check_subtree(child_ptr, count);
    }
    if (heights[0] < 0 || heights[0] != heights[1]) {
      return -1;
    }
    return heights[0] + (cell_ptr->is_red() ? 0 : 1);
  }

  Cell *find_lower_bound(const K &key) const {
    Cell *res_ptr = nullptr;
    for (Cell *cell_ptr = _root_ptr; cell_ptr != nullptr;) {
      if (!_pred(KeyConverter::use_key(cell_ptr->use_element()), key)) {
        res_ptr = cell_ptr;
        cell_ptr = cell_ptr->get_child(0);
      } else {
        cell_ptr = cell_ptr->get_child(1);
      }
    }
    return res_ptr;
  }
  Cell *find_item(const K &key) const {
    Cell *const cell_ptr = find_lower_bound(key);
    return (cell_ptr != nullptr && !_pred(key, KeyConverter::use_key(cell_ptr->use_element()))) ? cell_ptr : nullptr;
  }
  Cell *find_upper_bound(const K &key) const {
    Cell *res_ptr = nullptr;
    for (Cell *cell_ptr = _root_ptr; cell_ptr != nullptr;) {
      if (_pred(key, KeyConverter::use_key(cell_ptr->use_element()))) {
        cell_ptr = cell_ptr->get_child(0);
      } else {
        res_ptr = cell_ptr;
        cell_ptr = cell_ptr->get_child(1);
      }
    }
    return res_ptr;
  }

  // A free cell with clear links, null when the pool cannot grow.
  Cell *create_cell() {
    if (_cell_pool.has_free_cell()) {
      Cell *const cell_ptr = _cell_pool.use_free_cell();
      cell_ptr->reset_links();
      return cell_ptr;
    }
    return _cell_pool.try_buy_new_cell();
  }
  Cell *create_cell_and_init(const T &val) {
    Cell *const cell_ptr = create_cell();
    if (cell_ptr == nullptr) {
      return nullptr;
    }
    try {
      new (&cell_ptr->use_element()) T(val);
    } catch (...) {
      _cell_pool.free_cell(cell_ptr);
      throw;
    }
    return cell_ptr;
  }

  void balance_tree_after_insert(Cell *cell_ptr) {
    while (cell_ptr != _root_ptr && cell_ptr->get_parent()->is_red()) {
      Cell *parent_ptr = cell_ptr->get_parent();
      Cell *const grand_ptr = parent_ptr->get_parent(); // exists: a red cell is never the root
      const int side = parent_ptr->get_child_index();
      Cell *const uncle_ptr = grand_ptr->get_child(1 - side);
      if (uncle_ptr != nullptr && uncle_ptr->is_red()) {
        parent_ptr->set_red(false);
        uncle_ptr->set_red(false);
        grand_ptr->set_red(true);
        cell_ptr = grand_ptr;
        continue;
      }
      if (cell_ptr->get_child_index() != side) {
        parent_ptr->rotate(side, _root_ptr);
        parent_ptr = cell_ptr;
      }
      parent_ptr->set_red(false);
      grand_ptr->set_red(true);
      grand_ptr->rotate(1 - side, _root_ptr);
      break;
    }
    _root_ptr->set_red(false);
  }

  // Unlinks cell_ptr; with two children its successor cell takes its place
  // and colour, so no element moves.
  void remove_cell(Cell *cell_ptr) {
    Cell *child_ptr = nullptr;
    Cell *parent_ptr = nullptr; // parent of child_ptr's place after unlinking
    bool removed_red_flag = false;
    if (cell_ptr->get_child(0) == nullptr || cell_ptr->get_child(1) == nullptr) {
      child_ptr = (cell_ptr->get_child(0) != nullptr) ? cell_ptr->get_child(0) : cell_ptr->get_child(1);
      parent_ptr = cell_ptr->get_parent();
      removed_red_flag = cell_ptr->is_red();
      cell_ptr->substitute(child_ptr, _root_ptr);
    } else {
      Cell *const succ_ptr = cell_ptr->get_child(1)->get_child_max(0);
      child_ptr = succ_ptr->get_child(1);
      removed_red_flag = succ_ptr->is_red();
      if (succ_ptr->get_parent() == cell_ptr) {
        parent_ptr = succ_ptr;
      } else {
        parent_ptr = succ_ptr->get_parent();
        parent_ptr->connect(child_ptr, 0);
        succ_ptr->connect(cell_ptr->get_child(1), 1);
      }
      cell_ptr->substitute(succ_ptr, _root_ptr);
      succ_ptr->connect(cell_ptr->get_child(0), 0);
      succ_ptr->set_red(cell_ptr->is_red());
    }
    if (!removed_red_flag) {
      balance_tree_after_delete(child_ptr, parent_ptr);
    }
  }

  void balance_tree_after_delete(Cell *cell_ptr, Cell *parent_ptr) {
    while (cell_ptr != _root_ptr && (cell_ptr == nullptr || !cell_ptr->is_red())) {
      const int side = (parent_ptr->get_child(0) == cell_ptr) ? 0 : 1;
      Cell *sib_ptr = parent_ptr->get_child(1 - side); // exists: black heights
      if (sib_ptr->is_red()) {
        sib_ptr->set_red(false);
        parent_ptr->set_red(true);
        parent_ptr->rotate(side, _root_ptr);
        sib_ptr = parent_ptr->get_child(1 - side);
      }
      Cell *const near_ptr = sib_ptr->get_child(side);
      Cell *far_ptr = sib_ptr->get_child(1 - side);
      const bool near_red = near_ptr != nullptr && near_ptr->is_red();
      const bool far_red = far_ptr != nullptr && far_ptr->is_red();
      if (!near_red && !far_red) {
        sib_ptr->set_red(true);
        cell_ptr = parent_ptr;
        parent_ptr = parent_ptr->get_parent();
        continue;
      }
      if (!far_red) {
        near_ptr->set_red(false);
        sib_ptr->set_red(true);
        sib_ptr->rotate(1 - side, _root_ptr);
        sib_ptr = parent_ptr->get_child(1 - side);
        far_ptr = sib_ptr->get_child(1 - side);
      }
      sib_ptr->set_red(parent_ptr->is_red());
      parent_ptr->set_red(false);
      far_ptr->set_red(false);
      parent_ptr->rotate(side, _root_ptr);
      cell_ptr = _root_ptr;
      break;
    }
    if (cell_ptr != nullptr) {
      cell_ptr->set_red(false);
    }
  }

  // Pre-order clone into this tree's pool; on a throw the clones are freed.
  Cell *copy_tree(const Cell *src_ptr) {
    Cell *const dst_ptr = copy_cell(src_ptr);
    try {
      for (int index = 0; index < Cell::NBR_CHILDREN; ++index) {
        if (src_ptr->get_child(index) != nullptr) {
          dst_ptr->connect(copy_tree(src_ptr->get_child(index)), index);
        }
      }
    } catch (...) {
      delete_tree(dst_ptr);
      throw;
    }
    return dst_ptr;
  }
  Cell *copy_cell(const Cell *src_ptr) {
    Cell *const cell_ptr = create_cell_and_init(src_ptr->use_element());
    if (cell_ptr == nullptr) {
      throw std::bad_alloc();
    }
    cell_ptr->set_red(src_ptr->is_red());
    return cell_ptr;
  }

  // Destroys the elements bottom-up and frees their cells.
  void delete_tree(Cell *cell_ptr) {
    if (cell_ptr == nullptr) {
      return;
    }
    delete_tree(cell_ptr->get_child(0));
    delete_tree(cell_ptr->get_child(1));
    cell_ptr->use_element().~T();
    cell_ptr->reset_links();
    _cell_pool.free_cell(cell_ptr);
  }

  std::int32_t _nbr_elt = 0;
  Pred _pred{};
  CellPool<Cell> _cell_pool;
  Cell *_root_ptr = nullptr;
};

} // namespace kiv::mem::mmgr
