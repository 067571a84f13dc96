#pragma once

#include "kiv/odbg/Log.h"
#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/object/EnumDescription.h"
#include "kiv/vorl/object/EnumMaster.h"
#include "kiv/vorl/tx/MachineCode.h"

#include <cstdint>

namespace kiv::vorl {

// A member holding one value of enumeration E, whose valid values are MIN_VAL
// to MIN_VAL + NBR_VAL - 1. Every Enum is described by the one class
// "kiv.vorl.Enum"; the value names come from EnumDescription<E>, declared
// by the schema before any document exists. The member does not check its
// value: the executor refuses set instructions outside the range.
template <class E, std::int64_t MIN_VAL, std::int64_t NBR_VAL>
class Enum : public EnumMaster {
public:
  using CdmClass = EnumMaster;

  explicit Enum(DocumentBase &document) : EnumMaster(document) {}

  operator E() const { return static_cast<E>(_value); }
  E get_old_value() const { return static_cast<E>(_old_value); }
  bool did_value_change() const { return _value != _old_value; }

  // The recording assignment.
  Enum &operator=(E value) {
    make_transaction_and_set(value);
    return *this;
  }
  using EnumMaster::ctor;

protected:
  void do_ctor_value(std::int64_t value) override { make_transaction_and_set(static_cast<E>(value)); }
  std::int64_t do_get() const override { return _value; }
  std::int64_t do_get_min_val() const override { return MIN_VAL; }
  std::int64_t do_get_nbr_val() const override { return NBR_VAL; }
  int do_get_name_for_val(const char *&name_0, std::int64_t value) const override {
    return EnumDescription<E>::use().get_name_for_value(name_0, value);
  }
  int do_get_val_for_name(std::int64_t &value, const std::string &name) const override {
    return EnumDescription<E>::use().get_value_for_name(value, name);
  }
  const char *do_get_enum_type_name() const override { return EnumDescription<E>::use().get_name(); }

  // Non-recording, with the change marks of a scalar member.
  void do_set(std::int64_t value) override {
    const std::int32_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
    if (v == _value) {
      return;
    }
    const bool was_changed = did_value_change();
    _value = v;
    if (did_value_change() && !was_changed) {
      invalidate();
    } else if (!did_value_change() && was_changed) {
      validate();
    }
  }

  // Records the value 0.
  void do_backup() override { make_transaction_and_set(static_cast<E>(0)); }

  void do_synchronize() override {
    _old_value = _value;
    EnumMaster::do_synchronize();
  }

  // The object's trace, then "ENU old -> current" with the value names.
  void do_trace() const override {
    EnumMaster::do_trace();
    KIV_LOG(kiv::odbg::Debugger::Level_INFO, "ENU %1% -> %2%", name_of(_old_value), name_of(_value));
  }

private:
  const char *name_of(std::int32_t value) const {
    const char *name_0 = nullptr;
    if (get_name_for_val(name_0, value) != 0 || name_0 == nullptr) {
      return "<unknown>";
    }
    return name_0;
  }

  void make_transaction_and_set(E value) {
    const std::int64_t v = static_cast<std::int32_t>(value);
    if (v == _value) {
      return;
    }
    MachineCode::build_enum_set(use_document().use_transaction(), get_ref(), _value, v);
    set(v);
  }

  std::int32_t _value = 0;
  std::int32_t _old_value = 0;
};

} // namespace kiv::vorl
