#include "kiv/vorl/collab/DocumentClient.h"

#include "kiv/mon/Monitor.h"
#include "kiv/odbg/Log.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/ClassDescriptionMaster.h"
#include "kiv/vorl/file/DataStreamOutput.h"
#include "kiv/vorl/collab/DocumentClientMasterSlot.h"
#include "kiv/vorl/file/DocumentDifferentiator.h"
#include "kiv/vorl/collab/DocumentObserverMaster.h"
#include "kiv/vorl/file/DocumentReader.h"
#include "kiv/vorl/file/DocumentWriter.h"
#include "kiv/vorl/file/ZlibEnvelope.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/tx/MachineCode.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/object/ObjectManager.h"
#include "kiv/vorl/object/SeedGenerator.h"
#include "kiv/vorl/collab/Scribable.h"
#include "kiv/vorl/collab/Scribe.h"
#include "kiv/vorl/tx/TransactionsManager.h"
#include "kiv/vorl/tx/TxIdGenerator.h"
#include "kiv/vorl/tx/VirtualMachine.h"

#include <algorithm>
#include <span>
#include <typeinfo>
#include <vector>

namespace kiv::vorl {

namespace {

// An entry of the process's flight recorder; func_0 is a literal.
void trace_entry(const char *func_0) {
  kiv::mon::Monitor::use_instance().write_na(kiv::mon::Monitor::thread_self(), kiv::mon::Monitor::counter(), func_0,
                                             "");
}

DocumentClient &to_client(DocumentBase &document) {
  return dynamic_cast<DocumentClient &>(document);
}

} // namespace

class DocumentClient::Change {
public:
  Change(DocumentClient &document, Controller controller) : _document(document) {
    _document.pre_document_change_task(controller);
  }
  ~Change() {
    _document.post_document_change_task();
    _document.set_controller(Controller_NONE);
  }
  Change(const Change &) = delete;
  Change &operator=(const Change &) = delete;

private:
  DocumentClient &_document;
};

DocumentClient::AutoUserInputs::AutoUserInputs(DocumentBase &document) : _document(to_client(document)) {
  _document._in_user_inputs_task_flag = true;
}

DocumentClient::AutoUserInputs::~AutoUserInputs() { _document.notify_post_user_inputs_tasks(); }

DocumentClient::DocumentClient(DocumentClientMasterSlot &parent, const std::string &user_name, int thread_id)
    : DocumentBase(user_name, thread_id), _parent(parent) {}

DocumentClient::~DocumentClient() {
  _transactions_manager_aptr.reset();
  _scribe_ptr_set.clear();
  _tx_id_generator_aptr.reset();
}

// --- Sessions --------------------------------------------------------------

int DocumentClient::start_session() {
  if (is_in_transaction_session()) {
    return Err_VM_TX_SESSION_COLLISION;
  }
  if (_tx_id_generator_aptr == nullptr) {
    // Nothing can be recorded as latent before the own user id is known.
    KIV_LOG_ERR("DocumentClient::start_session(): The user id of %1% is not known yet.",
                use_user_manager().get_self_user_name().c_str());
    return Err_VM_INTERNAL_SYSTEM_ERROR;
  }
  _tx_session_state = TxSessionState_STARTED;
  _tx_desc.begin_public(_tx_id_generator_aptr->get());
  return 0;
}

void DocumentClient::commit_session() {
  if (get_controller() == Controller_SELF) {
    end_transaction();
  }
  const DataMaster data = end_transaction_session();
  // The scribes may unregister while writing; walk a copy.
  const ScribePtrSet scribes = _scribe_ptr_set;
  _scribe_ptr_set.clear();
  for (Scribe *scribe_ptr : scribes) {
    scribe_ptr->write_history(data);
  }
  _tx_session_state = TxSessionState_NONE;
  _tx_desc.end_public();
}

void DocumentClient::revert_session() {
  if (get_controller() == Controller_SELF) {
    end_transaction();
  }
  if (get_controller() != Controller_DOC_RELEASE) {
    revert_transaction_session();
  }
  const ScribePtrSet scribes = _scribe_ptr_set;
  _scribe_ptr_set.clear();
  for (Scribe *scribe_ptr : scribes) {
    scribe_ptr->revert_history();
  }
  _tx_session_state = TxSessionState_NONE;
  _tx_desc.end_public();
}

DataMaster DocumentClient::end_transaction_session() {
  set_controller(Controller_SELF);
  DataMaster data;
  if (_transactions_manager_aptr != nullptr) {
    data = _transactions_manager_aptr->concat(_tx_desc);
  }
  if (!data.empty()) {
    send(data, _tx_desc, MsgRouting::siblings());
    send(data, _tx_desc, MsgRouting::server());
    _need_document_changed_notification_flag = true;
  } else if (_tx_id_generator_aptr != nullptr) {
    // Identifiers stay dense: the next session reuses this one.
    _tx_id_generator_aptr->give_back();
  }
  set_controller(Controller_NONE);
  return data;
}

void DocumentClient::revert_transaction_session() {
  set_controller(Controller_SELF);
  if (_transactions_manager_aptr != nullptr) {
    _transactions_manager_aptr->revert(_tx_desc);
  }
  send(DataMaster(), _tx_desc, MsgRouting::siblings());
  if (_tx_id_generator_aptr != nullptr) {
    _tx_id_generator_aptr->give_back();
  }
  _need_document_changed_notification_flag = true;
  set_controller(Controller_NONE);
}

// --- Input tasks -------------------------------------------------------------

void DocumentClient::end_transaction() {
  set_controller(Controller_NONE);
  std::unique_ptr<Bytes> data_aptr = get_tx_data_aptr();
  if (data_aptr == nullptr || data_aptr->empty()) {
    return;
  }
  _tx_desc.increment_local();
  DataMaster data;
  data.assign(data_aptr);
  if (_transactions_manager_aptr != nullptr) {
    _transactions_manager_aptr->push(_tx_desc, data);
  } else {
    KIV_LOG_ERR("DocumentClient::end_transaction(): A change made before the user id of %1% was known is not kept.",
                use_user_manager().get_self_user_name().c_str());
  }
  send(data, _tx_desc, MsgRouting::siblings());
  _need_document_changed_notification_flag = true;
}

void DocumentClient::notify_post_user_inputs_tasks() {
  if (get_controller() == Controller_SELF) {
    end_transaction();
  }
  if (_need_document_changed_notification_flag) {
    set_controller(Controller_SELF);
    post_document_change_task();
    set_controller(Controller_NONE);
  }
  _in_user_inputs_task_flag = false;
}

// --- Undo support ------------------------------------------------------------

void DocumentClient::begin_undo_redo_replay() { set_controller(Controller_UNDO_REDO); }

void DocumentClient::end_undo_redo_replay() {
  post_document_change_task();
  set_controller(Controller_NONE);
}

void DocumentClient::push_send_transaction(const DataMaster &data, bool forward) {
  TxDesc desc = get_new_tx_desc();
  if (!forward) {
    desc.inverse_direction();
  }
  if (_transactions_manager_aptr != nullptr) {
    _transactions_manager_aptr->push_session(desc, data);
  } else {
    desc.promote_public();
  }
  send(data, desc, MsgRouting::siblings_and_server());
}

void DocumentClient::send_history(Object &object, const DataMaster &tx_data,
                                  const kiv::mem::SharedPtr<Annotations> &annotations) {
  kiv::mem::SharedPtr<Bytes> buf_sptr(new Bytes());
  kiv::util::BinaryStreamOutput out(*buf_sptr);
  out.write(object.get_ref());
  out.write(tx_data.size());
  if (!tx_data.empty()) {
    out.write(tx_data.data(), tx_data.size());
  }
  const std::uint32_t cnt = annotations.get() != nullptr ? static_cast<std::uint32_t>(annotations->size()) : 0;
  out.write(cnt);
  if (annotations.get() != nullptr) {
    for (const auto &[key, value] : *annotations) {
      out.write(key);
      out.write(value);
    }
  }
  DataMaster data;
  data.assign(buf_sptr);
  data.lock();
  send_ctl_msg(StdCtlMsg_HISTORY, data, MsgRouting::siblings());
}

// A message whose fields or declared lengths run past its end is dropped
// (logged), so that nothing reads past it.
void DocumentClient::receive_history(const DataMaster &data) {
  kiv::util::BinaryStreamInput in(data.data(), data.size());
  std::int64_t ref = 0;
  std::uint32_t len = 0;
  if (in.read(ref) != 0 || in.read(len) != 0 || len > in.size()) {
    KIV_LOG_ERR("DocumentClient::local_ctl_msg(): History message of %1% bytes is truncated; dropped.", data.size());
    return;
  }
  Scribable *scribable_ptr = get_object<Scribable>(ref);
  if (scribable_ptr == nullptr) {
    return;
  }
  const DataMaster tx_data = data.subdata(in.tell(), len);
  in.advance(static_cast<std::int32_t>(len));
  kiv::mem::SharedPtr<Annotations> annotations(new Annotations());
  std::uint32_t cnt = 0;
  if (in.read(cnt) != 0) {
    KIV_LOG_ERR("DocumentClient::local_ctl_msg(): History of %1m16rw0X% has no annotation count; dropped.", ref);
    return;
  }
  for (std::uint32_t i = 0; i < cnt; ++i) {
    std::string key;
    std::string value;
    if (in.read(key) != 0 || in.read(value) != 0) {
      KIV_LOG_ERR("DocumentClient::local_ctl_msg(): History of %1m16rw0X% declares %2% annotations, %3% readable; "
                  "dropped.",
                  ref, cnt, i);
      return;
    }
    (*annotations)[key] = value;
  }
  if (!in.empty()) {
    KIV_LOG_ERR("DocumentClient::local_ctl_msg(): History of %1m16rw0X% has %2% bytes past its annotations; dropped.",
                ref, in.size());
    return;
  }
  scribable_ptr->push_history(tx_data, annotations);
}

// --- Signals -----------------------------------------------------------------

DataMaster DocumentClient::make_signal(std::int64_t ref, std::uint32_t type, const BytesSptr &data_sptr) const {
  const BytesSptr buf_sptr = data_sptr.get() != nullptr ? data_sptr : BytesSptr(new Bytes());
  Bytes header;
  header.reserve(SIGNAL_HEADER_SIZE);
  kiv::util::BinaryStreamOutput out(header);
  out.write(ref);
  out.write(type);
  out.write(static_cast<std::uint32_t>(buf_sptr->size()));
  buf_sptr->insert(buf_sptr->begin(), header.begin(), header.end());
  DataMaster data;
  data.assign(buf_sptr);
  data.lock();
  return data;
}

bool DocumentClient::send_signal(std::int64_t ref, std::uint32_t type, const BytesSptr &data_sptr) {
  return _parent.send_ctl_msg(StdCtlMsg_SIGNAL, make_signal(ref, type, data_sptr), MsgRouting::all_slots());
}

bool DocumentClient::send_signal_server(std::int64_t ref, std::uint32_t type, const BytesSptr &data_sptr) {
  return _parent.send_ctl_msg(StdCtlMsg_SIGNAL, make_signal(ref, type, data_sptr), MsgRouting::server());
}

void DocumentClient::receive_signal(const DataMaster &data, bool from_server_flag) {
  if (_document_observer_ptr == nullptr) {
    return;
  }
  kiv::util::BinaryStreamInput in(data.data(), data.size());
  std::int64_t ref = 0;
  std::uint32_t type = 0;
  std::uint32_t len = 0;
  if (in.read(ref) != 0 || in.read(type) != 0 || in.read(len) != 0 || len > in.size()) {
    KIV_LOG_ERR("DocumentClient::receive_signal(): Signal message of %1% bytes is truncated; dropped.", data.size());
    return;
  }
  Object *object_ptr = nullptr;
  if (ref != 0) {
    object_ptr = get_object(ref);
    if (object_ptr == nullptr) {
      return;
    }
  }
  const DataMaster payload = data.subdata(in.tell(), len);
  if (from_server_flag) {
    _document_observer_ptr->signal_server(object_ptr, type, payload);
  } else {
    _document_observer_ptr->signal(object_ptr, type, payload);
  }
}

// --- From the slot -------------------------------------------------------------

void DocumentClient::incoming_transaction(const DataMaster &data, std::int64_t tx_id, std::int64_t rev_id) {
  trace_entry("kiv::vorl::DocumentClient::incoming_transaction");
  if (!is_ready() || _transactions_manager_aptr == nullptr) {
    return;
  }
  if (is_revision_backwards(tx_id, rev_id, "incoming_transaction")) {
    return;
  }
  Change change(*this, Controller_NETWORK_EXT);
  _transactions_manager_aptr->execute_external(tx_id, data, rev_id);
}

void DocumentClient::transaction_approved(std::int64_t tx_id, std::int64_t rev_id) {
  if (_transactions_manager_aptr == nullptr) {
    return;
  }
  if (is_revision_backwards(tx_id, rev_id, "transaction_approved")) {
    return;
  }
  Change change(*this, Controller_NETWORK_ACK);
  _transactions_manager_aptr->acknowledge(tx_id, rev_id);
}

bool DocumentClient::is_revision_backwards(std::int64_t tx_id, std::int64_t rev_id, const char *op_0) const {
  // Revisions only grow on the server (one of its own changes is published
  // at the revision it already has).
  const std::int64_t last_rev_id = _transactions_manager_aptr->get_rev_id();
  if (rev_id >= 0 && rev_id >= last_rev_id) {
    return false;
  }
  KIV_LOG_ERR("DocumentClient::%1%(): Transaction %2m16rw0X% comes with revision %3%, below %4% already seen; dropped.",
              op_0, tx_id, rev_id, last_rev_id);
  return true;
}

void DocumentClient::transaction_refused(std::int64_t tx_id) {
  trace_entry("kiv::vorl::DocumentClient::transaction_refused");
  if (_transactions_manager_aptr == nullptr) {
    return;
  }
  Change change(*this, Controller_NETWORK_DENY);
  _transactions_manager_aptr->deny(tx_id);
}

void DocumentClient::local_transaction(const DataMaster &data, const TxDesc &desc) {
  if (_transactions_manager_aptr == nullptr) {
    return;
  }
  Change change(*this, Controller_LOCAL);
  if (desc.is_public()) {
    _transactions_manager_aptr->replace_execute_local(desc, data);
  } else {
    _transactions_manager_aptr->push_execute_local(desc, data);
  }
}

void DocumentClient::incoming_ctl_msg(std::uint32_t type, const DataMaster &data) {
  switch (type) {
  case StdCtlMsg_SET_USER_ID: {
    kiv::util::BinaryStreamInput in(data.data(), data.size());
    std::string name;
    std::uint32_t user_id = 0;
    if (in.read(name) != 0 || in.read(user_id) != 0) {
      KIV_LOG_ERR("DocumentClient::incoming_ctl_msg(): User id message of %1% bytes is truncated; dropped.",
                  data.size());
      break;
    }
    // Bytes left over mean a name count that lied: the id was read from
    // inside the name.
    if (!in.empty()) {
      KIV_LOG_ERR("DocumentClient::incoming_ctl_msg(): User id message of %1% bytes has %2% bytes past its fields; "
                  "dropped.",
                  data.size(), in.size());
      break;
    }
    set_user_id(name, static_cast<int>(user_id));
    break;
  }
  case StdCtlMsg_SET_DOC:
    if (read_document(data) == 0) {
      _document_state = DocumentState_READY;
      resend_latent_transactions();
    }
    break;
  case StdCtlMsg_DOC_OK:
    _document_state = DocumentState_READY;
    resend_latent_transactions();
    break;
  case StdCtlMsg_REQ_REM_LAT:
    resend_latent_transactions();
    break;
  case StdCtlMsg_SIGNAL:
    receive_signal(data, true);
    break;
  case StdCtlMsg_HELLO:
  case StdCtlMsg_HISTORY:
    // Greetings and undo pages only travel between replicas of this user.
    KIV_LOG(kiv::odbg::Debugger::Level_WARNING,
            "DocumentClient::incoming_ctl_msg(): Control message %1% from the server dropped.", type);
    break;
  default:
    break;
  }
}

void DocumentClient::local_ctl_msg(std::uint32_t type, const DataMaster &data) {
  if (type == StdCtlMsg_SIGNAL) {
    receive_signal(data, false);
  } else if (type == StdCtlMsg_HISTORY && get_thread_id() == 0) {
    receive_history(data);
  }
}

void DocumentClient::restore() {
  if (get_root() == nullptr) {
    return;
  }
  Change change(*this, Controller_DOC_RELEASE);
  use_object_manager().release_root();
}

void DocumentClient::trash_latent_transactions() {
  if (_transactions_manager_aptr == nullptr) {
    return;
  }
  Change change(*this, Controller_TRASH);
  VirtualMachine::Run run(use_virtual_machine());
  _transactions_manager_aptr->rollback();
  _transactions_manager_aptr->clear();
  _transactions_manager_aptr->reexecute();
}

void DocumentClient::notify_connected() {
  _resend_tx_id_set.clear();
  if (_transactions_manager_aptr == nullptr) {
    return;
  }
  for (const TransactionsManager::TransactionBundle &bundle : _transactions_manager_aptr->get_transaction_list()) {
    const TxDesc &desc = bundle.get_tx_desc();
    // Pieces of an open session go out at its commit; a sibling replica
    // sends its own.
    if (desc.is_public() && SeedGenerator::to_thread_id(desc.get_tx_id()) == get_thread_id()) {
      _resend_tx_id_set.insert(desc.get_tx_id());
    }
  }
}

void DocumentClient::resend_latent_transactions() {
  if (_transactions_manager_aptr == nullptr || _resend_tx_id_set.empty()) {
    return;
  }
  // The replica already holds the server's document with the latent work
  // executed again on top: what still runs goes out again, in list order.
  std::vector<TransactionsManager::TransactionBundle> resend;
  for (const TransactionsManager::TransactionBundle &bundle : _transactions_manager_aptr->get_transaction_list()) {
    if (_resend_tx_id_set.count(bundle.get_tx_desc().get_tx_id()) != 0) {
      resend.push_back(bundle);
    }
  }
  _resend_tx_id_set.clear();
  for (const TransactionsManager::TransactionBundle &bundle : resend) {
    TxDesc desc = bundle.get_tx_desc();
    if (bundle.is_executed()) {
      send(bundle.get_tx_data(), desc, MsgRouting::server());
      continue;
    }
    // Already in the server's document (its acknowledgement was lost) or
    // made impossible there: it has no effect here, and goes.
    KIV_LOG(kiv::odbg::Debugger::Level_WARNING,
            "DocumentClient::resend_latent_transactions(): Transaction %1m16rw0X% does not run on the server's "
            "document; dropped.",
            desc.get_tx_id());
    Change change(*this, Controller_NETWORK_DENY);
    _transactions_manager_aptr->revert(desc);
    send(DataMaster(), desc, MsgRouting::siblings());
  }
}

void DocumentClient::push_document_differential(const DataMaster &data) {
  if (_transactions_manager_aptr == nullptr || data.empty()) {
    return;
  }
  Change change(*this, Controller_DOC_DIF);
  TxDesc desc = get_new_tx_desc();
  VirtualMachine &vm = use_virtual_machine();
  vm.set_mode_no_fault();
  vm.set_mode_direction(desc.get_tx_id());
  MachineCode code(data.data(), data.size());
  int rc = 0;
  {
    VirtualMachine::Run run(vm);
    rc = vm.compile(code);
    if (rc == 0) {
      rc = vm.execute(code);
    }
  }
  if (rc == 0) {
    _transactions_manager_aptr->push_session(desc, data);
    send(data, desc, MsgRouting::siblings_and_server());
  } else {
    KIV_LOG_ERR("DocumentClient::push_document_differential(): The differential does not run (%1%); dropped.",
                error_str(rc));
    _tx_id_generator_aptr->give_back();
  }
}

// --- Documents -----------------------------------------------------------------

int DocumentClient::read_document(const DataMaster &data) {
  if (!has_object_manager() || _transactions_manager_aptr == nullptr) {
    KIV_LOG_ERR("DocumentClient::read_document(): The user id of %1% is not known yet; document dropped.",
                use_user_manager().get_self_user_name().c_str());
    return Err_DOC_INTERNAL_SYSTEM_ERROR;
  }
  Bytes inflated;
  std::span<const std::uint8_t> text;
  switch (unwrap_zlib_document({data.data(), data.size()}, MAX_DOCUMENT_SIZE, "DocumentClient::read_document()",
                               inflated, text)) {
  case ZlibFault::none:
    break;
  case ZlibFault::over_limit:
    return Err_FILE_TOO_LONG;
  case ZlibFault::cut_envelope:
  case ZlibFault::less_than_declared:
    return Err_DOC_BOOTLEG;
  case ZlibFault::too_small:
  case ZlibFault::over_ratio:
  case ZlibFault::bad_stream:
  case ZlibFault::more_than_declared:
    return Err_CODEC_DEFLATE;
  }
  const std::uint8_t *const text_ptr = text.data();
  const auto text_size = static_cast<std::uint32_t>(text.size());
  return read_document_text(text_ptr, text_size);
}

int DocumentClient::read_document_text(const std::uint8_t *text_ptr, std::uint32_t text_size) {
  DocumentReader reader;
  int rc = reader.load_no_copy(text_ptr, text_size);
  if (rc == 0) {
    rc = reader.read();
  }
  if (rc != 0) {
    KIV_LOG_ERR("DocumentClient::read_document(): The document cannot be read (%1%); dropped.", error_str(rc));
    return rc;
  }
  if (get_root() == nullptr) {
    Change change(*this, Controller_DOC_READ);
    use_object_manager().create_root();
    rc = reader.exec(*this);
    if (rc != 0) {
      // All or nothing: only the fresh root is there to take back.
      set_controller(Controller_DOC_RELEASE);
      use_object_manager().release_root();
    }
  } else {
    // Only the differences from the approved state, the latent work on top.
    const BytesSptr current_sptr = write_document(LatentWork::leave_out, Form::plain);
    DocumentDifferentiator dif;
    rc = current_sptr->empty() ? Err_DOC_INTERNAL_SYSTEM_ERROR
                               : dif.load_src_no_copy(current_sptr->data(), current_sptr->size());
    if (rc == 0) {
      rc = dif.load_dst_no_copy(text_ptr, text_size);
    }
    const char *fallback_0 = nullptr;
    if (rc == 0) {
      rc = dif.differentiate();
      fallback_0 = rc != 0 ? "no differential" : nullptr;
    }
    if (rc == 0) {
      Change change(*this, Controller_DOC_READ);
      roll_back_latent();
      rc = dif.exec(*this);
      reexecute_latent();
      fallback_0 = rc != 0 ? "the differential does not run" : nullptr;
    }
    if (fallback_0 != nullptr && !current_sptr->empty()) {
      // Texts the differentiator cannot turn into one another (inline blob
      // data, for one), or differences the machine refuses, are read whole
      // instead: dropping them would leave a document the server no longer has.
      KIV_LOG(kiv::odbg::Debugger::Level_WARNING,
              "DocumentClient::read_document(): %1% (%2%); the document is read whole.", fallback_0, error_str(rc));
      rc = replace_document(reader, current_sptr);
    }
  }
  if (rc != 0) {
    KIV_LOG_ERR("DocumentClient::read_document(): The document cannot be applied (%1%); dropped.", error_str(rc));
    return rc;
  }
  _transactions_manager_aptr->set_rev_id(reader.get_rev_id());
  return 0;
}

int DocumentClient::replace_document(DocumentReader &reader, const BytesSptr &previous_sptr) {
  const ClassDescriptionMaster &root_cdm = *get_root()->get_cdm();
  Change change(*this, Controller_DOC_READ);
  roll_back_latent();
  release_tree();
  use_object_manager().create_root(root_cdm);
  int rc = reader.exec(*this);
  if (rc != 0) {
    // All or nothing: the approved state it had goes back in.
    release_tree();
    use_object_manager().create_root(root_cdm);
    DocumentReader previous;
    if (previous.load_no_copy(previous_sptr->data(), previous_sptr->size()) != 0 || previous.read() != 0 ||
        previous.exec(*this) != 0) {
      KIV_LOG_ERR("DocumentClient::read_document(): The replica's own state does not read back.");
    }
  }
  reexecute_latent();
  return rc;
}

void DocumentClient::roll_back_latent() {
  VirtualMachine::Run run(use_virtual_machine());
  _transactions_manager_aptr->rollback();
  _machine_state = MachineState_ROLLBACKED;
}

void DocumentClient::reexecute_latent() {
  VirtualMachine::Run run(use_virtual_machine());
  _transactions_manager_aptr->reexecute();
  _machine_state = MachineState_HEAD;
}

void DocumentClient::release_tree() {
  set_controller(Controller_DOC_RELEASE);
  use_object_manager().release_root();
  post_document_change_task();
  set_controller(Controller_DOC_READ);
}

DocumentClient::BytesSptr DocumentClient::write_document() {
  set_controller(Controller_DOC_WRITE);
  const BytesSptr buf_sptr = write_document(LatentWork::leave_out, Form::zlib);
  post_document_change_task();
  set_controller(Controller_NONE);
  return buf_sptr;
}

DocumentClient::BytesSptr DocumentClient::write_document_head() { return write_document(LatentWork::include, Form::zlib); }

DocumentClient::BytesSptr DocumentClient::write_document(LatentWork latent, Form form) {
  BytesSptr buf_sptr(new Bytes());
  if (get_root() == nullptr) {
    KIV_LOG(kiv::odbg::Debugger::Level_WARNING, "DocumentClient::write_document(): No document available");
    return buf_sptr;
  }
  const bool rollback = latent == LatentWork::leave_out && _transactions_manager_aptr != nullptr;
  if (rollback) {
    roll_back_latent();
  }
  int rc = 0;
  {
    DataStreamOutput out;
    out.set_mem_output(*buf_sptr);
    if (form == Form::zlib) {
      out.set_filter_zlib();
    }
    DocumentWriter writer(*this, true);
    rc = writer.write(out);
    const int close_rc = out.close();
    if (rc == 0) {
      rc = close_rc;
    }
  }
  if (rollback) {
    reexecute_latent();
  }
  if (rc != 0) {
    KIV_LOG_ERR("DocumentClient::write_document(): The document cannot be written (%1%).", error_str(rc));
    buf_sptr->clear();
  }
  return buf_sptr;
}

// --- Steps -------------------------------------------------------------------

void DocumentClient::set_user_id(const std::string &user_name, int user_id) {
  DocumentBase::set_user_id(user_name, user_id);
  if (user_name != use_user_manager().get_self_user_name() || _transactions_manager_aptr != nullptr ||
      !has_object_manager()) {
    return;
  }
  _transactions_manager_aptr =
      std::make_unique<TransactionsManager>(*this, use_virtual_machine(), get_user_id(), get_thread_id());
  _tx_id_generator_aptr = std::make_unique<TxIdGenerator>(get_user_id(), get_thread_id());
}

TxDesc DocumentClient::get_new_tx_desc() {
  TxDesc desc;
  if (_tx_id_generator_aptr != nullptr) {
    desc.begin_public(_tx_id_generator_aptr->get());
  }
  return desc;
}

void DocumentClient::pre_document_change_task(Controller controller) {
  set_controller(controller);
  if (has_object_manager() && !use_object_manager().is_recycle_bin_empty()) {
    use_object_manager().trace_recycle_bin();
  }
}

void DocumentClient::post_document_change_task() {
  enable_post(true);
  post_reorder_containers();
  pre_sync();
  Object *root_ptr = get_root();
  if (_document_observer_ptr != nullptr && root_ptr != nullptr) {
    _document_observer_ptr->notify_document_changed(*root_ptr);
  }
  if (has_object_manager()) {
    use_object_manager().empty_recycle_bin();
  }
  root_ptr = get_root();
  if (get_controller() != Controller_DOC_RELEASE && root_ptr != nullptr) {
    root_ptr->synchronize();
  }
  enable_post(false);
  _need_document_changed_notification_flag = false;
}

void DocumentClient::send(const DataMaster &data, const TxDesc &desc, const MsgRouting &routing) {
  _parent.send(data, desc, routing);
}

void DocumentClient::send_ctl_msg(std::uint32_t type, const DataMaster &data, const MsgRouting &routing) {
  _parent.send_ctl_msg(type, data, routing);
}

std::int64_t DocumentClient::do_get_rev_id() const {
  return _transactions_manager_aptr != nullptr ? _transactions_manager_aptr->get_rev_id() : 0;
}

void DocumentClient::do_trace() const {
  DocumentBase::do_trace();
  if (_transactions_manager_aptr != nullptr) {
    _transactions_manager_aptr->trace();
  }
}

} // namespace kiv::vorl
