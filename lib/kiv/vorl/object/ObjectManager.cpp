#include "kiv/vorl/object/ObjectManager.h"

#include "kiv/odbg/Log.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/object/ObjectTravelAgency.h"
#include "kiv/vorl/object/SeedGenerator.h"
#include "kiv/vorl/object/TravelerObjectBackup.h"
#include "kiv/vorl/object/TravelerObjectInit.h"
#include "kiv/vorl/object/TravelerObjectRestore.h"
#include "kiv/vorl/object/TravelerSerialKiller.h"
#include "kiv/vorl/object/TravelerSlaughterWitness.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <new>

namespace kiv::vorl {

namespace {

constexpr auto LOG_ERROR = kiv::odbg::Debugger::Level_ERROR;
// References per user and thread (the counter's 48 bits).
constexpr std::int64_t P48 = std::int64_t{1} << 48;

bool is_basic(const ClassDescriptionMaster &cdm) {
  return cdm.get_class_id() < ClassDescManager::NBR_BasicTypeId_TOTAL;
}

} // namespace

ObjectManager::ObjectManager(DocumentBase &document, int user_id, int thread_id)
    : _document(document), _user_id(user_id), _thread_id(thread_id),
      _cur_object_ref(SeedGenerator::get(user_id, thread_id)),
      // The last range (user 4095, thread 7) ends at the top of int64.
      _range_end(SeedGenerator::get(user_id, thread_id) - 1 == std::numeric_limits<std::int64_t>::max() - (P48 - 1)
                     ? std::numeric_limits<std::int64_t>::max()
                     : SeedGenerator::get(user_id, thread_id) - 1 + P48) {}

ObjectManager::~ObjectManager() {
  try {
    empty_recycle_bin();
  } catch (...) {
    // A destructor lets nothing escape.
  }
}

int ObjectManager::check_creation(const ClassDescriptionMaster &cdm, std::int64_t ref, bool) const {
  if (ref == 0) {
    return Err_VM_BAD_ACCESS;
  }
  // The run of references must not pass the top of the 64-bit range.
  if (cdm.get_nbr_ref() < 1 || ref > std::numeric_limits<std::int64_t>::max() - cdm.get_nbr_ref()) {
    return Err_VM_BAD_ACCESS;
  }
  std::int64_t cur_ref = ref;
  struct Checker {
    const RefObjectInfoMap &map;
    int check(const ClassDescriptionMaster &c, std::int64_t &r) const {
      if (c.get_class_id() <= 0) {
        return Err_VM_BAD_TYPE;
      }
      if (r == 0) {
        return Err_VM_BAD_ACCESS;
      }
      const ObjectInfo *info_ptr = map.find(r);
      if (info_ptr != nullptr && info_ptr->_state == ObjectState_RESIDENT) {
        return Err_VM_REF_EXISTS;
      }
      ++r;
      if (is_basic(c)) {
        return 0;
      }
      for (const ClassDescriptionMaster::VarInfo &var_info : c.get_var_info_arr()) {
        if (var_info._cdm_ptr == nullptr) {
          return Err_VM_BAD_TYPE;
        }
        if (const int err = check(*var_info._cdm_ptr, r); err != 0) {
          return err;
        }
      }
      return 0;
    }
  };
  // A resident object at the first reference is reported before a bad type.
  const ObjectInfo *info_ptr = _ref_object_info_map.find(ref);
  if (info_ptr != nullptr && info_ptr->_state == ObjectState_RESIDENT) {
    return Err_VM_REF_EXISTS;
  }
  return Checker{_ref_object_info_map}.check(cdm, cur_ref);
}

std::int64_t ObjectManager::plan(const ClassDescriptionMaster &cdm, std::int64_t ref, std::int64_t parent_ref) {
  _ref_info_pool.push_back(RefInfo{ref, parent_ref, &cdm});
  const std::int64_t own_ref = ref;
  ++ref;
  if (is_basic(cdm)) {
    return ref;
  }
  for (const ClassDescriptionMaster::VarInfo &var_info : cdm.get_var_info_arr()) {
    if (var_info._cdm_ptr != nullptr) {
      ref = plan(*var_info._cdm_ptr, ref, own_ref);
    }
  }
  return ref;
}

void ObjectManager::make_ref_info_pool(const ClassDescriptionMaster &cdm, std::int64_t ref, const Object *parent_ptr) {
  clear_ref_info_pool();
  const std::int64_t next_ref = plan(cdm, ref, parent_ptr != nullptr ? parent_ptr->get_ref() : 0);
  if (SeedGenerator::to_user_id(next_ref) == _user_id && SeedGenerator::to_thread_id(next_ref) == _thread_id &&
      next_ref > _cur_object_ref) {
    _cur_object_ref = next_ref;
  } else if (SeedGenerator::to_user_id(ref) == _user_id && SeedGenerator::to_thread_id(ref) == _thread_id &&
             next_ref >= _range_end) {
    // A run leaving the range from inside it (only a forged or stored
    // element does): nothing after it is free.
    _cur_object_ref = _range_end;
  }
}

Object *ObjectManager::construct(const ClassDescriptionMaster &cdm, Args *args_ptr) {
  const std::size_t align = std::max<std::size_t>(cdm.get_align_of(), alignof(Object));
  if (cdm.get_size_of() <= 0) {
    clear_ref_info_pool();
    KIV_LOG(LOG_ERROR, "ObjectManager::create(): Class \"%1%\" has no size.", cdm.get_name());
    return nullptr;
  }
  void *const mem = ::operator new(static_cast<std::size_t>(cdm.get_size_of()), std::align_val_t(align));
  Object *obj_ptr = nullptr;
  _in_create_flag = true;
  try {
    obj_ptr = args_ptr != nullptr ? cdm.create(mem, _document, *args_ptr) : cdm.create(mem, _document);
  } catch (...) {
    _in_create_flag = false;
    clear_ref_info_pool();
    ::operator delete(mem, std::align_val_t(align));
    throw;
  }
  _in_create_flag = false;
  if (_ref_info_next != _ref_info_pool.size()) {
    KIV_LOG(LOG_ERROR, "ObjectManager::create(): Class \"%1%\" constructed fewer objects than its member table plans.",
            cdm.get_name());
    clear_ref_info_pool();
  }
  if (obj_ptr == nullptr) {
    ::operator delete(mem, std::align_val_t(align));
    KIV_LOG(LOG_ERROR, "ObjectManager::create(): Class \"%1%\" cannot be instantiated.", cdm.get_name());
    return nullptr;
  }
  // The object took the first planned reference: its entry keeps the allocation.
  ObjectInfo *info_ptr = _ref_object_info_map.find(obj_ptr->get_ref());
  if (info_ptr == nullptr || info_ptr->_object_ptr != obj_ptr) {
    KIV_LOG(LOG_ERROR, "ObjectManager::create(): Class \"%1%\" did not take its planned reference.", cdm.get_name());
    cdm.release(*obj_ptr);
    ::operator delete(mem, std::align_val_t(align));
    return nullptr;
  }
  info_ptr->_mem = mem;
  info_ptr->_align = static_cast<std::uint32_t>(align);
  if (cdm.is_root()) {
    _root_ptr = obj_ptr;
  }
  return obj_ptr;
}

Object *ObjectManager::take_back(Object *object_ptr, Object *parent_ptr) {
  Object *const cur_parent_ptr = object_ptr->get_parent_ptr();
  if (cur_parent_ptr != parent_ptr && cur_parent_ptr != nullptr && parent_ptr != nullptr) {
    object_ptr->change_parent(parent_ptr);
  }
  const auto in_bin = _recycle_bin_index.find(object_ptr);
  if (in_bin != _recycle_bin_index.end()) {
    _recycle_bin.erase(in_bin->second);
    _recycle_bin_index.erase(in_bin);
  }
  for (std::size_t i = _ref_info_next; i < _ref_info_pool.size(); ++i) {
    const RefInfo &ref_info = _ref_info_pool[i];
    if (ObjectInfo *info_ptr = _ref_object_info_map.find(ref_info._ref)) {
      info_ptr->_state = ObjectState_RESIDENT;
    }
  }
  clear_ref_info_pool();
  return object_ptr;
}

Object *ObjectManager::create(const ClassDescriptionMaster &cdm, Object *parent_ptr, std::int64_t ref) {
  if (const ObjectInfo *info_ptr = _ref_object_info_map.find(ref)) {
    Object *const object_ptr = info_ptr->_object_ptr;
    if (info_ptr->_state == ObjectState_RESIDENT || object_ptr->get_cdm() != &cdm) {
      KIV_LOG(LOG_ERROR, "ObjectManager::create(): Reference %1m16rw0X% is taken.", ref);
      return nullptr;
    }
    make_ref_info_pool(cdm, ref, parent_ptr);
    return take_back(object_ptr, parent_ptr);
  }
  make_ref_info_pool(cdm, ref, parent_ptr);
  return construct(cdm, nullptr);
}

std::int64_t ObjectManager::skip_taken_refs(const ClassDescriptionMaster &cdm) {
  const std::int64_t nbr_ref = cdm.get_nbr_ref();
  std::int64_t ref = _cur_object_ref;
  while (nbr_ref >= 1 && ref < _range_end && nbr_ref <= _range_end - ref) {
    // Any entry, recycled too, is someone else's: the next try starts past it.
    std::int64_t taken = 0;
    for (std::int64_t r = ref; r < ref + nbr_ref && taken == 0; ++r) {
      if (_ref_object_info_map.find(r) != nullptr) {
        taken = r;
      }
    }
    if (taken == 0) {
      KIV_LOG(LOG_ERROR, "ObjectManager::plan_free_ref(): References %1m16rw0X% to %2m16rw0X% are taken; skipped.",
              _cur_object_ref, ref - 1);
      _cur_object_ref = ref;
      return ref;
    }
    ref = taken + 1;
  }
  KIV_LOG(LOG_ERROR, "ObjectManager::plan_free_ref(): No free reference left for user %1% thread %2%.", _user_id,
          _thread_id);
  return 0;
}

Object *ObjectManager::create_planned(const ClassDescriptionMaster &cdm, Object *parent_ptr, std::int64_t ref,
                                      Args *args_ptr) {
  make_ref_info_pool(cdm, ref, parent_ptr);
  return construct(cdm, args_ptr);
}

Object *ObjectManager::create(const ClassDescriptionMaster &cdm, Object *parent_ptr, std::int64_t ref, Args &args) {
  // A reference already in the table would get two objects: take the
  // recycled one back as the plain create does, refuse a resident one.
  if (_ref_object_info_map.find(ref) != nullptr) {
    return create(cdm, parent_ptr, ref);
  }
  make_ref_info_pool(cdm, ref, parent_ptr);
  return construct(cdm, &args);
}

Object *ObjectManager::create_root(const ClassDescriptionMaster &cdm) {
  if (!cdm.is_root()) {
    KIV_LOG(kiv::odbg::Debugger::Level_PANIC, "Template parameter is not a root class");
  }
  Object *const root_ptr = create(cdm, nullptr, 1);
  if (root_ptr == nullptr) {
    return nullptr;
  }
  _root_ptr = root_ptr;
  init_tree(1);
  return root_ptr;
}

Object *ObjectManager::create_root() {
  const ClassDescriptionMaster *const cdm_ptr = ClassDescManager::use_instance().find_root();
  if (cdm_ptr == nullptr) {
    KIV_LOG(kiv::odbg::Debugger::Level_PANIC, "If there are multiple root classes, use the cdm version of this method");
    return nullptr;
  }
  return create_root(*cdm_ptr);
}

void ObjectManager::release_root() {
  if (_root_ptr == nullptr) {
    return;
  }
  dismantle_tree(_root_ptr->get_ref());
  recycle(_root_ptr);
}

void ObjectManager::init_tree(std::int64_t ref) {
  TravelerObjectInit init(_document);
  ObjectTravelAgency(*this).travel(ref, ObjectTravelAgency::Flag_DEPTH_FIRST, init);
}

void ObjectManager::restore_tree(std::int64_t ref) {
  TravelerObjectRestore restore(_document);
  ObjectTravelAgency(*this).travel(ref, ObjectTravelAgency::Flag_REVERSE | ObjectTravelAgency::Flag_DEPTH_FIRST,
                                   restore);
}

void ObjectManager::backup_tree(std::int64_t ref) {
  TravelerObjectBackup backup(_document);
  ObjectTravelAgency(*this).travel(ref, ObjectTravelAgency::Flag_FOLLOW_CONTAINERS, backup);
}

void ObjectManager::dismantle_tree(std::int64_t ref) {
  TravelerSerialKiller killer(_document);
  ObjectTravelAgency(*this).travel(ref, ObjectTravelAgency::Flag_REVERSE | ObjectTravelAgency::Flag_FOLLOW_CONTAINERS,
                                   killer);
  restore_tree(ref);
}

std::int64_t ObjectManager::assign_ref(Object *&parent_ptr, const ClassDescriptionMaster *&cdm_ptr, Object &object) {
  parent_ptr = nullptr;
  cdm_ptr = nullptr;
  if (_ref_info_next == _ref_info_pool.size()) {
    KIV_LOG(LOG_ERROR, "ObjectManager::assign_ref(): An object is constructed outside of the object manager.");
    return 0;
  }
  const RefInfo ref_info = _ref_info_pool[_ref_info_next++];
  ObjectInfo &info = _ref_object_info_map[ref_info._ref];
  info._object_ptr = &object;
  info._state = ObjectState_RESIDENT;
  if (ref_info._parent_ref != 0) {
    if (const ObjectInfo *parent_info_ptr = _ref_object_info_map.find(ref_info._parent_ref)) {
      parent_ptr = parent_info_ptr->_object_ptr;
    }
  }
  cdm_ptr = ref_info._cdm_ptr;
  if (ref_info._ref == 1) {
    _root_ptr = &object;
  }
  return ref_info._ref;
}

std::atomic<std::uint64_t> ObjectManager::s_destroy_count{0};

void ObjectManager::unassign_ref(std::int64_t ref) {
  s_destroy_count.fetch_add(1, std::memory_order_relaxed);
  _ref_object_info_map.erase(ref);
  // Else every post phase would walk the entries of all objects ever made.
  _document.forget_dependencies(ref);
}

bool ObjectManager::can_recycle(Object *object_ptr) {
  if (object_ptr == nullptr) {
    return false;
  }
  TravelerSlaughterWitness witness(_document);
  ObjectTravelAgency(*this).travel(object_ptr->get_ref(),
                                   ObjectTravelAgency::Flag_REVERSE | ObjectTravelAgency::Flag_FOLLOW_CONTAINERS,
                                   witness);
  return witness.is_total_mass_murder();
}

void ObjectManager::recycle(Object *object_ptr) {
  if (object_ptr == nullptr) {
    return;
  }
  TravelerObjectCollector collector;
  ObjectTravelAgency(*this).travel(object_ptr->get_ref(), 0, collector);
  for (std::int64_t ref : collector.get_ref_arr()) {
    if (ObjectInfo *info_ptr = _ref_object_info_map.find(ref)) {
      info_ptr->_state = ObjectState_RECYCLED;
    }
  }
  if (_recycle_bin_index.find(object_ptr) == _recycle_bin_index.end()) {
    _recycle_bin.push_back(object_ptr);
    _recycle_bin_index.emplace(object_ptr, std::prev(_recycle_bin.end()));
  }
}

void ObjectManager::destroy(Object *object_ptr) {
  const ObjectInfo *info_ptr = _ref_object_info_map.find(object_ptr->get_ref());
  if (info_ptr == nullptr || info_ptr->_object_ptr != object_ptr || info_ptr->_mem == nullptr) {
    // A member lives inside its owner's memory and goes with it.
    KIV_LOG(LOG_ERROR, "ObjectManager::empty_recycle_bin(): Object %1m16rw0X% was not created by the manager.",
            object_ptr->get_ref());
    return;
  }
  void *const mem = info_ptr->_mem;
  const std::size_t align = info_ptr->_align;
  if (object_ptr == _root_ptr) {
    _root_ptr = nullptr;
  }
  const ClassDescriptionMaster *const cdm_ptr = object_ptr->get_cdm();
  if (cdm_ptr != nullptr) {
    cdm_ptr->release(*object_ptr);
  } else {
    object_ptr->~Object();
  }
  ::operator delete(mem, std::align_val_t(align));
}

void ObjectManager::empty_recycle_bin() {
  std::list<Object *> bin;
  bin.swap(_recycle_bin);
  _recycle_bin_index.clear();
  for (Object *object_ptr : bin) {
    destroy(object_ptr);
  }
}

void ObjectManager::trace() const {
  constexpr auto INFO = kiv::odbg::Debugger::Level_INFO;
  KIV_LOG(INFO, "*** ObjectManager ***");
  for (auto it = _ref_object_info_map.begin(); it != _ref_object_info_map.end(); ++it) {
    KIV_LOG(INFO, "  OBJ %1m16rw0X%", it.ref());
    it.value()._object_ptr->trace();
  }
  trace_recycle_bin();
}

void ObjectManager::trace_recycle_bin() const {
  constexpr auto INFO = kiv::odbg::Debugger::Level_INFO;
  KIV_LOG(INFO, "*** ObjectManager Recycle Bin ***");
  for (const Object *object_ptr : _recycle_bin) {
    KIV_LOG(INFO, "  OBJ %1m16rw0X%", object_ptr->get_ref());
    KIV_LOG(INFO, "    %1%", object_ptr->get_cdm() != nullptr ? object_ptr->get_cdm()->get_name() : "");
  }
}

} // namespace kiv::vorl
