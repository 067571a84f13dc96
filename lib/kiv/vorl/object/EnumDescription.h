#pragma once

#include "kiv/vorl/object/EnumDescriptionMaster.h"
#include "kiv/vorl/object/Err.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace kiv::vorl {

// The one description of enumeration type E, made on the first use(). A
// schema class sets its name, pushes every value with its name and declares it
// to EnumDescManager before any document exists. The name pointers are kept,
// so the texts must live as long as the process.
template <class E>
class EnumDescription : public EnumDescriptionMaster {
public:
  static EnumDescription &use() {
    static EnumDescription desc;
    return desc;
  }

  void set_name(const char *name_0) { _name_0 = name_0; }

  void push_enum_desc(E value, const char *name_0) {
    const int64_t v = static_cast<int64_t>(value);
    _enum_info_arr.push_back(EnumInfo{v, name_0});
    if (v < _min_val) {
      _min_val = v;
    }
    if (v > _max_val) {
      _max_val = v;
    }
  }

  // The largest value pushed.
  int64_t get_max() const { return _max_val; }

protected:
  int do_get_enum_id() const override { return _enum_id; }
  const char *do_get_name() const override { return _name_0; }
  int64_t do_get_min() const override { return _min_val; }
  int64_t do_get_nbr_total() const override { return static_cast<int64_t>(_enum_info_arr.size()); }
  const std::vector<EnumInfo> &do_get_enum_info_arr() const override { return _enum_info_arr; }

  int do_get_value_for_name(int64_t &value, const std::string &name) const override {
    for (const EnumInfo &info : _enum_info_arr) {
      if (info._name_0 != nullptr && name.size() == std::strlen(info._name_0) &&
          std::memcmp(name.data(), info._name_0, name.size()) == 0) {
        value = info._value;
        return 0;
      }
    }
    return Err_VM_BAD_VALUE;
  }

  int do_get_name_for_value(const char *&name_0, int64_t value) const override {
    for (const EnumInfo &info : _enum_info_arr) {
      if (info._value == value) {
        name_0 = info._name_0;
        return 0;
      }
    }
    name_0 = nullptr;
    return Err_VM_BAD_VALUE;
  }

  void do_set_enum_id(int enum_id) override { _enum_id = enum_id; }
  void do_post_check() override {}

private:
  EnumDescription() = default;

  int _enum_id = 0;
  const char *_name_0 = nullptr;
  std::vector<EnumInfo> _enum_info_arr;
  int64_t _min_val = std::numeric_limits<int64_t>::max();
  int64_t _max_val = std::numeric_limits<int64_t>::min();
};

} // namespace kiv::vorl
