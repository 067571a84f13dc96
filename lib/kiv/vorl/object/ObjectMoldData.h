#pragma once

#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace kiv::vorl {

class Blob;
class Bool;
class EnumMaster;
class Float64;
class Int64;
class ObjectRefMaster;
template <class E, std::int64_t MIN_VAL, std::int64_t NBR_VAL> class Enum;

namespace detail {
template <class E, std::int64_t MIN_VAL, std::int64_t NBR_VAL> E mold_enum_type(const Enum<E, MIN_VAL, NBR_VAL> *);
} // namespace detail

// The basic member values of one object (the copied one or an ancestor) as
// they were when a mold was taken, by member path: "_name", or for a member
// of a nested compound member "_compound._name".
class ObjectMoldData {
public:
  using Bytes = std::vector<std::uint8_t>;

  struct Value {
    int _type = 0;            // class id of the member: 1, 2, 3, 4, 5 or 8
    std::int64_t _i64 = 0;    // Bool (1 or 0), Int64, enumeration value, referenced object
    double _f64 = 0.0;        // Float64
    Bytes _bytes;             // Blob
  };
  // Sorted by path, one entry per path: read as a map, but its entries lie
  // side by side, so reading a copy's values costs a few cache lines
  // instead of a pointer chase through tree nodes.
  using ValueMap = std::vector<std::pair<std::string, Value>>;

  ObjectMoldData(std::int64_t ref, std::int32_t class_id) : _ref(ref), _class_id(class_id) {}
  virtual ~ObjectMoldData() = default;

  std::int64_t get_ref() const { return _ref; }
  std::int32_t get_class_id() const { return _class_id; }
  const ValueMap &get_value_map() const { return _value_map; }

  // Each replaces any earlier entry of that path whole.
  void add_value(const std::string &path, int type, std::int64_t val);
  void add_value(const std::string &path, int type, double val);
  void add_value(const std::string &path, int type, const Bytes &val);

  // The entry of that path, or null.
  const Value *find_value(const std::string &path) const;

  // True when the class is T's class or inherits from it.
  template <class T> bool is_of_type() const {
    return ClassDescManager::use_instance().is_class_id_inheriting_from_class_id(
        _class_id, ClassDescription<T>::use().get_class_id());
  }

  // The value of path as the member M of T holds it (bool, int64, double,
  // bytes, the enumeration or a reference); the zero value when the path is
  // not held.
  template <class T, class M> auto get_value(M T::*, const std::string &path) const {
    const Value *v = find_value(path);
    static const Value none;
    if (v == nullptr) {
      v = &none;
    }
    if constexpr (std::is_base_of_v<Bool, M>) {
      return v->_i64 != 0;
    } else if constexpr (std::is_base_of_v<Float64, M>) {
      return v->_f64;
    } else if constexpr (std::is_base_of_v<Blob, M>) {
      return v->_bytes;
    } else if constexpr (requires { detail::mold_enum_type(static_cast<const M *>(nullptr)); }) {
      return static_cast<decltype(detail::mold_enum_type(static_cast<const M *>(nullptr)))>(v->_i64);
    } else {
      return v->_i64;
    }
  }

private:
  std::int64_t _ref;
  std::int32_t _class_id;
  ValueMap _value_map;
};

} // namespace kiv::vorl
