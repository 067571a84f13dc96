#include "kiv/vorl/collab/Scribe.h"

#include "kiv/odbg/Log.h"
#include "kiv/vorl/collab/DocumentClient.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/tx/MachineCode.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/tx/VirtualMachine.h"

namespace kiv::vorl {

Scribe::Scribe(Object &owner)
    : _object(owner), _document(owner.use_document()), _forward_flag(_document.get_thread_id() != 0),
      _cur_annotation_sptr(new Annotations()) {}

Scribe::~Scribe() {
  try {
    if (auto *client_ptr = dynamic_cast<DocumentClient *>(&_document)) {
      client_ptr->remove(*this);
    }
  } catch (...) {
    // A scribe outlives nothing it could repair: unregistering is best effort.
  }
}

void Scribe::annotate(const std::string &key, const std::string &value) { (*_cur_annotation_sptr)[key] = value; }

void Scribe::revert_history() { _cur_annotation_sptr->clear(); }

void Scribe::write_history(const DataMaster &tx_data) {
  if (!tx_data.empty()) {
    if (!_forward_flag) {
      _redo_book.clear();
      _undo_book.push_back(HistoryPage{false, tx_data, _cur_annotation_sptr});
      check_undo_stack_size();
    } else if (auto *client_ptr = dynamic_cast<DocumentClient *>(&_document)) {
      client_ptr->send_history(_object, tx_data, _cur_annotation_sptr);
    }
  }
  // The old map stays with the page that took it.
  _cur_annotation_sptr = AnnotationsSptr(new Annotations());
}

void Scribe::write_history(const DataMaster &tx_data, const AnnotationsSptr &annotations) {
  _redo_book.clear();
  _undo_book.push_back(HistoryPage{false, tx_data, annotations});
  check_undo_stack_size();
}

int Scribe::undo_history(AnnotationsSptr &annotations) { return move_page(_undo_book, _redo_book, annotations); }

int Scribe::redo_history(AnnotationsSptr &annotations) { return move_page(_redo_book, _undo_book, annotations); }

void Scribe::get_undo_annotation(AnnotationsSptr &annotations) const {
  if (!_undo_book.empty()) {
    annotations = _undo_book.back()._annotation_sptr;
  }
}

void Scribe::get_redo_annotation(AnnotationsSptr &annotations) const {
  if (!_redo_book.empty()) {
    annotations = _redo_book.back()._annotation_sptr;
  }
}

int Scribe::move_page(HistoryBook &from_book, HistoryBook &to_book, AnnotationsSptr &annotations) {
  auto *client_ptr = dynamic_cast<DocumentClient *>(&_document);
  if (client_ptr == nullptr) {
    KIV_LOG_ERR("Scribe::undo_history(): The document of %1m16rw0X% is no document client.", _object.get_ref());
    return Err_VM_INTERNAL_SYSTEM_ERROR;
  }
  if (client_ptr->is_in_transaction_session()) {
    return Err_UNDO_TX_SESSION_COLLISION;
  }
  if (from_book.empty()) {
    return Err_UNDO_EMPTY_STACK;
  }
  if (client_ptr->get_transactions_manager() == nullptr) {
    KIV_LOG_ERR("Scribe::undo_history(): The document has no virtual machine before its user id is known.");
    return Err_VM_INTERNAL_SYSTEM_ERROR;
  }

  // The moved page keeps its recorded bytes; corrections go only into what is sent.
  HistoryPage page = from_book.back();
  from_book.pop_back();
  to_book.push_back(page);
  to_book.back()._normal_direction_flag = !page._normal_direction_flag;

  DataMaster send_data = page._tx_data;
  VirtualMachine *vm_ptr = &client_ptr->use_virtual_machine();
  vm_ptr->set_mode_auto_correct();
  vm_ptr->set_mode_direction(page._normal_direction_flag ? 1 : -1);
  MachineCode code(page._tx_data.data(), page._tx_data.size());
  code.set_mode_no_fault();
  code.compile();

  client_ptr->begin_undo_redo_replay();
  vm_ptr->run();
  const int err = vm_ptr->execute(code);
  vm_ptr->stop();
  client_ptr->end_undo_redo_replay();

  if (code.has_corrected_tx()) {
    send_data = DataMaster();
    if (code.get_corrected_tx_data().get() != nullptr) {
      send_data.assign(code.get_corrected_tx_data());
    }
  }
  if (err != 0) {
    return err;
  }
  if (send_data.empty()) {
    return Err_UNDO_TX_EMPTY;
  }
  annotations = page._annotation_sptr;
  client_ptr->push_send_transaction(send_data, page._normal_direction_flag);
  return 0;
}

void Scribe::check_undo_stack_size() {
  while (_undo_book.size() > MAX_UNDO_PAGES) {
    _undo_book.pop_front();
  }
}

} // namespace kiv::vorl
