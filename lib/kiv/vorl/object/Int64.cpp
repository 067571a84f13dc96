#include "kiv/vorl/object/Int64.h"

#include "kiv/odbg/Log.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/BasicTypesName.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

#include <limits>

namespace kiv::vorl {

namespace {

// Wrap-around arithmetic without signed overflow.
std::int64_t wrap(std::uint64_t v) { return static_cast<std::int64_t>(v); }

} // namespace

Int64 &Int64::operator+=(std::int64_t v) {
  make_transaction_and_set(wrap(static_cast<std::uint64_t>(get_value()) + static_cast<std::uint64_t>(v)));
  return *this;
}

Int64 &Int64::operator-=(std::int64_t v) {
  make_transaction_and_set(wrap(static_cast<std::uint64_t>(get_value()) - static_cast<std::uint64_t>(v)));
  return *this;
}

Int64 &Int64::operator*=(std::int64_t v) {
  make_transaction_and_set(wrap(static_cast<std::uint64_t>(get_value()) * static_cast<std::uint64_t>(v)));
  return *this;
}

Int64 &Int64::operator/=(std::int64_t v) {
  if (v == 0) {
    KIV_LOG_ERR("Int64::operator/=(): Division of %1% by zero ignored.", get_value());
    return *this;
  }
  if (v == -1) {
    // Negation that wraps: the smallest value stays itself.
    make_transaction_and_set(wrap(std::uint64_t{0} - static_cast<std::uint64_t>(get_value())));
    return *this;
  }
  make_transaction_and_set(get_value() / v);
  return *this;
}

void Int64::ctor(Args &args) {
  if (!args.empty()) {
    args.pop(*this);
  }
}

void Int64::trace() {
  Object::trace();
  KIV_LOG(kiv::odbg::Debugger::Level_INFO, "I64 %1% -> %2%", get_old_value(), get_value());
}

void Int64::declare() {
  ClassDescription<Int64> &cdm = ClassDescription<Int64>::use();
  cdm.set_name(BasicTypesName::INT64);
  ClassDescManager::declare(cdm);
}

} // namespace kiv::vorl
