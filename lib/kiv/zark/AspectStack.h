#pragma once

// Aspects published by containers for their subtree, found by exact type,
// newest first. Not owned: a publisher outlives the level it published in.

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace kiv::zark {

class AspectStack {
public:
  struct TypeInfoPtr {
    const std::type_info *_info_ptr;
    void *_ptr;
  };
  using TypeInfoPtrArr = std::vector<TypeInfoPtr>;
  using PosArr = std::vector<uint32_t>;

  AspectStack() { reset(); }
  AspectStack(const AspectStack &) = default;
  AspectStack &operator=(const AspectStack &) = default;
  virtual ~AspectStack() = default;

  void reset() {
    _type_info_ptr_arr.clear();
    _pos_arr.clear();
    _pos_arr.push_back(0);
  }
  void save() { _pos_arr.push_back(uint32_t(_type_info_ptr_arr.size())); }
  void restore() {
    if (!_pos_arr.empty()) {
      _type_info_ptr_arr.resize(_pos_arr.back());
      _pos_arr.pop_back();
    }
  }

  template <class T>
  void set(T *ptr) {
    _type_info_ptr_arr.push_back({&typeid(T), ptr});
  }
  template <class T>
  const T *get() const {
    return static_cast<const T *>(find(typeid(T)));
  }
  template <class T>
  T *use() const {
    return static_cast<T *>(find(typeid(T)));
  }
  size_t get_nbr_levels() const { return _pos_arr.size(); }

private:
  void *find(const std::type_info &info) const {
    for (auto it = _type_info_ptr_arr.rbegin(); it != _type_info_ptr_arr.rend(); ++it) {
      if (*it->_info_ptr == info) {
        return it->_ptr;
      }
    }
    return nullptr;
  }

  TypeInfoPtrArr _type_info_ptr_arr;
  PosArr _pos_arr;
};

} // namespace kiv::zark
