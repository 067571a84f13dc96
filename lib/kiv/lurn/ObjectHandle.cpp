#include "kiv/lurn/ObjectHandle.h"

#include <stdexcept>

namespace kiv::lurn {

ObjectHandle &HandleAttachableInterface::get_handle() const {
  ObjectHandle *hnd_ptr = do_get_handle();
  if (hnd_ptr == nullptr) {
    throw std::runtime_error("kiv::lurn::HandleAttachableInterface::get_handle(): No handle set.");
  }
  return *hnd_ptr;
}

ObjectHandle::~ObjectHandle() {
  clean();
  if (_new_obj_ptr != _cur_obj_ptr) {
    delete _new_obj_ptr;
  }
  delete _cur_obj_ptr;
  _cur_obj_ptr = nullptr;
  _new_obj_ptr = nullptr;
}

void ObjectHandle::attach(HandleAttachableInterface &obj) {
  _cur_obj_ptr = &obj;
  _new_obj_ptr = &obj;
}

void ObjectHandle::start_transaction() {
  if (!has_transaction_started()) {
    _new_obj_ptr = _cur_obj_ptr->clone();
  }
}

HandleAttachableInterface &ObjectHandle::use_for_mod() {
  start_transaction();
  return *_new_obj_ptr;
}

void ObjectHandle::commit() {
  if (has_transaction_started()) {
    commit_fast();
    clean();
  }
}

bool ObjectHandle::do_has_transaction_started() const { return _new_obj_ptr != _cur_obj_ptr; }

void ObjectHandle::do_commit_fast() {
  if (has_transaction_started()) {
    // A version still pending from an earlier commit goes first.
    clean();
    _trash_ptr = _cur_obj_ptr;
    _cur_obj_ptr = _new_obj_ptr;
    _cur_obj_ptr->commit_fast();
  }
}

bool ObjectHandle::do_has_been_committed() const { return _trash_ptr != nullptr; }

void ObjectHandle::do_rollback() {
  if (has_transaction_started()) {
    clean();
    _trash_ptr = _new_obj_ptr;
    _new_obj_ptr = _cur_obj_ptr;
    clean();
  }
}

void ObjectHandle::do_clean() {
  delete _trash_ptr;
  _trash_ptr = nullptr;
}

} // namespace kiv::lurn
