#pragma once

#include "kiv/mem/SharedPtr.h"
#include "kiv/vorl/object/DataMaster.h"
#include "kiv/vorl/tx/TxDesc.h"

#include <cstdint>
#include <list>

namespace kiv::vorl {

class DocumentBase;
class MachineCode;
class VirtualMachine;

// Keeps the latent transactions of one document client (applied locally, not
// yet acknowledged or denied by the server) in the order they were applied,
// and keeps the replica equal to "last server state, then every latent
// transaction whose applied flag is set, in list order". Whatever must come
// before the latent transactions (another user's transaction, an
// acknowledgement out of order, a denial) is placed by rolling the applied
// ones back newest first, applying the change, and executing all of them
// again oldest first, noting for each whether it still applies.
//
// Nothing here fails or throws: execution results go into the applied flags
// or are not checked. Used on the document's thread only, without locks.
class TransactionsManager {
public:
  enum State : int {
    State_HEAD = 0,       // at construction and after each re-execution
    State_ROLLBACKED = 1, // after each rollback
  };

  // One latent transaction. Copies share the bytes and the compiled code.
  class TransactionBundle {
  public:
    TransactionBundle() = default;
    // Whether the replica already holds the transaction's effect.
    enum class Executed { no, yes };
    TransactionBundle(const TxDesc &tx_desc, const DataMaster &tx_data, Executed executed);
    TransactionBundle(const TransactionBundle &) = default;
    TransactionBundle &operator=(const TransactionBundle &) = default;
    virtual ~TransactionBundle() = default;

    // Compiles the bytes once, in no-fault mode; the result is not checked
    // (a transaction that does not compile has no instructions, so it fails
    // whenever it is executed).
    void compile();

    const TxDesc &get_tx_desc() const { return _tx_desc; }
    const DataMaster &get_tx_data() const { return _tx_data; }
    // Null until first compiled.
    MachineCode *get_machine_code() const { return _machine_code_sptr.get(); }
    // Whether the replica holds the transaction's effect now.
    bool is_executed() const { return _executed_flag; }

  private:
    friend class TransactionsManager;

    TxDesc _tx_desc;
    DataMaster _tx_data;
    kiv::mem::SharedPtr<MachineCode> _machine_code_sptr;
    bool _executed_flag = false;
  };

  using TransactionList = std::list<TransactionBundle>;

  // Both are the owning document's and must outlive the manager.
  TransactionsManager(DocumentBase &document, VirtualMachine &virtual_machine, int user_id, int thread_id);
  virtual ~TransactionsManager() = default;
  TransactionsManager(const TransactionsManager &) = delete;
  TransactionsManager &operator=(const TransactionsManager &) = delete;

  // A piece of the local session, already applied while it was recorded.
  void push(const TxDesc &tx_desc, const DataMaster &tx_data);
  // A whole local transaction already applied (undo, redo, a differential);
  // tx_desc is made public.
  void push_session(TxDesc &tx_desc, const DataMaster &tx_data);
  // A piece recorded by another replica of the same client master, not yet
  // applied here: executed in safe mode, then listed with its outcome.
  void push_execute_local(const TxDesc &tx_desc, const DataMaster &tx_data);
  // The committed form of such pieces replaces them (empty data: they go).
  void replace_execute_local(const TxDesc &tx_desc, const DataMaster &tx_data);
  // Merges the applied pieces of the session into one public transaction and
  // returns its bytes (locked; empty when the session has no piece).
  // tx_desc is made public.
  DataMaster concat(TxDesc &tx_desc);
  // Removes the session's pieces and their effect; tx_desc is made public.
  void revert(TxDesc &tx_desc);

  // Another user's transaction from the server, placed before the latent
  // ones; it is not kept.
  void execute_external(std::int64_t tx_id, const DataMaster &tx_data, std::int64_t rev_id);
  // The server accepted the local transaction tx_id.
  void acknowledge(std::int64_t tx_id, std::int64_t rev_id);
  // The server refused it: its effect goes and every object it touches gets
  // the conflict mark.
  void deny(std::int64_t tx_id);

  // The two halves of every reordering. rollback undoes the applied bundles
  // newest first in no-fault mode without touching their flags; reexecute
  // executes every bundle oldest first in safe mode and sets each flag.
  void rollback();
  void reexecute();

  // Forgets every latent transaction (nothing is executed).
  void clear();
  bool has_latent_transactions() const { return !_transaction_list.empty(); }
  const TransactionList &get_transaction_list() const { return _transaction_list; }

  void set_rev_id(std::int64_t rev_id) { _rev_id = rev_id; }
  std::int64_t get_rev_id() const { return _rev_id; }
  State get_state() const { return _state; }
  int get_user_id() const { return _user_id; }
  int get_thread_id() const { return _thread_id; }
  DocumentBase &use_document() const { return _document; }

  // Resending after a reconnect is the document client's work
  // (DocumentClient::resend_latent_transactions); nothing here.
  void resend_latent_transactions() {}

  // Logs the list at the info level, then each bundle's code (compiling the
  // bundles that have none yet).
  void trace();

private:
  // The first bundle with tx_id from the front, or the end.
  TransactionList::iterator find(std::int64_t tx_id);
  // Compiles the bundle when needed and executes it in the machine's current
  // mode, in the direction of direction_tx_id's sign; the machine's code.
  int execute(TransactionBundle &bundle, std::int64_t direction_tx_id);

  DocumentBase &_document;
  VirtualMachine &_virtual_machine;
  const int _user_id;
  const int _thread_id;
  std::int64_t _rev_id = 0;
  State _state = State_HEAD;
  TransactionList _transaction_list;
};

} // namespace kiv::vorl
