#pragma once

// Numbered marks that containers leave on the way down the tree, so that a
// descendant can reach the coordinates of a marked ancestor.

#include <cstdint>
#include <typeinfo>
#include <vector>

namespace kiv::zark {

class MarkStack {
public:
  struct TypeInfoId {
    const std::type_info *_info_ptr;
    uint32_t _id;
    // Index of the graphic state current when the mark was set.
    uint32_t _stack_size;
  };
  using TypeInfoIdArr = std::vector<TypeInfoId>;
  using PosArr = std::vector<uint32_t>;

  MarkStack() { reset(); }
  MarkStack(const MarkStack &) = default;
  MarkStack &operator=(const MarkStack &) = default;
  virtual ~MarkStack() = default;

  void reset() {
    _type_info_id_arr.clear();
    _pos_arr.clear();
    _pos_arr.push_back(0);
  }
  void save() { _pos_arr.push_back(uint32_t(_type_info_id_arr.size())); }
  void restore() {
    if (!_pos_arr.empty()) {
      _type_info_id_arr.resize(_pos_arr.back());
      _pos_arr.pop_back();
    }
  }

  void set(const std::type_info *type_ptr, unsigned int id) {
    _type_info_id_arr.push_back({type_ptr, uint32_t(id), uint32_t(_pos_arr.size() - 1)});
  }
  template <class T>
  void set(unsigned int id) {
    set(&typeid(T), id);
  }
  // The state index of the newest mark of type T numbered id; 0 when none.
  template <class T>
  unsigned int find(unsigned int id) const {
    for (auto it = _type_info_id_arr.rbegin(); it != _type_info_id_arr.rend(); ++it) {
      if (*it->_info_ptr == typeid(T) && it->_id == id) {
        return it->_stack_size;
      }
    }
    return 0;
  }

private:
  TypeInfoIdArr _type_info_id_arr;
  PosArr _pos_arr;
};

} // namespace kiv::zark
