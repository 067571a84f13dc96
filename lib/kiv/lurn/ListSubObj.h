#pragma once

// A data object's children of one kind T (a data class): their handles,
// shared by every version of the parent, and a map from identifier to
// position. Positions carry no order: a removal moves the last element into
// the gap. Children are always read in their latest version.

#include "kiv/lurn/Err.h"
#include "kiv/lurn/ObjectHandle.h"
#include "kiv/mem/SharedPtr.h"

#include <cstdint>
#include <map>
#include <vector>

namespace kiv::lurn {

template <class T>
class ListSubObj {
public:
  using HandleSPtr = kiv::mem::SharedPtr<ObjectHandle>;

  ListSubObj() = default;
  ListSubObj(const ListSubObj &other) = default;
  ListSubObj &operator=(const ListSubObj &other) = default;
  virtual ~ListSubObj() = default;

  long get_nbr_elt() const { return static_cast<long>(_id_map.size()); }
  std::int32_t get_id_at(long pos) const { return use_elt_by_pos(pos).get_id(); }
  T &use_elt_by_pos(long pos) const {
    return dynamic_cast<T &>(_elt_list[static_cast<std::size_t>(pos)]->use_latest_rw());
  }
  // The handle itself, for walks that must not read the latest version.
  ObjectHandle &use_handle_by_pos(long pos) const { return *_elt_list[static_cast<std::size_t>(pos)]; }
  // Shared, for client objects that keep the handle.
  const HandleSPtr &use_handle_sptr_by_pos(long pos) const { return _elt_list[static_cast<std::size_t>(pos)]; }
  long get_pos_by_id(std::int32_t id) const {
    const auto it = _id_map.find(id);
    return it == _id_map.end() ? -1 : it->second;
  }
  // The caller knows the identifier is present.
  T &use_elt_by_id(std::int32_t id) const { return use_elt_by_pos(_id_map.find(id)->second); }
  T *use_elt_by_id_if_existing(std::int32_t id) const {
    const long pos = get_pos_by_id(id);
    return pos < 0 ? nullptr : &use_elt_by_pos(pos);
  }

  void add_elt(const HandleSPtr &hnd_sptr) {
    const std::int32_t id = dynamic_cast<const T &>(hnd_sptr->use_latest()).get_id();
    const long pos = static_cast<long>(_elt_list.size());
    _elt_list.push_back(hnd_sptr);
    try {
      _id_map[id] = pos;
    } catch (...) {
      _elt_list.pop_back();
      throw;
    }
  }
  int add_elt_check(const HandleSPtr &hnd_sptr) {
    const std::int32_t id = dynamic_cast<const T &>(hnd_sptr->use_latest()).get_id();
    if (_id_map.count(id) != 0) {
      return Err_ID_ALREADY_EXISTS;
    }
    add_elt(hnd_sptr);
    return Err_OK;
  }

  void remove_elt_by_pos(long pos) {
    const std::int32_t id = get_id_at(pos);
    const long last = static_cast<long>(_elt_list.size()) - 1;
    if (pos < last) {
      const std::int32_t last_id = get_id_at(last);
      if (_elt_list[static_cast<std::size_t>(last)].get() != _elt_list[static_cast<std::size_t>(pos)].get()) {
        _elt_list[static_cast<std::size_t>(pos)] = _elt_list[static_cast<std::size_t>(last)];
      }
      _id_map[last_id] = pos;
    }
    _elt_list.pop_back();
    _id_map.erase(id);
  }

  // Publishes every child with an open transaction, in position order.
  void commit_fast() const {
    for (const auto &hnd_sptr : _elt_list) {
      hnd_sptr->commit_fast();
    }
  }

private:
  std::vector<HandleSPtr> _elt_list;
  std::map<std::int32_t, long> _id_map;
};

} // namespace kiv::lurn
