#include "kiv/vorl/collab/DocumentServer.h"

#include "kiv/odbg/Log.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/collab/ComLayerMsg.h"
#include "kiv/vorl/collab/ComLayerServer.h"
#include "kiv/vorl/file/DataStreamOutput.h"
#include "kiv/vorl/file/DocumentWriter.h"
#include "kiv/vorl/object/ClassDescriptionMaster.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/tx/MachineCode.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/object/ObjectManager.h"
#include "kiv/vorl/object/SeedGenerator.h"
#include "kiv/vorl/object/UserName.h"
#include "kiv/vorl/tx/ValidationReportWriter.h"
#include "kiv/vorl/tx/VirtualMachine.h"
#include "kiv/vorl/collab/private/StdCtlMsg.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace kiv::vorl {

namespace {

constexpr std::uint32_t SIGNAL_HEADER_SIZE = 16; // reference, type, size

// The user and thread a positive reference belongs to: its counter cleared.
std::int64_t range_of(std::int64_t ref) { return ref - SeedGenerator::to_per_user_per_thread_obj_id(ref); }

// Runs an executed transaction backwards; false when that fails.
bool run_backwards(VirtualMachine &vm, MachineCode &code, std::int64_t tx_id) {
  vm.set_mode_no_fault();
  vm.set_mode_direction(-tx_id);
  VirtualMachine::Run run(vm);
  return vm.execute(code) == 0;
}

} // namespace

// An error caused by what one link sent: bounded per link.
#define KIV_LOG_PEER_ERR(client, ...)                                                                                  \
  do {                                                                                                                 \
    if (_log_limiter.admit(client)) {                                                                                  \
      KIV_LOG_ERR(__VA_ARGS__);                                                                                        \
    }                                                                                                                  \
  } while (false)

DocumentServer::DocumentServer(ComLayerServer &com_layer, std::uint32_t max_document_size)
    : _com_layer(com_layer), _max_document_size(max_document_size) {
  _com_layer.bind(*this);
  {
    Change change(*this, Controller_SERVER);
    use_object_manager().create_root();
    // Building the root records nothing that anyone needs.
    get_tx_data_aptr();
  }
  _rev_id = 1;
}

DocumentServer::~DocumentServer() {
  {
    Change change(*this, Controller_DOC_RELEASE);
    use_object_manager().release_root();
    get_tx_data_aptr();
  }
  _cached_doc_data.clear();
  _int_ext_map.clear();
  _client_map.clear();
}

void DocumentServer::bind(DocumentValidatorMaster &validator) { _document_validator_ptr = &validator; }

void DocumentServer::bind(DocumentSignal &signal) { _document_signal_ptr = &signal; }

void DocumentServer::bind(ConverterProc converter_proc) { _converter_proc = converter_proc; }

void DocumentServer::bind(DocumentTweakerMaster &tweaker) { _document_tweaker_ptr = &tweaker; }

// --- From the transport ------------------------------------------------------

int DocumentServer::do_receive(const std::string &client, kiv::util::BinaryStreamInput &message) {
  std::uint8_t type = 0;
  if (message.read(type) != 0) {
    KIV_LOG_PEER_ERR(client, "DocumentServer::receive(): Empty message from \"%1%\" dropped.", client.c_str());
    return -1;
  }
  switch (type) {
  case ComLayerMsgType_CS_TX:
    return incoming_transaction(client, message);
  case ComLayerMsgType_CS_CTL:
    return incoming_ctl_msg(client, message);
  default:
    KIV_LOG_PEER_ERR(client,
                     "DocumentServer::receive(): Message type %1% from \"%2%\" is not one a client sends; dropped.",
                     static_cast<int>(type), client.c_str());
    return -1;
  }
}

void DocumentServer::do_notify_disconnected(const std::string &client) {
  _log_limiter.forget(client);
  for (auto it = _int_ext_map.begin(); it != _int_ext_map.end(); ++it) {
    if (it->second == client) {
      _int_ext_map.erase(it);
      break;
    }
  }
  _client_map.erase(client);
}

const DocumentServer::ClientInfo *DocumentServer::find_greeted(const std::string &client, const char *what_0) const {
  const auto it = _client_map.find(client);
  if (it == _client_map.end()) {
    KIV_LOG_PEER_ERR(client, "DocumentServer::receive(): %1% from \"%2%\" before its hello; dropped.", what_0,
                     client.c_str());
    return nullptr;
  }
  return &it->second;
}

int DocumentServer::incoming_transaction(const std::string &client, kiv::util::BinaryStreamInput &message) {
  com_layer_msg::CsTx msg;
  std::uint32_t tx_size = 0;
  if (!com_layer_msg::decode(message, msg, &tx_size)) {
    KIV_LOG_PEER_ERR(client,
                     "DocumentServer::receive(): Malformed transaction from \"%1%\" (%2% bytes declared, %3% left); "
                     "dropped.",
                     client.c_str(), tx_size, message.size());
    return -1;
  }
  const ClientInfo *const info_ptr = find_greeted(client, "Transaction");
  if (info_ptr == nullptr) {
    return -1;
  }
  const std::int64_t tx_id = msg._tx_id;
  const std::uint8_t *const tx_ptr = msg._tx.data();
  const int user_id = info_ptr->_user_id;

  std::vector<std::uint8_t> report_arr;
  // The id carries the user it comes from; one naming another user (or
  // without a direction to run in) is a forgery, refused unread.
  if (tx_id == 0 || tx_id == std::numeric_limits<std::int64_t>::min() ||
      SeedGenerator::to_user_id(tx_id) != user_id) {
    KIV_LOG_PEER_ERR(client,
                     "DocumentServer::receive(): Transaction %1% from \"%2%\" (user %3%) names user %4%; refused.",
                     tx_id, client.c_str(), user_id, (tx_id == 0) ? 0 : SeedGenerator::to_user_id(tx_id));
    send_deny(client, tx_id, report_arr);
    return -1;
  }

  ValidationReportWriter report(report_arr);
  VirtualMachine &vm = use_virtual_machine();
  MachineCode code(tx_ptr, tx_size);
  code.set_mode_safe();
  code.bind(&report);
  vm.set_mode_safe();
  int rc = vm.compile(code);
  // A transaction that does not compile or scan is refused when it runs.
  MachineCode::RefContainerElemMap elem_map;
  if (rc == 0 && code.get_container_elem(elem_map) != 0) {
    elem_map.clear();
  }
  if (!creates_own_refs_only(client, user_id, tx_id, elem_map)) {
    send_deny(client, tx_id, {});
    return -1;
  }

  {
    Change change(*this, Controller_NETWORK_EXT);
    if (rc == 0) {
      vm.set_mode_direction(tx_id);
      VirtualMachine::Run run(vm);
      rc = vm.execute(code);
    }
    if (rc == 0 && _document_validator_ptr != nullptr && get_root() != nullptr) {
      enable_post(true);
      _document_validator_ptr->request_validate(report, user_id, *get_root());
      enable_post(false);
      report.flush();
      if (!report.has_no_error()) {
        rc = Err_VM_VALIDATION_FAILED;
        if (!run_backwards(vm, code, tx_id)) {
          KIV_LOG_ERR("DocumentServer::receive(): Transaction %1% refused by the validator could not be undone.",
                      tx_id);
          rc = Err_VM_INTERNAL_SYSTEM_ERROR;
        }
      }
    }
    report.flush();

    // No client would take the document past the limit.
    if (rc == 0 && !fits_size_limit(tx_size, elem_map)) {
      KIV_LOG_PEER_ERR(client,
                       "DocumentServer::receive(): Transaction %1% from \"%2%\" (user %3%) would take the document "
                       "past %4% bytes; refused.",
                       tx_id, client.c_str(), user_id, _max_document_size);
      rc = Err_FILE_TOO_LONG;
      report_arr.clear();
      if (!run_backwards(vm, code, tx_id)) {
        KIV_LOG_ERR("DocumentServer::receive(): Transaction %1% past the size limit could not be undone.", tx_id);
        rc = Err_VM_INTERNAL_SYSTEM_ERROR;
      }
    }

    if (rc == 0) {
      for (const auto &[elem_ref, elem] : elem_map) {
        note_ref(elem_ref);
      }
      increment_rev_id();
      send(client, com_layer_msg::encode(com_layer_msg::ScTxAck{tx_id, _rev_id}));
      if (user_id != SeedGenerator::SPECTATOR_USER_ID) {
        const Bytes ext = com_layer_msg::encode(com_layer_msg::ScTxExt{tx_id, _rev_id, msg._tx});
        broadcast(client, ext.data(), static_cast<std::uint32_t>(ext.size()));
      }
      _com_layer.notify_document_need_flush();
    } else {
      send_deny(client, tx_id, report_arr);
    }
  }
  if (rc == Err_VM_INTERNAL_SYSTEM_ERROR) {
    return -2;
  }
  if (report.is_suspicious()) {
    KIV_LOG_PEER_ERR(client,
                     "DocumentServer::receive(): Transaction %1% from \"%2%\" is malformed or inconsistent; refused.",
                     tx_id, client.c_str());
    return -1;
  }
  return 0;
}

bool DocumentServer::creates_own_refs_only(const std::string &client, int user_id, std::int64_t tx_id,
                                           const MachineCode::RefContainerElemMap &elem_map) const {
  // The server's own changes count up from its planned reference.
  const std::int64_t planned_ref = use_object_manager().get_planned_ref();
  for (const auto &[elem_ref, elem] : elem_map) {
    if (elem_ref > 0 && SeedGenerator::to_user_id(elem_ref) == user_id) {
      continue;
    }
    const auto max_it = _max_ref_map.find(range_of(elem_ref));
    if (elem_ref > 0 && max_it != _max_ref_map.end() && elem_ref <= max_it->second) {
      continue;
    }
    if (elem_ref > 0 && range_of(elem_ref) == range_of(planned_ref) && elem_ref < planned_ref) {
      continue;
    }
    KIV_LOG_PEER_ERR(client,
                     "DocumentServer::receive(): Transaction %1% from \"%2%\" (user %3%) creates %4m16rw0X%, past what "
                     "user %5% has made; refused.",
                     tx_id, client.c_str(), user_id, elem_ref,
                     (elem_ref > 0) ? SeedGenerator::to_user_id(elem_ref) : 0);
    return false;
  }
  return true;
}

bool DocumentServer::fits_size_limit(std::uint32_t tx_size, const MachineCode::RefContainerElemMap &elem_map) {
  // Written bytes a transaction can add at most: each of its bytes as
  // escaped text, each reference it creates as a member line.
  constexpr std::uint64_t GROWTH_PER_TX_BYTE = 8;
  constexpr std::uint64_t GROWTH_PER_REF = 256;
  std::uint64_t growth = GROWTH_PER_TX_BYTE * tx_size;
  for (const auto &[elem_ref, elem] : elem_map) {
    if (const Object *elem_ptr = get_object(elem_ref); elem_ptr != nullptr && elem_ptr->get_cdm() != nullptr) {
      growth += GROWTH_PER_REF * static_cast<std::uint64_t>(elem_ptr->get_cdm()->get_nbr_ref());
    }
  }
  _growth_bound += growth;
  if (_size_measured_flag && _measured_size + _growth_bound <= _max_document_size) {
    return true;
  }
  // Near the limit: the exact size, written to no destination.
  DataStreamOutput out;
  DocumentWriter writer(*this, true);
  const int rc = writer.write(out);
  const std::uint64_t size = out.tell();
  const int close_rc = out.close();
  if (rc != 0 || close_rc != 0 || size > _max_document_size) {
    // The transaction is undone: measure again next time.
    _size_measured_flag = false;
    return false;
  }
  _size_measured_flag = true;
  _measured_size = size;
  _growth_bound = 0;
  return true;
}

void DocumentServer::note_ref(std::int64_t ref) {
  if (ref <= 0) {
    return;
  }
  std::int64_t &max_ref = _max_ref_map[range_of(ref)];
  max_ref = std::max(max_ref, ref);
}

void DocumentServer::note_all_refs() {
  _max_ref_map.clear();
  const ObjectManager &om = use_object_manager();
  for (auto it = om.begin(); it != om.end(); ++it) {
    note_ref(it.get_ref());
  }
}

int DocumentServer::incoming_ctl_msg(const std::string &client, kiv::util::BinaryStreamInput &message) {
  com_layer_msg::CsCtl msg;
  std::uint32_t size = 0;
  if (!com_layer_msg::decode(message, msg, &size)) {
    KIV_LOG_PEER_ERR(
        client,
        "DocumentServer::receive(): Malformed control message from \"%1%\" (%2% bytes declared, %3% left); "
        "dropped.",
        client.c_str(), size, message.size());
    return -1;
  }
  const std::uint32_t type = msg._ctl_type;
  kiv::util::BinaryStreamInput payload(msg._payload.data(), static_cast<std::uint32_t>(msg._payload.size()));
  switch (type) {
  case StdCtlMsg_HELLO:
    return incoming_hello(client, payload);
  case StdCtlMsg_SIGNAL:
    return incoming_signal(client, payload);
  default:
    KIV_LOG_PEER_ERR(
        client, "DocumentServer::receive(): Control message %1% from \"%2%\" is not one the server handles; dropped.",
        type, client.c_str());
    return -1;
  }
}

int DocumentServer::check_user_name(const std::string &client, const std::string &user_name) const {
  // The one rule of every document's trailer, and the announcement's buffer.
  if (!is_valid_user_name(user_name) || user_name.size() > MAX_USER_NAME_SIZE) {
    // The name may hold any byte: it is logged up to its first zero.
    KIV_LOG_PEER_ERR(
        client,
        "DocumentServer::receive(): Hello from \"%1%\" with the user name \"%2%\" (%3% bytes): a name is 1 "
        "to 60 bytes of UTF-8 without white space or zero byte; refused.",
        client.c_str(), user_name.c_str(), static_cast<unsigned>(user_name.size()));
    return -1;
  }
  const auto held_it = _int_ext_map.find(user_name);
  if (held_it != _int_ext_map.end() && held_it->second != client) {
    KIV_LOG_PEER_ERR(
        client, "DocumentServer::receive(): Hello from \"%1%\" for \"%2%\", whom \"%3%\" is connected as; refused.",
        client.c_str(), user_name.c_str(), held_it->second.c_str());
    return -1;
  }
  return 0;
}

int DocumentServer::incoming_hello(const std::string &client, kiv::util::BinaryStreamInput &message) {
  std::string user_name;
  std::int64_t client_rev_id = 0;
  if (message.read(user_name) != 0 || message.read(client_rev_id) != 0 || !message.empty()) {
    KIV_LOG_PEER_ERR(client, "DocumentServer::receive(): Malformed hello from \"%1%\"; dropped.", client.c_str());
    return -1;
  }
  // Each answer holds the whole document: a link greets once.
  const auto greeted_it = _client_map.find(client);
  if (greeted_it != _client_map.end()) {
    KIV_LOG_PEER_ERR(client, "DocumentServer::receive(): Second hello from \"%1%\", greeted as \"%2%\"; refused.",
                     client.c_str(), greeted_it->second._user_name.c_str());
    return -1;
  }
  if (check_user_name(client, user_name) != 0) {
    return -1;
  }
  UserManager &user_manager = use_user_manager();
  const int user_id =
      user_manager.has_user(user_name) ? user_manager.get_user_id(user_name) : user_manager.create_user_id(user_name);
  if (user_id < SeedGenerator::EDITOR_USER_ID_START_NBR || user_id > SeedGenerator::SPECTATOR_USER_ID) {
    KIV_LOG_PEER_ERR(client, "DocumentServer::receive(): Hello from \"%1%\": no user id for \"%2%\" (%3%); refused.",
                     client.c_str(), user_name.c_str(), user_id);
    return -1;
  }
  _int_ext_map[user_name] = client;
  _client_map[client] = ClientInfo{user_name, user_id};
  broadcast_user_id(user_name, user_id);

  const bool need_doc_flag = client_rev_id == 0 || client_rev_id != _rev_id;
  if (!need_doc_flag) {
    send_ctl_msg(client, StdCtlMsg_DOC_OK, nullptr, 0);
    return 0;
  }
  if (!_cached_doc_data.empty()) {
    send_ctl_msg(client, StdCtlMsg_SET_DOC, _cached_doc_data.data(), static_cast<std::uint32_t>(_cached_doc_data.size()));
    return 0;
  }
  std::string doc;
  const int rc = write_mem(doc);
  if (rc != 0) {
    KIV_LOG_ERR("DocumentServer::receive(): The document for \"%1%\" could not be written (%2%).", client.c_str(),
                error_str(rc));
    return -1;
  }
  send_ctl_msg(client, StdCtlMsg_SET_DOC, reinterpret_cast<const std::uint8_t *>(doc.data()),
               static_cast<std::uint32_t>(doc.size()));
  return 0;
}

int DocumentServer::incoming_signal(const std::string &client, kiv::util::BinaryStreamInput &message) {
  std::int64_t ref = 0;
  std::uint32_t type = 0;
  std::uint32_t size = 0;
  const std::uint8_t *data_ptr = nullptr;
  const bool ok_flag = message.read(ref) == 0 && message.read(type) == 0 && message.read(size) == 0 &&
                       size == message.size() && (size == 0 || message.read(data_ptr, size) == 0);
  if (!ok_flag) {
    KIV_LOG_PEER_ERR(client, "DocumentServer::receive(): Malformed signal from \"%1%\"; dropped.", client.c_str());
    return -1;
  }
  if (find_greeted(client, "Signal") == nullptr) {
    return -1;
  }
  if (_document_signal_ptr != nullptr) {
    _document_signal_ptr->signal(client, get_object(ref), type, data_ptr, size);
  }
  return 0;
}

// --- To the clients ------------------------------------------------------------

void DocumentServer::send_signal_client(const std::string &client, std::int64_t ref, std::uint32_t type,
                                        const std::uint8_t *data, std::uint32_t size) {
  if (size > std::numeric_limits<std::uint32_t>::max() - SIGNAL_HEADER_SIZE - com_layer_msg::ScCtl::HEAD_SIZE) {
    KIV_LOG_ERR("DocumentServer::send_signal_client(): A signal of %1% bytes does not fit a message; dropped.", size);
    return;
  }
  std::vector<std::uint8_t> payload;
  payload.reserve(SIGNAL_HEADER_SIZE + size);
  kiv::util::BinaryStreamOutput out(payload);
  out.write(ref);
  out.write(type);
  out.write(size);
  if (size != 0) {
    out.write(data, size);
  }
  send_ctl_msg(client, StdCtlMsg_SIGNAL, payload.data(), static_cast<std::uint32_t>(payload.size()));
}

void DocumentServer::send_deny(const std::string &client, std::int64_t tx_id, const std::vector<std::uint8_t> &report) {
  send(client, com_layer_msg::encode(com_layer_msg::ScTxDeny{tx_id, report}));
}

void DocumentServer::send_ctl_msg(const std::string &client, std::uint32_t type, const std::uint8_t *data,
                                  std::uint32_t size) {
  send(client, com_layer_msg::encode(com_layer_msg::ScCtl{type, com_layer_msg::View(data, size)}));
}

void DocumentServer::send(const std::string &client, const std::vector<std::uint8_t> &msg) {
  _com_layer.send(client, msg.data(), static_cast<std::uint32_t>(msg.size()));
}

void DocumentServer::broadcast(const std::string &except_client, const std::uint8_t *data, std::uint32_t size) {
  for (const auto &[user_name, client] : _int_ext_map) {
    if (client != except_client) {
      _com_layer.send(client, data, size);
    }
  }
}

void DocumentServer::broadcast_user_id(const std::string &user_name, int user_id) {
  // An SC_CTL message whose payload is the name and the id.
  const auto encode = [](const std::string &name, int id) {
    std::vector<std::uint8_t> payload;
    kiv::util::BinaryStreamOutput out(payload);
    out.write(name);
    out.write(static_cast<std::uint32_t>(id));
    return com_layer_msg::encode(com_layer_msg::ScCtl{StdCtlMsg_SET_USER_ID, payload});
  };
  const auto it = _int_ext_map.find(user_name);
  if (it == _int_ext_map.end()) {
    return;
  }
  const std::string &client = it->second;
  const std::vector<std::uint8_t> msg = encode(user_name, user_id);
  send(client, msg);
  for (const auto &[other_name, other_id] : use_user_manager().get_user_name_id_map()) {
    // Names from a loaded document were never checked against the buffer.
    if (other_name == user_name) {
      continue;
    }
    if (other_name.size() > MAX_USER_NAME_SIZE) {
      KIV_LOG_ERR("DocumentServer::receive(): User \"%1%\" has a name too long to announce.", other_name.c_str());
      continue;
    }
    send(client, encode(other_name, other_id));
  }
  broadcast(client, msg.data(), static_cast<std::uint32_t>(msg.size()));
}

// --- Changes made by the server ------------------------------------------------

bool DocumentServer::publish_self_transaction(bool increment_first_flag) {
  std::unique_ptr<Bytes> data_aptr = get_tx_data_aptr();
  if (data_aptr == nullptr || data_aptr->empty()) {
    return false;
  }
  if (increment_first_flag) {
    increment_rev_id();
  }
  // The server's own changes are not bounded: the next transaction measures.
  _size_measured_flag = false;
  const std::int64_t tx_id = _tx_id_generator.get();
  const Bytes ext = com_layer_msg::encode(com_layer_msg::ScTxExt{tx_id, _rev_id, *data_aptr});
  broadcast(std::string(), ext.data(), static_cast<std::uint32_t>(ext.size()));
  if (!increment_first_flag) {
    increment_rev_id();
  }
  return true;
}

void DocumentServer::end_transaction() {
  if (get_controller() != Controller_SELF) {
    return;
  }
  set_controller(Controller_NONE);
  publish_self_transaction(false);
}

void DocumentServer::commit_transaction() {
  if (get_controller() != Controller_SELF) {
    return;
  }
  set_controller(Controller_NONE);
  // The clients receive the revision the change makes.
  publish_self_transaction(true);
  post_document_change_task();
}

void DocumentServer::increment_rev_id() {
  ++_rev_id;
  _cached_doc_data.clear();
}

void DocumentServer::post_document_change_task() {
  enable_post(true);
  post_reorder_containers();
  pre_sync();
  use_object_manager().empty_recycle_bin();
  Object *const root_ptr = get_root();
  if (get_controller() != Controller_DOC_RELEASE && root_ptr != nullptr) {
    root_ptr->synchronize();
  }
  enable_post(false);
}

} // namespace kiv::vorl
