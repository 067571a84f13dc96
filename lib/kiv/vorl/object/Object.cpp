#include "kiv/vorl/object/Object.h"

#include "kiv/odbg/Log.h"
#include "kiv/txt/out/PrintNa.h"
#include "kiv/vorl/object/ArrayMaster.h"
#include "kiv/vorl/object/ClassDescriptionMaster.h"
#include "kiv/vorl/object/CollectionMaster.h"
#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/object/ObjectManager.h"
#include "kiv/vorl/object/ObjectTravelAgency.h"
#include "kiv/vorl/object/PasteBoard.h"
#include "kiv/vorl/object/SeedGenerator.h"
#include "kiv/vorl/object/TravelerObjectCheckSynchronization.h"
#include "kiv/vorl/object/TravelerObjectSynchronize.h"

namespace kiv::vorl {

Object::Object(DocumentBase &document) : _document(document) {
  Object *parent_ptr = nullptr;
  const ClassDescriptionMaster *cdm_ptr = nullptr;
  _ref = use_object_manager().assign_ref(parent_ptr, cdm_ptr, *this);
  _parent_order._parent_ptr = parent_ptr;
  _cdm_ptr = cdm_ptr;
  _old_parent_order = _parent_order;
}

Object::~Object() {
  try {
    if (_ref != 0 && _document.has_object_manager()) {
      _document.use_object_manager().unassign_ref(_ref);
    }
  } catch (...) {
    // A destructor lets nothing escape.
  }
  _ref = 0;
  _parent_order = ParentOrder{};
  _old_parent_order = ParentOrder{};
}

int Object::get_user_id() const { return SeedGenerator::to_user_id(_ref); }

bool Object::is_self_created() const { return get_user_id() == _document.get_user_id(); }

ObjectManager &Object::use_object_manager() const { return _document.use_object_manager(); }

void Object::init() {
  const bool leaves_old_state = _inited_flag == _old_inited_flag;
  _inited_flag = true;
  if (leaves_old_state) {
    invalidate();
  } else {
    validate();
  }
}

void Object::restore() {
  const bool leaves_old_state = _inited_flag == _old_inited_flag;
  _inited_flag = false;
  if (leaves_old_state) {
    invalidate();
  } else {
    validate();
  }
}

void Object::change_order(std::uint32_t order) {
  if (order == _parent_order._order) {
    return;
  }
  if (did_order_change()) {
    _parent_order._order = order;
    if (!did_order_change()) {
      validate();
    }
  } else {
    _parent_order._order = order;
    invalidate();
  }
}

void Object::change_parent(Object *new_parent_ptr) {
  Object *const cur_parent_ptr = _parent_order._parent_ptr;
  if (cur_parent_ptr == nullptr || new_parent_ptr == nullptr) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR,
            "Object::change_parent(): Object %1m16rw0X% needs a current and a new parent.", _ref);
    return;
  }
  if (_total_invalid_cnt != 0) {
    cur_parent_ptr->propagate_validate(_total_invalid_cnt);
  }
  if (_total_conflict_cnt != 0) {
    cur_parent_ptr->propagate_resolve(_total_conflict_cnt);
  }
  if (!did_order_change()) {
    ++_inner_invalid_cnt;
    ++_total_invalid_cnt;
  }
  _parent_order._parent_ptr = new_parent_ptr;
  if (!did_order_change()) {
    --_inner_invalid_cnt;
    --_total_invalid_cnt;
  }
  if (_total_invalid_cnt != 0) {
    new_parent_ptr->propagate_invalidate(_total_invalid_cnt);
  }
  if (_total_conflict_cnt != 0) {
    new_parent_ptr->propagate_conflict(_total_conflict_cnt);
  }
  // The new parent has not heard of the marks the object brings along.
  tell_parent_if_marked(true);
}

void Object::invalidate() {
  const bool was_clean = !is_invalid();
  ++_inner_invalid_cnt;
  ++_total_invalid_cnt;
  tell_parent_if_marked(was_clean);
  if (_parent_order._parent_ptr != nullptr) {
    _parent_order._parent_ptr->propagate_invalidate(1);
  }
}

void Object::validate() {
  --_inner_invalid_cnt;
  --_total_invalid_cnt;
  if (_parent_order._parent_ptr != nullptr) {
    _parent_order._parent_ptr->propagate_validate(1);
  }
}

void Object::conflict() {
  const bool was_clean = !is_invalid();
  ++_inner_conflict_cnt;
  ++_total_conflict_cnt;
  tell_parent_if_marked(was_clean);
  if (_parent_order._parent_ptr != nullptr) {
    _parent_order._parent_ptr->propagate_conflict(1);
  }
}

void Object::propagate_invalidate(std::uint32_t cnt) {
  for (Object *obj = this; obj != nullptr; obj = obj->_parent_order._parent_ptr) {
    const bool was_clean = !obj->is_invalid();
    obj->_total_invalid_cnt += cnt;
    obj->tell_parent_if_marked(was_clean);
  }
}

void Object::propagate_validate(std::uint32_t cnt) {
  for (Object *obj = this; obj != nullptr; obj = obj->_parent_order._parent_ptr) {
    obj->_total_invalid_cnt -= cnt;
  }
}

void Object::propagate_conflict(std::uint32_t cnt) {
  for (Object *obj = this; obj != nullptr; obj = obj->_parent_order._parent_ptr) {
    const bool was_clean = !obj->is_invalid();
    obj->_total_conflict_cnt += cnt;
    obj->tell_parent_if_marked(was_clean);
  }
}

void Object::propagate_resolve(std::uint32_t cnt) {
  for (Object *obj = this; obj != nullptr; obj = obj->_parent_order._parent_ptr) {
    obj->_total_conflict_cnt -= cnt;
  }
}

void Object::erase_from_parent() {
  Object *const parent_ptr = _parent_order._parent_ptr;
  if (auto *array_ptr = dynamic_cast<ArrayMaster *>(parent_ptr)) {
    array_ptr->erase(_ref);
  } else if (auto *collection_ptr = dynamic_cast<CollectionMaster *>(parent_ptr)) {
    collection_ptr->erase(_ref);
  }
}

void Object::require_sync_operations() { _document.require_sync_operations(*this); }

ObjectMold &Object::copy() const { return PasteBoard::use_instance().add(*this); }

std::string Object::who() const {
  const Object *const parent_ptr = _parent_order._parent_ptr;
  if (parent_ptr == nullptr) {
    return "<root>";
  }
  char buf[512];
  buf[0] = '\0';
  kiv::txt::out::PrintNa p(buf, sizeof(buf) - 1);
  p.print("%1m16rw0X%: ").arg(_ref);
  std::string txt(buf);
  if (dynamic_cast<const ArrayMaster *>(parent_ptr) != nullptr) {
    return txt.append("<array member>");
  }
  if (dynamic_cast<const CollectionMaster *>(parent_ptr) != nullptr) {
    return txt.append("<collection member>");
  }
  const ClassDescriptionMaster *const parent_cdm_ptr = parent_ptr->get_cdm();
  if (parent_cdm_ptr != nullptr) {
    const std::int64_t offset = _ref - parent_ptr->get_ref();
    for (const ClassDescriptionMaster::VarInfo &var_info : parent_cdm_ptr->get_var_info_arr()) {
      if (var_info._var_offset == offset) {
        return txt.append(parent_cdm_ptr->get_name()).append("::").append(var_info._name_0);
      }
    }
  }
  return txt.append("<out of parent bounds>");
}

void Object::do_synchronize() {
  if (_total_invalid_cnt > 0 || _total_conflict_cnt > 0) {
    TravelerObjectSynchronize traveler(_document);
    ObjectTravelAgency(_document).travel(_ref, ObjectTravelAgency::Flag_SKIP_FIRST, traveler);
  }
  _old_parent_order = _parent_order;
  _old_inited_flag = _inited_flag;
  _inner_invalid_cnt = 0;
  _total_invalid_cnt = 0;
  _inner_conflict_cnt = 0;
  _total_conflict_cnt = 0;
  post_sync();
}

void Object::do_check_synchronized() const {
  TravelerObjectCheckSynchronization traveler(_document);
  ObjectTravelAgency(_document).travel(_ref, ObjectTravelAgency::Flag_SKIP_FIRST, traveler);
}

void Object::do_trace() const {
  constexpr auto INFO = kiv::odbg::Debugger::Level_INFO;
  KIV_LOG(INFO, "OBJ %1m16rw0X%", _ref);
  if (_cdm_ptr != nullptr) {
    KIV_LOG(INFO, "  %1%", _cdm_ptr->get_name());
  } else {
    KIV_LOG(INFO, "  NO CDM");
  }
  KIV_LOG(INFO, " INIT %1% -> %2%", _old_inited_flag ? "true " : "false", _inited_flag ? "true " : "false");
}

bool Object::send_signal(std::uint32_t type, const kiv::mem::SharedPtr<std::vector<std::uint8_t>> &data_sptr) const {
  return _document.send_object_signal(_ref, type, data_sptr, false);
}

bool Object::send_signal_server(std::uint32_t type,
                                const kiv::mem::SharedPtr<std::vector<std::uint8_t>> &data_sptr) const {
  return _document.send_object_signal(_ref, type, data_sptr, true);
}

void Object::send_signal_client(const std::string &client, std::uint32_t type, const std::uint8_t *data_ptr,
                                std::uint32_t size) const {
  _document.send_object_signal_client(client, _ref, type, data_ptr, size);
}

} // namespace kiv::vorl
