#include "kiv/vorl/object/ArrayMaster.h"

#include "kiv/vorl/object/BinaryKey.h"
#include "kiv/vorl/object/Err.h"

namespace kiv::vorl {

ArrayMaster::ArrayMaster(DocumentBase &document) : Object(document) {}

ArrayMaster::~ArrayMaster() = default;

const BinaryKey &ArrayMaster::empty_key() {
  static const BinaryKey key;
  return key;
}

unsigned ArrayMaster::do_size(FindMask) const { return 0; }

void ArrayMaster::do_clear() {}

void ArrayMaster::do_erase(std::int64_t) {}

std::int64_t ArrayMaster::do_push_back(const ClassDescriptionMaster &) { return 0; }

int ArrayMaster::do_insert_no_notification(const BinaryKey &, std::int64_t, int, bool) {
  return Err_VM_INTERNAL_SYSTEM_ERROR;
}

int ArrayMaster::do_erase_no_notification(const BinaryKey &, std::int64_t, bool) {
  return Err_VM_INTERNAL_SYSTEM_ERROR;
}

int ArrayMaster::do_move_no_notification(ArrayMaster *, const BinaryKey &, const BinaryKey &, bool) {
  return Err_VM_INTERNAL_SYSTEM_ERROR;
}

int ArrayMaster::do_broadcast_order_change() { return Err_VM_INTERNAL_SYSTEM_ERROR; }

std::int64_t ArrayMaster::do_get_element_ref(unsigned) const { return 0; }

void ArrayMaster::do_get_element_refs(std::vector<std::int64_t> &) const {}

const BinaryKey &ArrayMaster::do_get_element_key(unsigned) const { return empty_key(); }

void ArrayMaster::do_get_element_key_refs(std::vector<std::pair<const BinaryKey *, std::int64_t>> &) const {}

int ArrayMaster::do_get_element_class_id() const { return 0; }

} // namespace kiv::vorl
