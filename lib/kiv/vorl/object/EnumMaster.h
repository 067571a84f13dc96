#pragma once

#include "kiv/vorl/object/BasicType.h"

#include <cstdint>
#include <string>

namespace kiv::vorl {

class Args;

// The common face of every enumeration member (class "kiv.vorl.Enum"), so
// that creation arguments, readers and writers handle all Enum<E, ...> alike.
// The base itself holds nothing and answers neutral values.
class EnumMaster : public BasicType {
public:
  explicit EnumMaster(DocumentBase &document) : BasicType(document) {}

  // Takes the next creation argument as an integer when the list is not empty.
  void ctor(Args &args);
  // The recording assignment.
  void ctor(std::int64_t value) { do_ctor_value(value); }
  std::int64_t get() const { return do_get(); }
  // The valid values are get_min_val() to get_min_val() + get_nbr_val() - 1.
  std::int64_t get_min_val() const { return do_get_min_val(); }
  std::int64_t get_nbr_val() const { return do_get_nbr_val(); }
  // Looked up in the enumeration's description; Err_VM_BAD_VALUE when unknown.
  int get_name_for_val(const char *&name_0, std::int64_t value) const { return do_get_name_for_val(name_0, value); }
  int get_val_for_name(std::int64_t &value, const std::string &name) const { return do_get_val_for_name(value, name); }
  // The enumeration's name, or null.
  const char *get_enum_type_name() const { return do_get_enum_type_name(); }
  // The non-recording assignment of the value's low 32 bits, used when set
  // instructions are executed or reversed.
  void set(std::int64_t value) { do_set(value); }

protected:
  virtual void do_ctor_value(std::int64_t) {}
  virtual std::int64_t do_get() const { return 0; }
  virtual std::int64_t do_get_min_val() const { return 0; }
  virtual std::int64_t do_get_nbr_val() const { return 0; }
  virtual int do_get_name_for_val(const char *&name_0, std::int64_t value) const;
  virtual int do_get_val_for_name(std::int64_t &value, const std::string &name) const;
  virtual const char *do_get_enum_type_name() const { return nullptr; }
  virtual void do_set(std::int64_t) {}
};

} // namespace kiv::vorl
