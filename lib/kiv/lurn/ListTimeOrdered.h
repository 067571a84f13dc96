#pragma once

#include <vector>

namespace kiv::lurn {

// Elements kept in non-decreasing timestamp order; T offers get_timestamp().
template <class T>
class ListTimeOrdered {
public:
  ListTimeOrdered() = default;
  virtual ~ListTimeOrdered() = default;
  ListTimeOrdered(const ListTimeOrdered &) = default;
  ListTimeOrdered &operator=(const ListTimeOrdered &) = default;

  int get_nbr_elt() const { return static_cast<int>(_elt_list.size()); }
  // index must lie in [0, get_nbr_elt()); it is not checked.
  T &use_elt(int index) { return _elt_list[index]; }
  const T &use_elt(int index) const { return _elt_list[index]; }

  // Index of the first element strictly after timestamp; the count when
  // there is none.
  int find_elt_just_after(double timestamp) const {
    int lo = 0;
    int hi = get_nbr_elt();
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (timestamp < _elt_list[mid].get_timestamp()) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    return lo;
  }

  // Inserts after every element of equal timestamp; returns the index.
  int add_elt(const T &elt) { return insert_elt(find_elt_just_after(elt.get_timestamp()), elt); }

  // Overwrites the last element of exactly the same timestamp, else inserts
  // as add_elt does; returns the element's index.
  int add_or_replace_elt(const T &elt) {
    const int index = find_elt_just_after(elt.get_timestamp());
    if (index > 0 && _elt_list[index - 1].get_timestamp() == elt.get_timestamp()) {
      _elt_list[index - 1] = elt;
      return index - 1;
    }
    return insert_elt(index, elt);
  }

  void remove_elt(int index) { _elt_list.erase(_elt_list.begin() + index); }
  void clear() { _elt_list.clear(); }
  void clear_and_keep_first_elt() {
    if (_elt_list.size() > 1) {
      _elt_list.erase(_elt_list.begin() + 1, _elt_list.end());
    }
  }

  bool operator==(const ListTimeOrdered &other) const { return _elt_list == other._elt_list; }
  bool operator!=(const ListTimeOrdered &other) const { return !(*this == other); }

private:
  int insert_elt(int index, const T &elt) {
    _elt_list.insert(_elt_list.begin() + index, elt);
    return index;
  }

  std::vector<T> _elt_list;
};

} // namespace kiv::lurn
