#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::vorl {

// The description of one enumeration: its name and its named values. The
// names, not the numbers, are what document files store. Filled once at
// start-up, then only read.
class EnumDescriptionMaster {
public:
  struct EnumInfo {
    int64_t _value;
    const char *_name_0;
  };

  virtual ~EnumDescriptionMaster() = default;

  int get_enum_id() const { return do_get_enum_id(); }
  const char *get_name() const { return do_get_name(); }
  // The smallest value pushed.
  int64_t get_min() const { return do_get_min(); }
  // The number of entries.
  int64_t get_nbr_total() const { return do_get_nbr_total(); }
  const std::vector<EnumInfo> &get_enum_info_arr() const { return do_get_enum_info_arr(); }
  // 0 and the value of the first entry named exactly name; Err_VM_BAD_VALUE
  // otherwise.
  int get_value_for_name(int64_t &value, const std::string &name) const { return do_get_value_for_name(value, name); }
  // 0 and the name of the first entry with that value; Err_VM_BAD_VALUE and
  // null otherwise.
  int get_name_for_value(const char *&name_0, int64_t value) const { return do_get_name_for_value(name_0, value); }
  // Only the registry sets the id.
  void set_enum_id(int enum_id) { do_set_enum_id(enum_id); }
  void post_check() { do_post_check(); }

protected:
  EnumDescriptionMaster() = default;
  EnumDescriptionMaster(const EnumDescriptionMaster &) = delete;
  EnumDescriptionMaster &operator=(const EnumDescriptionMaster &) = delete;

  virtual int do_get_enum_id() const = 0;
  virtual const char *do_get_name() const = 0;
  virtual int64_t do_get_min() const = 0;
  virtual int64_t do_get_nbr_total() const = 0;
  virtual const std::vector<EnumInfo> &do_get_enum_info_arr() const = 0;
  virtual int do_get_value_for_name(int64_t &value, const std::string &name) const = 0;
  virtual int do_get_name_for_value(const char *&name_0, int64_t value) const = 0;
  virtual void do_set_enum_id(int enum_id) = 0;
  virtual void do_post_check() = 0;
};

} // namespace kiv::vorl
