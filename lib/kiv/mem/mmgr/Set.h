#pragma once

#include "kiv/mem/mmgr/RBTree.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace kiv::mem::mmgr {

// An ordered set of unique elements on a memory manager. N (0 or 1) changes
// nothing; it only tells apart declarations.
template <class T, class Pred = std::less<T>, int N = 0>
class Set {
public:
  class KeyConverter {
  public:
    static const T &use_key(const T &val) { return val; }
  };
  using Tree = RBTree<T, T, KeyConverter, Pred>;
  using iterator = typename Tree::iterator;
  using const_iterator = typename Tree::const_iterator;
  using ItDir = typename Tree::ItDir;

  Set() = default;
  explicit Set(MemMgrInterface *mem_mgr_ptr) : _tree(mem_mgr_ptr) {}
  Set(const Set &other) = default;
  Set &operator=(const Set &other) = default;
  virtual ~Set() = default;

  void set_mem_mgr(MemMgrInterface *mem_mgr_ptr) { _tree.set_mem_mgr(mem_mgr_ptr); }
  MemMgrInterface *use_mem_mgr() const { return _tree.use_mem_mgr(); }
  bool is_valid() const { return _tree.is_valid(); }
  std::int32_t get_size() const { return _tree.get_size(); }
  bool is_empty() const { return _tree.is_empty(); }
  void reserve(std::int32_t nbr_elt) { _tree.reserve(nbr_elt); }
  std::int32_t get_capacity() const { return _tree.get_capacity(); }

  iterator begin(ItDir dir = Tree::ItDir_FORWARD) { return _tree.begin(dir); }
  const_iterator begin(ItDir dir = Tree::ItDir_FORWARD) const { return _tree.begin(dir); }
  iterator end() { return _tree.end(); }
  const_iterator end() const { return _tree.end(); }
  iterator find(const T &key) { return _tree.find(key); }
  const_iterator find(const T &key) const { return _tree.find(key); }
  iterator floor(const T &key) { return _tree.floor(key); }
  const_iterator floor(const T &key) const { return _tree.floor(key); }
  iterator ceil(const T &key) { return _tree.ceil(key); }

  iterator find_or_insert(const T &val, bool &found_flag) {
    return _tree.find_or_insert(val, found_flag);
  }
  iterator insert(const T &val) { return _tree.insert(val); }
  // end() when the memory manager refuses a cell; no exception.
  iterator try_find_or_insert(const T &val, bool &found_flag) { return _tree.try_find_or_insert(val, found_flag); }
  iterator try_insert(const T &val) { return _tree.try_insert(val); }

  iterator erase(iterator it) { return _tree.erase(it); }
  bool erase(const T &key) { return _tree.erase(key); }
  void clear() { _tree.clear(); }

  bool check_rules() const { return _tree.check_rules(); }

private:
  Tree _tree;
};

} // namespace kiv::mem::mmgr
