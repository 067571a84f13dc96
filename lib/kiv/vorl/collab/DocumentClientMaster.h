#pragma once

#include "kiv/mem/SharedPtr.h"
#include "kiv/task/Observer.h"
#include "kiv/task/Port.h"
#include "kiv/vorl/collab/PostManClientBase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::task {
class Event;
class RunLoopBase;
} // namespace kiv::task

namespace kiv::vorl {

class ComLayerClient;
class DataMaster;
class DocumentClientMasterSlot;
class SessionManagerInterface;
class TxDesc;
struct MsgRouting;

// The hub of one joined collaboration session: every local replica is
// attached through a slot, and the post man links the session to the
// server. Local transactions and control messages go, by their routing, back
// to the sending slot, to the other slots and to the server; what the server
// sends goes to every slot. Everything passes through one queue on the
// master's run loop, so every slot sees messages in one order.
//
// Thread: the one that constructs the master (its run loop must exist) runs
// add, remove, init, restore, connect, disconnect and every delivery. Slots
// call send and send_ctl_msg from their own threads and the post man the
// listener operations from the layer's thread: those only post events.
class DocumentClientMaster {
public:
  // Tags of the events the master posts to itself.
  enum EventType : int {
    EventType_READ_DOC = 0,      // DataMaster
    EventType_TX = 1,            // int64 tx id, int64 revision, DataMaster
    EventType_TX_ACK = 2,        // int64 tx id, int64 revision
    EventType_TX_DENY = 3,       // int64 tx id
    EventType_CTL_MSG = 4,       // uint32 type, DataMaster
    EventType_SEND_TX = 5,       // origin slot, DataMaster, TxDesc, MsgRouting
    EventType_SEND_CTL_MSG = 6,  // origin slot (may be null), uint32 type, DataMaster, MsgRouting
  };
  enum State : int {
    State_CTORED = 0,       // constructed, or its last slot removed
    State_SLOTS_ADDED = 1,  // slots added, or restored after a session
    State_INITED = 2,       // slots initialised, or disconnected
    State_CONNECTED = 3,    // the only state that forwards local messages
  };
  enum SlotState : int {
    SlotState_ADDED = 0,
    SlotState_INITED = 1,
    SlotState_CONNECTED = 2,
  };
  struct SlotPtrState {
    DocumentClientMasterSlot *_slot_ptr; // not owned
    SlotState _state;
  };
  using Bytes = std::vector<std::uint8_t>;

  // How long connect and disconnect wait for the layer's answer, in seconds.
  static constexpr double REPLY_TIMEOUT = 30.0;

  // Raises std::runtime_error when the calling thread has no run loop.
  DocumentClientMaster(SessionManagerInterface &session_manager, ComLayerClient &com_layer,
                       const std::string &user_name);
  virtual ~DocumentClientMaster();
  DocumentClientMaster(const DocumentClientMaster &) = delete;
  DocumentClientMaster &operator=(const DocumentClientMaster &) = delete;

  // The slot is not owned; it must be removed before it dies.
  void add(DocumentClientMasterSlot &slot);
  void remove(DocumentClientMasterSlot &slot);
  void notify_slots_added();
  void init();
  void restore();
  // Tells the slots, connects the layer and greets the server with the user
  // name and the last revision. 0, or Err_COM_DISCONNECTED when the layer
  // refused or did not answer in time (logged; no slot told, no greeting).
  int connect();
  void disconnect();

  const std::string &get_user_name() const { return _user_name; }
  State get_state() const { return _state; }
  // The last revision the server reported.
  std::int64_t get_rev_id() const { return _rev_id; }

  // The first slot's document, or its head, handed to the session store.
  void write_document();
  void write_document_head();

  // From the slots, any thread.
  void send(const DocumentClientMasterSlot *origin_ptr, const DataMaster &tx, const TxDesc &desc,
            const MsgRouting &routing);
  void send_ctl_msg(const DocumentClientMasterSlot *origin_ptr, std::uint32_t type, const DataMaster &data,
                    const MsgRouting &routing);

  // From the post man, on the layer's thread.
  void read_document(const DataMaster &data) { do_read_document(data); }
  void incoming_transaction(const DataMaster &tx, std::int64_t tx_id, std::int64_t rev_id) {
    do_incoming_transaction(tx, tx_id, rev_id);
  }
  void transaction_approved(std::int64_t tx_id, std::int64_t rev_id) { do_transaction_approved(tx_id, rev_id); }
  void transaction_refused(std::int64_t tx_id) { do_transaction_refused(tx_id); }
  void incoming_ctl_msg(std::uint32_t type, const DataMaster &data) { do_incoming_ctl_msg(type, data); }
  void notify_connecting() { do_notify_connecting(); }
  void notify_connected() { do_notify_connected(); }
  void notify_disconnected() { do_notify_disconnected(); }

protected:
  virtual void do_read_document(const DataMaster &data);
  virtual void do_incoming_transaction(const DataMaster &tx, std::int64_t tx_id, std::int64_t rev_id);
  virtual void do_transaction_approved(std::int64_t tx_id, std::int64_t rev_id);
  virtual void do_transaction_refused(std::int64_t tx_id);
  virtual void do_incoming_ctl_msg(std::uint32_t type, const DataMaster &data);
  virtual void do_notify_connecting();
  virtual void do_notify_connected();
  virtual void do_notify_disconnected();

private:
  enum Reply : int {
    Reply_DISCONNECTED = 0,
    Reply_CONNECTED = 1,
  };

  void process(kiv::task::Event &event);
  void process_read_doc(kiv::task::Event &event);
  void process_tx(kiv::task::Event &event);
  void process_tx_ack(kiv::task::Event &event);
  // A revision below 0 or below the last one seen (logged); the message is
  // then dropped before any slot or the greeting's revision sees it.
  bool is_bad_revision(std::int64_t tx_id, std::int64_t rev_id, const char *op_0) const;
  void process_tx_deny(kiv::task::Event &event);
  void process_ctl_msg(kiv::task::Event &event);
  void process_send_tx(kiv::task::Event &event);
  void process_send_ctl_msg(kiv::task::Event &event);
  void post_reply(Reply reply);
  // Drops answers left over from a request that timed out.
  void drain_replies();
  // The layer's answer, or false after REPLY_TIMEOUT (logged).
  bool wait_reply(Reply &reply, const char *op_0);

  SessionManagerInterface &_session_manager;
  std::string _user_name;
  kiv::task::RunLoopBase &_run_loop;
  kiv::task::Observer _observer{"kiv.vorl.DocumentClientMaster"};
  kiv::task::Port _reply_port;
  PostManClientBase _post_man;
  State _state = State_CTORED;
  std::vector<SlotPtrState> _slot_list; // delivery order
  std::int64_t _rev_id = 0;
  // The lowest revision a transaction or acknowledgement may carry: the last
  // one seen since the server's last whole document (whose revision only the
  // replicas read).
  std::int64_t _min_rev_id = 0;
};

} // namespace kiv::vorl
