#pragma once

#include "kiv/mem/SharedPtr.h"
#include "kiv/vorl/object/DataMaster.h"
#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/file/ZlibEnvelope.h"
#include "kiv/vorl/collab/MsgRouting.h"
#include "kiv/vorl/tx/TxDesc.h"
#include "kiv/vorl/collab/private/StdCtlMsg.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace kiv::vorl {

class DocumentClientMasterSlot;
class DocumentObserverMaster;
class DocumentReader;
class Object;
class Scribe;
class TransactionsManager;
class TxIdGenerator;

// One replica of the shared document, as a user's program holds it. Edits
// apply at once and are recorded per input task as local transactions; a
// transaction session joins its pieces into one public transaction, sent to
// the server at commit. The transactions manager keeps the unacknowledged
// (latent) ones on top of the server's state. Everything the client sends
// goes through its slot, which owns it.
//
// Used on one thread, the slot's run-loop thread; no lock.
class DocumentClient : public DocumentBase {
public:
  enum MachineState : int {
    MachineState_HEAD = 0,       // the latent transactions are applied
    MachineState_ROLLBACKED = 1, // rolled back while the document is written or read
  };
  enum DocumentState : int {
    DocumentState_VOID = 0, // no document from the server yet, or the link is down
    DocumentState_READY = 1,
  };
  enum TxSessionState : int {
    TxSessionState_NONE = 0,
    TxSessionState_STARTED = 1,
  };
  using ScribePtrSet = std::set<Scribe *>;
  using Annotations = std::map<std::string, std::string>;

  // Brackets a task that no user input drives (timers, signals): its changes
  // become one local transaction and the observer hears of them once, when
  // the scope ends. Raises std::bad_cast when the document is no client.
  class AutoUserInputs {
  public:
    explicit AutoUserInputs(DocumentBase &document);
    virtual ~AutoUserInputs();
    AutoUserInputs(const AutoUserInputs &) = delete;
    AutoUserInputs &operator=(const AutoUserInputs &) = delete;

  private:
    DocumentClient &_document;
  };

  using BytesSptr = kiv::mem::SharedPtr<Bytes>;

  // Largest inflated length a "zlib" document may declare (the one limit of
  // every reader of the envelope).
  static constexpr std::uint32_t MAX_DOCUMENT_SIZE = MAX_ZLIB_DOCUMENT_SIZE;

  DocumentClient(DocumentClientMasterSlot &parent, const std::string &user_name, int thread_id);
  ~DocumentClient() override;

  // Replaces any observer bound before; null unbinds.
  void bind(DocumentObserverMaster &observer) { _document_observer_ptr = &observer; }
  DocumentClientMasterSlot &use_client_master_slot() const { return _parent; }

  // Sessions (through TxSessionGuard). 0, or Err_VM_TX_SESSION_COLLISION
  // when a session is open (which stays untouched).
  int start_session();
  void commit_session();
  void revert_session();
  bool is_in_transaction_session() const { return _tx_session_state == TxSessionState_STARTED; }
  // The open session's descriptor (tx id 0 outside a session).
  const TxDesc &get_tx_desc() const { return _tx_desc; }

  // The end of a batch of user input: closes the task's local transaction.
  void notify_post_user_inputs_tasks();
  bool is_in_user_inputs_task() const { return _in_user_inputs_task_flag; }

  // Undo support (Scribe).
  void add(Scribe &scribe) { _scribe_ptr_set.insert(&scribe); }
  void remove(Scribe &scribe) { _scribe_ptr_set.erase(&scribe); }
  const ScribePtrSet &use_scribes() const { return _scribe_ptr_set; }
  void begin_undo_redo_replay();
  void end_undo_redo_replay();
  // Keeps an already executed undo or redo as latent and sends it.
  void push_send_transaction(const DataMaster &data, bool forward);
  // Hands a history page to the sibling replicas.
  void send_history(Object &object, const DataMaster &tx_data, const kiv::mem::SharedPtr<Annotations> &annotations);

  // From the slot.
  void incoming_transaction(const DataMaster &data, std::int64_t tx_id, std::int64_t rev_id);
  void transaction_approved(std::int64_t tx_id, std::int64_t rev_id);
  void transaction_refused(std::int64_t tx_id);
  void local_transaction(const DataMaster &data, const TxDesc &desc);
  void incoming_ctl_msg(std::uint32_t type, const DataMaster &data);
  void local_ctl_msg(std::uint32_t type, const DataMaster &data);
  void notify_connecting() {}
  // Notes the latent transactions made before this link: the server may
  // never have had them, or its answer was lost.
  void notify_connected();
  void notify_disconnected() { _document_state = DocumentState_VOID; }
  void restore();
  void trash_latent_transactions();
  // Once the document is resynchronised after a reconnect: each latent
  // transaction noted at the connection is sent again, in order (a new
  // acknowledgement is awaited), or dropped with a warning when it no longer
  // runs on the server's document.
  void resend_latent_transactions();
  // Keeps the differential (already compiled from another document) as a
  // latent transaction and sends it to the siblings and the server.
  void push_document_differential(const DataMaster &data);

  // Reads a whole document, plain or in its "zlib" wrapper: into an empty
  // replica, or, when one is there, only the differences from the approved
  // state, the latent transactions kept on top. 0, or the failure (logged)
  // with replica and revision left as they were: Err_FILE_TOO_LONG for a
  // declared length above MAX_DOCUMENT_SIZE, Err_CODEC_DEFLATE when the
  // wrapper does not inflate, Err_DOC_BOOTLEG when it inflates to another
  // length, Err_DOC_INTERNAL_SYSTEM_ERROR before the own user id is known,
  // else the reader's or differentiator's code.
  int read_document(const DataMaster &data);
  // The approved state (latent transactions left out), in the "zlib" form;
  // empty, with the warning "No document available", without a root.
  BytesSptr write_document();
  // The same with this user's latent transactions in.
  BytesSptr write_document_head();

  // A signal to the observers of this and the sibling replicas; ref 0
  // addresses no object. The header goes in front of data's bytes, inside
  // the caller's buffer. The slot's send_ctl_msg result.
  bool send_signal(std::int64_t ref, std::uint32_t type, const BytesSptr &data_sptr);
  bool send_signal(std::uint32_t type, const BytesSptr &data_sptr) { return send_signal(0, type, data_sptr); }
  // The same signal, to the server only.
  bool send_signal_server(std::int64_t ref, std::uint32_t type, const BytesSptr &data_sptr);

  // Size of the signal header: int64 reference, uint32 type, uint32 length.
  static constexpr std::uint32_t SIGNAL_HEADER_SIZE = 16;

  MachineState get_machine_state() const { return _machine_state; }
  DocumentState get_document_state() const { return _document_state; }
  bool is_ready() const { return _document_state == DocumentState_READY; }

  // Null until the replica's own user id is known.
  TransactionsManager *get_transactions_manager() const { return _transactions_manager_aptr.get(); }

protected:
  // The post phase after a change: observer, recycle bin, synchronize.
  void post_document_change_task();
  void set_document_state(DocumentState state) { _document_state = state; }
  // Records the user id; for the own name the first time, a new manager
  // and identifier generator.
  void set_user_id(const std::string &user_name, int user_id);

  std::int64_t do_get_rev_id() const override;
  void do_trace() const override;
  void do_check_user_inputs() override {}
  bool do_send_object_signal(std::int64_t ref, std::uint32_t type, const SignalBytesSptr &data_sptr,
                             bool server_flag) override {
    return server_flag ? send_signal_server(ref, type, data_sptr) : send_signal(ref, type, data_sptr);
  }

private:
  void end_transaction();
  // A revision below 0 or below the last one seen (logged): the message is
  // dropped and nothing kept.
  bool is_revision_backwards(std::int64_t tx_id, std::int64_t rev_id, const char *op_0) const;
  DataMaster end_transaction_session();
  void revert_transaction_session();
  TxDesc get_new_tx_desc();
  void pre_document_change_task(Controller controller);
  // A document change: the controller set, the post phase run and the
  // controller back to NONE when the scope ends, whichever way it ends.
  class Change;
  // Which state write_document writes, and in which form.
  enum class LatentWork { include, leave_out };
  enum class Form { plain, zlib };

  void send(const DataMaster &data, const TxDesc &desc, const MsgRouting &routing);
  void send_ctl_msg(std::uint32_t type, const DataMaster &data, const MsgRouting &routing);
  void receive_history(const DataMaster &data);
  // from_server_flag: the signal came from the network.
  void receive_signal(const DataMaster &data, bool from_server_flag);
  DataMaster make_signal(std::int64_t ref, std::uint32_t type, const BytesSptr &data_sptr) const;
  // Writes the replica's current state, with or without the latent
  // transactions, as plain text or in the "zlib" wrapper.
  BytesSptr write_document(LatentWork latent, Form form);
  int read_document_text(const std::uint8_t *text_ptr, std::uint32_t text_size);
  // Replaces the whole tree by the read document, the latent work on top;
  // on failure the previous approved state is read back.
  int replace_document(DocumentReader &reader, const BytesSptr &previous_sptr);
  // Releases the root with its post phase; the controller is then DOC_READ.
  void release_tree();
  // Takes the latent transactions back, or applies them again, and records
  // it in the machine state.
  void roll_back_latent();
  void reexecute_latent();

  DocumentClientMasterSlot &_parent;
  MachineState _machine_state = MachineState_HEAD;
  DocumentState _document_state = DocumentState_VOID;
  bool _in_user_inputs_task_flag = false;
  std::unique_ptr<TxIdGenerator> _tx_id_generator_aptr;
  TxDesc _tx_desc;
  TxSessionState _tx_session_state = TxSessionState_NONE;
  ScribePtrSet _scribe_ptr_set;
  bool _need_document_changed_notification_flag = false;
  DocumentObserverMaster *_document_observer_ptr = nullptr;
  std::unique_ptr<TransactionsManager> _transactions_manager_aptr;
  // This replica's latent transactions made before the current link.
  std::set<std::int64_t> _resend_tx_id_set;
};

} // namespace kiv::vorl
