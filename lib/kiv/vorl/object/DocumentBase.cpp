#include "kiv/vorl/object/DocumentBase.h"

#include "kiv/mon/Monitor.h"
#include "kiv/odbg/Log.h"
#include "kiv/vorl/object/ArrayMaster.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/CollectionMaster.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/object/ObjectManager.h"
#include "kiv/vorl/tx/VirtualMachine.h"

#include <typeinfo>
#include <unistd.h>

namespace kiv::vorl {

DocumentBase::DocumentBase()
    : _thread_id(0), _server_flag(true), _sys_thread_id(static_cast<std::uint32_t>(gettid())) {
  _object_manager_aptr = std::make_unique<ObjectManager>(*this, _user_manager.get_self_user_id(), 0);
  _virtual_machine_aptr = std::make_unique<VirtualMachine>(*this, *_object_manager_aptr, VirtualMachine::Master::yes);
}

DocumentBase::DocumentBase(const std::string &user_name, int thread_id)
    : _thread_id(thread_id), _server_flag(false), _user_manager(user_name),
      _sys_thread_id(static_cast<std::uint32_t>(gettid())) {}

DocumentBase::~DocumentBase() {
  _array_ref_set.clear();
  _collection_ref_set.clear();
  _dependencies_set.clear();
  _cache_ref_set.clear();
  _data_aptr.reset();
  _virtual_machine_aptr.reset();
  _object_manager_aptr.reset();
}

void DocumentBase::set_user_id(const std::string &user_name, int user_id) {
  if (_user_manager.has_user(user_name)) {
    return;
  }
  _user_manager.set_user_id(user_name, user_id);
  if (user_name == _user_manager.get_self_user_name()) {
    // The old manager goes first: its leftovers unregister from it, not from the new one.
    _virtual_machine_aptr.reset();
    _object_manager_aptr.reset();
    _object_manager_aptr = std::make_unique<ObjectManager>(*this, _user_manager.get_self_user_id(), _thread_id);
    _virtual_machine_aptr = std::make_unique<VirtualMachine>(*this, *_object_manager_aptr, VirtualMachine::Master::no);
  }
}

ObjectManager &DocumentBase::use_object_manager() const {
  if (_object_manager_aptr == nullptr) {
    KIV_LOG(kiv::odbg::Debugger::Level_PANIC, "DocumentBase::use_object_manager: no object manager");
    kiv::mon::Monitor &monitor = kiv::mon::Monitor::use_instance();
    monitor.trace_backtrace();
    monitor.suspend_threads();
    monitor.trace_dump();
    monitor.resume_threads();
    throw std::bad_cast();
  }
  return *_object_manager_aptr;
}

VirtualMachine &DocumentBase::use_virtual_machine() const {
  if (_virtual_machine_aptr == nullptr) {
    use_object_manager(); // logs and raises
    throw std::bad_cast();
  }
  return *_virtual_machine_aptr;
}

Object *DocumentBase::get_root() const {
  return _object_manager_aptr != nullptr ? _object_manager_aptr->get_root() : nullptr;
}

Object *DocumentBase::get_object(std::int64_t ref) const {
  return _object_manager_aptr != nullptr ? _object_manager_aptr->get_object(ref) : nullptr;
}

const std::string &DocumentBase::get_format_version() const {
  return ClassDescManager::use_instance().get_format_version();
}

DocumentBase::Bytes &DocumentBase::use_transaction() {
  do_check_user_inputs();
  if (_controller == Controller_NONE) {
    _data_aptr = std::make_unique<Bytes>();
    _controller = Controller_SELF;
  } else if (_data_aptr == nullptr) {
    // Under another controller the change's buffer normally exists already;
    // a fresh one keeps members from writing through a null buffer.
    _data_aptr = std::make_unique<Bytes>();
  }
  return *_data_aptr;
}

void DocumentBase::require_sync_operations(const Object &object) { _cache_ref_set.insert(object.get_ref()); }

void DocumentBase::notify_order_changed(const ArrayMaster &array) { _array_ref_set.insert(array.get_ref()); }

void DocumentBase::notify_order_changed(const CollectionMaster &collection) {
  _collection_ref_set.insert(collection.get_ref());
}

void DocumentBase::add_dependency(const CollectionMaster &collection, const Object &object) {
  _dependencies_set[object.get_ref()].insert(collection.get_ref());
}

void DocumentBase::remove_dependencies(const CollectionMaster &collection) {
  for (auto it = _dependencies_set.begin(); it != _dependencies_set.end();) {
    it->second.erase(collection.get_ref());
    if (it->second.empty()) {
      it = _dependencies_set.erase(it);
    } else {
      ++it;
    }
  }
}

void DocumentBase::pre_sync() {
  for (auto it = _cache_ref_set.begin(); it != _cache_ref_set.end();) {
    Object *const object_ptr = get_object(*it);
    if (object_ptr == nullptr) {
      it = _cache_ref_set.erase(it);
      continue;
    }
    if (object_ptr->is_invalid()) {
      object_ptr->pre_sync();
    }
    ++it;
  }
}

void DocumentBase::post_reorder_containers() {
  for (std::int64_t ref : _array_ref_set) {
    if (auto *array_ptr = get_object<ArrayMaster>(ref)) {
      array_ptr->broadcast_order_change();
    }
  }
  for (const auto &[ref, collection_ref_set] : _dependencies_set) {
    const Object *const object_ptr = get_object(ref);
    if (object_ptr != nullptr && object_ptr->is_invalid()) {
      _collection_ref_set.insert(collection_ref_set.begin(), collection_ref_set.end());
    }
  }
  for (std::int64_t ref : _collection_ref_set) {
    if (auto *collection_ptr = get_object<CollectionMaster>(ref)) {
      collection_ptr->broadcast_order_change();
    }
  }
  _array_ref_set.clear();
  _collection_ref_set.clear();
}

void DocumentBase::do_trace() const {
  if (_object_manager_aptr != nullptr) {
    _object_manager_aptr->trace();
  }
}

bool DocumentBase::do_send_object_signal(std::int64_t, std::uint32_t, const SignalBytesSptr &, bool) {
  KIV_LOG(::kiv::odbg::Debugger::Level_ERROR, "document_ptr is null!");
  return false;
}

bool DocumentBase::do_send_object_signal_client(const std::string &, std::int64_t, std::uint32_t,
                                                const std::uint8_t *, std::uint32_t) {
  KIV_LOG(::kiv::odbg::Debugger::Level_ERROR, "Object::send_signal_client failed");
  return false;
}

} // namespace kiv::vorl
