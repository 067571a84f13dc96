#include "kiv/vorl/object/CollectionMaster.h"

#include "kiv/vorl/object/Err.h"

namespace kiv::vorl {

CollectionMaster::CollectionMaster(DocumentBase &document) : Object(document) {}

CollectionMaster::~CollectionMaster() = default;

unsigned CollectionMaster::do_size(FindMask) const { return 0; }

void CollectionMaster::do_clear() {}

void CollectionMaster::do_erase(std::int64_t) {}

std::int64_t CollectionMaster::do_insert(const ClassDescriptionMaster &) { return 0; }

int CollectionMaster::do_insert_no_notification(std::int64_t, int, bool) { return Err_VM_INTERNAL_SYSTEM_ERROR; }

int CollectionMaster::do_erase_no_notification(std::int64_t, bool) { return Err_VM_INTERNAL_SYSTEM_ERROR; }

int CollectionMaster::do_move_no_notification(CollectionMaster *, Object *, bool) {
  return Err_VM_INTERNAL_SYSTEM_ERROR;
}

int CollectionMaster::do_broadcast_order_change() { return Err_VM_INTERNAL_SYSTEM_ERROR; }

std::int64_t CollectionMaster::do_get_element_ref(unsigned) const { return 0; }

void CollectionMaster::do_get_element_refs(std::vector<std::int64_t> &) const {}

void CollectionMaster::do_get_cur_refs_ascending(std::vector<std::int64_t> &) const {}

int CollectionMaster::do_get_element_class_id() const { return 0; }

} // namespace kiv::vorl
