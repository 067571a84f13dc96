#pragma once

#include "kiv/vorl/collab/ComLayerServerListener.h"
#include "kiv/vorl/collab/private/PeerLogLimiter.h"
#include "kiv/vorl/file/ZlibEnvelope.h"
#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/tx/MachineCode.h"
#include "kiv/vorl/tx/TxIdGenerator.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kiv::vorl {

class ComLayerServer;
class DataStreamInput;
class DataStreamOutput;
class Object;
class ValidationReportWriter;

// Judges each client transaction after it ran on the server's copy: errors
// written into the report refuse it.
class DocumentValidatorMaster {
public:
  virtual ~DocumentValidatorMaster() = default;
  void request_validate(ValidationReportWriter &report, int user_id, Object &root) {
    do_request_validate(report, user_id, root);
  }

protected:
  virtual void do_request_validate(ValidationReportWriter &report, int user_id, Object &root) = 0;
};

// Receives the clients' signals; object is null when the reference names no
// object. The bytes are valid during the call only.
class DocumentSignal {
public:
  virtual ~DocumentSignal() = default;
  void signal(const std::string &client, Object *object_ptr, std::uint32_t type, const std::uint8_t *data,
              std::uint32_t size) {
    do_signal(client, object_ptr, type, data, size);
  }

protected:
  virtual void do_signal(const std::string &client, Object *object_ptr, std::uint32_t type, const std::uint8_t *data,
                         std::uint32_t size) = 0;
};

// Adjusts a freshly loaded document; its changes are published to the
// clients as one server transaction.
class DocumentTweakerMaster {
public:
  virtual ~DocumentTweakerMaster() = default;
  void request_process(Object &root) { do_request_process(root); }

protected:
  virtual void do_request_process(Object &root) = 0;
};

// The authoritative copy of a session's document. Clients' transactions run
// here first: approved ones get a new revision, an acknowledgement to the
// sender and are relayed to every other client; refused ones are undone and
// the sender gets the validation report. Greets each client (user id, then
// the document or a confirmation that its copy is current), relays signals,
// loads stored documents and writes the file form.
//
// Everything from the transport is outside input: a client must greet before
// anything else, its user name must fit the file trailer, and its
// transactions must carry its own user id. Used from one thread: the
// transport calls receive and notify_disconnected on the thread that owns the
// server, and the server sends on it.
class DocumentServer : public DocumentBase, public ComLayerServerListener {
public:
  // user name → the transport's name of that user's connection.
  using NameMap = std::map<std::string, std::string>;
  // Converts a stored document of another format version into the current
  // one; 0 or a negative code.
  using ConverterProc = int (*)(DataStreamOutput &out, DataStreamInput &in, bool flag);

  // Largest document the server loads: what every client takes (the one
  // limit of the "zlib" envelope).
  static constexpr std::uint32_t MAX_DOCUMENT_SIZE = MAX_ZLIB_DOCUMENT_SIZE;

  // Longest user name accepted in a greeting, in bytes: what the user id
  // announcement's buffer holds, within the document's rule (UserName.h).
  static constexpr std::size_t MAX_USER_NAME_SIZE = 60;

  // Binds itself as the transport's listener and creates the schema's root.
  // max_document_size: the largest written document the server keeps, at
  // load and after each client's transaction (smaller only in tests).
  explicit DocumentServer(ComLayerServer &com_layer, std::uint32_t max_document_size = MAX_DOCUMENT_SIZE);
  ~DocumentServer() override;

  // Plug-ins, not owned; each replaces the one bound before.
  void bind(DocumentValidatorMaster &validator);
  void bind(DocumentSignal &signal);
  void bind(ConverterProc converter_proc);
  void bind(DocumentTweakerMaster &tweaker);

  std::uint32_t get_max_document_size() const { return _max_document_size; }

  // Loads a stored document ("zlib" envelope or plain "%KTF" text). 0, or
  // Err_DOC_BOOTLEG, Err_CODEC_DEFLATE, Err_DOC_BAD_HEADER, Err_EXCEPTION,
  // Err_FILE_TOO_LONG or the reader's code; on failure the document stays.
  int read_mem(const std::uint8_t *data, std::uint32_t size);
  // Err_DS_STREAM_OPEN_ERROR or Err_DS_STREAM_READ_ERROR when the file
  // cannot be read, else as read_mem.
  int read_disk(const char *path_0);

  // The file form: 0 or the writer's or the output's code.
  int write_mem(std::vector<std::uint8_t> &data);        // "zlib" envelope
  int write_mem_no_comp(std::vector<std::uint8_t> &data); // plain text
  int write_mem(std::string &str);                        // "zlib" envelope
  int write_disk(const char *path_0);                     // plain text

  // Changes the server makes itself are recorded like local edits and
  // published to every client as one transaction.
  void begin_transaction() {}
  // Publishes at the current revision, then counts a new one.
  void end_transaction();
  // Counts a new revision, publishes at it, then runs the post phase.
  void commit_transaction();

  void send_signal_client(const std::string &client, std::int64_t ref, std::uint32_t type, const std::uint8_t *data,
                          std::uint32_t size);

protected:
  std::int64_t do_get_rev_id() const override { return _rev_id; }
  bool do_send_object_signal_client(const std::string &client, std::int64_t ref, std::uint32_t type,
                                    const std::uint8_t *data_ptr, std::uint32_t size) override {
    send_signal_client(client, ref, type, data_ptr, size);
    return true;
  }
  int do_receive(const std::string &client, kiv::util::BinaryStreamInput &message) override;
  void do_notify_disconnected(const std::string &client) override;

private:
  // A greeted connection.
  struct ClientInfo {
    std::string _user_name;
    int _user_id = 0;
  };
  using ClientMap = std::map<std::string, ClientInfo>;

  // A document change: the controller set, the post phase run and the
  // controller back to NONE when the scope ends, whichever way it ends.
  class Change;

  int incoming_transaction(const std::string &client, kiv::util::BinaryStreamInput &message);
  int incoming_ctl_msg(const std::string &client, kiv::util::BinaryStreamInput &message);
  int incoming_hello(const std::string &client, kiv::util::BinaryStreamInput &message);
  int incoming_signal(const std::string &client, kiv::util::BinaryStreamInput &message);
  // Null when the connection has not greeted (logged, with what it sent).
  const ClientInfo *find_greeted(const std::string &client, const char *what_0) const;
  int check_user_name(const std::string &client, const std::string &user_name) const;
  // Whether every element the transaction creates is the sender's own or
  // one another user made before (an undone erase); a forged reference past
  // what its user has made would be taken from under that user's next
  // insert. Logged when not. elem_map: the elements it creates.
  bool creates_own_refs_only(const std::string &client, int user_id, std::int64_t tx_id,
                             const MachineCode::RefContainerElemMap &elem_map) const;
  // Whether the document, with a transaction of tx_size bytes creating the
  // elements of elem_map just run, still writes within the limit. Measured
  // by a whole write only when a bound of the growth since the last
  // measure could cross it.
  bool fits_size_limit(std::uint32_t tx_size, const MachineCode::RefContainerElemMap &elem_map);
  // Raises the highest reference noted for the user and thread of ref.
  void note_ref(std::int64_t ref);
  // Notes every reference of the document (after a load).
  void note_all_refs();
  // Undoes a transaction the validator refused; 0 or Err_VM_INTERNAL_SYSTEM_ERROR.
  int undo(const std::uint8_t *tx_ptr, std::uint32_t tx_size, std::int64_t tx_id);
  void post_document_change_task();
  void increment_rev_id();
  void broadcast_user_id(const std::string &user_name, int user_id);
  // Every greeted client, in user-name order, but except_client.
  void broadcast(const std::string &except_client, const std::uint8_t *data, std::uint32_t size);
  void send_deny(const std::string &client, std::int64_t tx_id, const std::vector<std::uint8_t> &report);
  void send_ctl_msg(const std::string &client, std::uint32_t type, const std::uint8_t *data, std::uint32_t size);
  void send(const std::string &client, const std::vector<std::uint8_t> &msg);
  // Sends the recorded server change to every client and counts a revision
  // for it, before or after sending; false when nothing was recorded.
  bool publish_self_transaction(bool increment_first_flag);
  int write(DataStreamOutput &out);
  int read_document(const std::uint8_t *data, std::uint32_t size);

  ComLayerServer &_com_layer;
  std::int64_t _rev_id = 1;
  TxIdGenerator _tx_id_generator{0, 0};
  ConverterProc _converter_proc = nullptr;
  DocumentValidatorMaster *_document_validator_ptr = nullptr;
  DocumentSignal *_document_signal_ptr = nullptr;
  NameMap _int_ext_map;
  DocumentTweakerMaster *_document_tweaker_ptr = nullptr;
  std::vector<std::uint8_t> _cached_doc_data;
  ClientMap _client_map;
  // User and thread (a reference with its counter cleared) → the highest reference
  // of theirs the document has held.
  std::map<std::int64_t, std::int64_t> _max_ref_map;
  const std::uint32_t _max_document_size;
  // The written size at the last measure, and a bound of the growth since
  // (the measure is missing after a load or a refused transaction).
  bool _size_measured_flag = false;
  std::uint64_t _measured_size = 0;
  std::uint64_t _growth_bound = 0;
  // Errors a client's messages cause are logged through it.
  mutable PeerLogLimiter _log_limiter{"DocumentServer::receive()"};
};

class DocumentServer::Change {
public:
  Change(DocumentServer &server, Controller controller) : _server(server) { _server.set_controller(controller); }
  ~Change() {
    _server.post_document_change_task();
    _server.set_controller(Controller_NONE);
  }
  Change(const Change &) = delete;
  Change &operator=(const Change &) = delete;

private:
  DocumentServer &_server;
};

} // namespace kiv::vorl
