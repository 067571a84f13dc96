#pragma once

// Position map of a client object's child list (T a client class, held
// through SharedPtr), kept by the same unordered scheme as ListSubObj.

#include "kiv/mem/SharedPtr.h"

#include <cstdint>
#include <map>
#include <stdexcept>
#include <vector>

namespace kiv::lurn {

template <class T>
class LlciSubTools {
public:
  using IdMap = std::map<std::int32_t, int>;
  using EltList = std::vector<kiv::mem::SharedPtr<T>>;

  // Children made or removed inside a transaction, kept alive until it has
  // ended: the transaction may still list their versioned parts (their data
  // handles, their own child lists), and a rollback that drops a working
  // list first would free them before it reaches those parts.
  class KeepList {
  public:
    void keep(const kiv::mem::SharedPtr<T> &elt_sptr) { _list.push_back(elt_sptr); }
    // Before a write: with no transaction open nothing lists them any more.
    template <class TRANS>
    void release_if_idle(const TRANS &trans) {
      if (trans.get_nbr_trans() == 0) {
        _list.clear();
      }
    }

  private:
    EltList _list;
  };

  // Throws when the identifier is not mapped.
  static int get_pos(const IdMap &id_map, std::int32_t id) {
    const auto it = id_map.find(id);
    if (it == id_map.end()) {
      throw std::runtime_error("kiv::lurn::LlciSubTools::get_pos(): unknown identifier");
    }
    return it->second;
  }

  // Built aside, then swapped in: a failure leaves the old map.
  static void build_id_map(IdMap &id_map, const EltList &elt_list) {
    IdMap tmp;
    for (std::size_t pos = 0; pos < elt_list.size(); ++pos) {
      tmp[elt_list[pos]->get_id()] = static_cast<int>(pos);
    }
    id_map.swap(tmp);
  }

  // The identifier must be present.
  static void remove_id(IdMap &id_map, EltList &elt_list, std::int32_t id) {
    const int pos = get_pos(id_map, id);
    const int last = static_cast<int>(elt_list.size()) - 1;
    if (pos < last) {
      const std::int32_t last_id = elt_list[static_cast<std::size_t>(last)]->get_id();
      if (elt_list[static_cast<std::size_t>(last)].get() != elt_list[static_cast<std::size_t>(pos)].get()) {
        elt_list[static_cast<std::size_t>(pos)] = elt_list[static_cast<std::size_t>(last)];
      }
      id_map[last_id] = pos;
    }
    elt_list.pop_back();
    id_map.erase(id);
  }

  // Same, the removed child kept in kept.
  static void remove_id(IdMap &id_map, EltList &elt_list, std::int32_t id, KeepList &kept) {
    kept.keep(elt_list[static_cast<std::size_t>(get_pos(id_map, id))]);
    remove_id(id_map, elt_list, id);
  }
};

} // namespace kiv::lurn
