#pragma once

#include "kiv/mem/mmgr/RBTree.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace kiv::mem::mmgr {

// An ordered map of unique keys on a memory manager. N (0 or 1) changes
// nothing; it only tells apart declarations.
template <class K, class V, class Pred = std::less<K>, int N = 0>
class Map {
public:
  using value_type = std::pair<K, V>;

  class KeyConverter {
  public:
    static const K &use_key(const value_type &val) { return val.first; }
  };
  using Tree = RBTree<value_type, K, KeyConverter, Pred>;
  using iterator = typename Tree::iterator;
  using const_iterator = typename Tree::const_iterator;
  using ItDir = typename Tree::ItDir;

  Map() = default;
  explicit Map(MemMgrInterface *mem_mgr_ptr) : _tree(mem_mgr_ptr) {}
  Map(const Map &other) = default;
  Map &operator=(const Map &other) = default;
  virtual ~Map() = default;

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
  iterator find(const K &key) { return _tree.find(key); }
  const_iterator find(const K &key) const { return _tree.find(key); }
  iterator floor(const K &key) { return _tree.floor(key); }
  const_iterator floor(const K &key) const { return _tree.floor(key); }
  iterator ceil(const K &key) { return _tree.ceil(key); }

  iterator find_or_insert(const value_type &val, bool &found_flag) {
    return _tree.find_or_insert(val, found_flag);
  }
  iterator insert(const value_type &val) { return _tree.insert(val); }
  iterator insert(const K &key, const V &v) { return _tree.insert(value_type(key, v)); }
  // end() when the memory manager refuses a cell; no exception.
  iterator try_find_or_insert(const value_type &val, bool &found_flag) {
    return _tree.try_find_or_insert(val, found_flag);
  }
  iterator try_insert(const value_type &val) { return _tree.try_insert(val); }

  iterator erase(iterator it) { return _tree.erase(it); }
  bool erase(const K &key) { return _tree.erase(key); }
  void clear() { _tree.clear(); }

  bool check_rules() const { return _tree.check_rules(); }

private:
  Tree _tree;
};

} // namespace kiv::mem::mmgr
