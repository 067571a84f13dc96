#pragma once

#include "kiv/mem/SharedPtr.h"
#include "kiv/sys/ThreadBase.h"
#include "kiv/sys/ThreadMgr.h"
#include "kiv/task/Observer.h"
#include "kiv/task/Port.h"
#include "kiv/vorl/object/DataMaster.h"
#include "kiv/vorl/collab/MsgRouting.h"
#include "kiv/vorl/tx/TxDesc.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kiv::task {
class Event;
class IpcData;
class IpcPortBiDir;
class RunLoopBase;
} // namespace kiv::task

namespace kiv::vorl {

class DocumentClient;
class DocumentClientMaster;

// One replica's link to the client master.
//
// NORMAL: the replica lives in this process; the master's calls become task
// events on the run loop of the thread that created the slot, the replica's
// sends go straight to the master.
// HOST: stands in the master's process for a replica in another process (the
// audio engine): the master's calls are encoded onto a two-way pipe port,
// the guest's messages decoded into master calls by a reader thread started
// afresh for each connection. Lifecycle calls block until the guest replies,
// at most REPLY_TIMEOUT seconds.
// GUEST: the far end of a HOST slot; owns the replica, turns the host's
// messages into task events on its run loop and encodes the replica's sends.
//
// Threads: master calls may come from any thread; the replica is only
// touched on the slot's run-loop thread (NORMAL, GUEST), which also creates
// and destroys the slot. A slot is restored before it is destroyed.
class DocumentClientMasterSlot : public kiv::sys::ThreadBase {
public:
  enum Mode : int {
    Mode_NORMAL = 0,
    Mode_HOST = 1,
    Mode_GUEST = 2,
  };
  enum State : int {
    State_CTORED = 0,
    State_INITED = 1,
    State_CONNECTED = 2,
  };
  // Work for the replica: task-event tags, and the first byte of host to
  // guest pipe messages.
  enum EventType : int {
    EventType_INIT = 0,
    EventType_RESTORE = 1,
    EventType_CONNECTING = 2,
    EventType_CONNECTED = 3,
    EventType_DISCONNECTED = 4,
    EventType_LOCAL_TX = 5,       // TxDesc, bytes
    EventType_NETWORK_TX = 6,     // int64 tx id, int64 rev id, bytes
    EventType_NETWORK_TX_ACK = 7, // int64 tx id, int64 rev id
    EventType_NETWORK_TX_DENY = 8, // int64 tx id
    EventType_NETWORK_CTL_MSG = 9, // uint32 type, bytes
    EventType_LOCAL_CTL_MSG = 10,  // uint32 type, bytes
    EventType_READ_DOC = 11,       // bytes
    EventType_TRASH_TX = 12,       // ignored
    EventType_PUSH_DOC_DIF = 13,   // ignored
  };
  // The first byte of guest to host pipe messages.
  enum ToHostEventType : int {
    ToHostEventType_STATE_CTORED = 0,
    ToHostEventType_STATE_INITED = 1,
    ToHostEventType_STATE_CONNECTED = 2,
    ToHostEventType_SEND = 3,                 // bytes, TxDesc, MsgRouting
    ToHostEventType_SEND_CTL_MSG = 4,         // uint32 type, bytes, MsgRouting
    ToHostEventType_NOTIFY_DOCUMENT = 5,      // string
    ToHostEventType_NOTIFY_DOCUMENT_HEAD = 6, // string
  };

  using Bytes = std::vector<std::uint8_t>;

  // Seconds a host waits for the guest's reply to a lifecycle call before it
  // takes the guest for gone.
  static constexpr double REPLY_TIMEOUT = 10.0;

  // A NORMAL slot whose replica takes the master's user name. On the thread
  // whose run loop will serve the replica.
  static std::unique_ptr<DocumentClientMasterSlot> create(DocumentClientMaster &master, int thread_id);
  // A HOST slot over a port the caller created (the slot takes it over).
  static std::unique_ptr<DocumentClientMasterSlot> create_host(kiv::task::IpcPortBiDir *port_ptr,
                                                               DocumentClientMaster &master, int thread_id);
  // A GUEST slot: opens the guest end of the port (blocking until the host's
  // end exists), creates its replica and starts reading. On the thread whose
  // run loop will serve the replica. Raises std::runtime_error when the port
  // cannot be opened.
  static std::unique_ptr<DocumentClientMasterSlot> create_guest(const char *port_name_0, const std::string &user_name,
                                                                int thread_id);

  ~DocumentClientMasterSlot() override;

  // Lifecycle, from the master (or a HOST slot's owner).
  void init();
  void restore();
  void notify_connecting();
  void notify_connected();
  void notify_disconnected();

  // From the master; any thread.
  void incoming_transaction(const DataMaster &data, std::int64_t tx_id, std::int64_t rev_id);
  void transaction_approved(std::int64_t tx_id, std::int64_t rev_id);
  void transaction_refused(std::int64_t tx_id);
  void local_transaction(const DataMaster &data, const TxDesc &desc);
  void incoming_ctl_msg(std::uint32_t type, const DataMaster &data);
  void local_ctl_msg(std::uint32_t type, const DataMaster &data);
  void read_document(const DataMaster &data);
  void trash_latent_transactions() {}
  void push_document_differential(const DataMaster & /*data*/) {}

  // From the replica. send: false, dropping it, while not CONNECTED (and
  // always on a HOST slot). send_ctl_msg: dropped while not CONNECTED, yet
  // true.
  bool send(const DataMaster &data, const TxDesc &desc, const MsgRouting &routing);
  bool send_ctl_msg(std::uint32_t type, const DataMaster &data, const MsgRouting &routing);

  // The replica's document (NORMAL, GUEST), on the slot's run-loop thread;
  // empty without a replica.
  kiv::mem::SharedPtr<Bytes> write_document();
  kiv::mem::SharedPtr<Bytes> write_document_head();

  Mode get_mode() const { return _mode; }
  State get_state() const { return _state; }
  // Null on a HOST slot and after restore.
  DocumentClient *get_document_ptr() const { return _document_ptr.get(); }
  // The pipe port (null on a NORMAL slot); a HOST slot's owner waits for the
  // guest's handshake through it.
  kiv::task::IpcPortBiDir *get_port() const { return _bi_dir_port_ptr.get(); }
  int get_thread_id() const { return _thread_id; }
  // Receives the document notifications a guest sends to its host.
  kiv::task::Port &use_base_port() { return _base_port; }
  // HOST: how often a lifecycle call has begun waiting for the guest's reply
  // (its message is on the pipe by then); any thread, for tests to wait on.
  int get_reply_wait_count() const { return _reply_wait_cnt.load(); }

  // Stops the slot's reading thread.
  void halt();
  void register_thread() { _thread = kiv::sys::ThreadMgr::get_current_thread_id(); }
  bool is_sync_call() const { return kiv::sys::ThreadMgr::get_current_thread_id() == _thread; }

protected:
  // A NORMAL slot with no master and no replica, for tests and benchmarks
  // that keep or discard what a replica sends by overriding do_send and
  // do_send_ctl_msg.
  DocumentClientMasterSlot();

  // Called by send and send_ctl_msg once the slot is CONNECTED.
  virtual bool do_send(const DataMaster &data, const TxDesc &desc, const MsgRouting &routing);
  virtual bool do_send_ctl_msg(std::uint32_t type, const DataMaster &data, const MsgRouting &routing);

  // GUEST: reads the port and posts each message to the run loop.
  void do_run() override;

private:
  class Reader;

  DocumentClientMasterSlot(Mode mode, DocumentClientMaster *master_ptr,
                           std::unique_ptr<kiv::task::IpcPortBiDir> port_aptr, int thread_id,
                           const std::string *user_name_ptr);

  // The replica's steps of the lifecycle calls, with the guest's replies.
  void do_init();
  void do_restore();
  void do_notify_connecting();
  void do_notify_connected();
  void do_notify_disconnected();

  // Task events to the replica (NORMAL, GUEST), on the run loop.
  void post(kiv::task::Event &event);
  // A call from the master: in HOST mode down the pipe, else as a task
  // event; the fields go in the same order both ways.
  // Fields: the message's list (private/SlotHostMsg.h), checked at compile time.
  template <EventType Type, class... Fields> void forward(const Fields &...fields);
  void process(kiv::task::Event &event);

  // HOST side of the pipe (DocumentClientMasterSlotHost.cpp).
  void host_init();
  void host_restore();
  void host_notify_connected();
  void host_notify_disconnected();
  bool host_send(const Bytes &msg);
  bool host_send_event(EventType type);
  // Waits for the guest's reply, bounded; false when none came.
  bool host_wait_reply(const char *op_0, std::uint8_t &reply);
  void host_start_reader();
  void host_stop_reader();
  void host_receive(const kiv::task::IpcData &ipc_data);

  // GUEST side of the pipe (DocumentClientMasterSlotGuest.cpp).
  // The task event of a host message, not sent yet; null when dropped.
  kiv::task::Event *guest_receive(const kiv::task::IpcData &ipc_data);
  bool guest_send(const Bytes &msg);
  bool guest_send_tx(const DataMaster &data, const TxDesc &desc, const MsgRouting &routing);
  bool guest_send_ctl_msg(std::uint32_t type, const DataMaster &data, const MsgRouting &routing);
  void guest_reply(ToHostEventType type);

  std::atomic<kiv::sys::ThreadMgr::IdType> _thread{0};
  kiv::task::Port _base_port;
  const Mode _mode;
  DocumentClientMaster *_document_master_ptr = nullptr;
  std::unique_ptr<kiv::task::IpcPortBiDir> _bi_dir_port_ptr;
  const int _thread_id;
  kiv::task::RunLoopBase *_run_loop_ptr = nullptr;
  kiv::task::Observer _observer{"kiv.vorl.DocumentClientMasterSlot"};
  std::atomic<State> _state{State_CTORED};
  std::unique_ptr<DocumentClient> _document_ptr;
  // HOST: the reader of the current connection, null between connections.
  std::unique_ptr<Reader> _reader_aptr;
  // HOST: false once the guest missed a reply; until the next init the
  // lifecycle calls no longer wait for it.
  bool _guest_alive_flag = true;
  std::atomic<int> _reply_wait_cnt{0};
  bool _observer_added_flag = false;
};

} // namespace kiv::vorl
