#pragma once

// Hands the GUI thread's recorded transaction to the video thread. The GUI
// thread (the one that made the master) records and sends; the video thread
// runs every sent transaction at clock stage 0 of its next frame, oldest
// first. Queue and cell pool are lock-free, one producer and one consumer.

#include "kiv/conc/CellPool.h"
#include "kiv/conc/LockFreeQueue.h"
#include "kiv/sys/ThreadMgr.h"
#include "kiv/util/SingletonBase.h"
#include "kiv/zark/Transaction.h"
#include "kiv/zarn/DisplayClock.h"

namespace kiv::zark {

class TransactionMaster : public kiv::util::SingletonBase<TransactionMaster>, public kiv::zarn::ClockListener {
public:
  struct Token {
    Transaction _transaction;
  };
  using TokenCell = kiv::conc::LockFreeCell<Token>;

  static constexpr long MIN_NBR_CELLS = 128;

  ~TransactionMaster() override;
  TransactionMaster(const TransactionMaster &) = delete;
  TransactionMaster &operator=(const TransactionMaster &) = delete;

  // The current transaction, or null (logged as an error naming op_0) when
  // called off the GUI thread: recording from another thread would corrupt
  // the buffer the GUI thread writes.
  static Transaction *use(const char *op_0);
  // Records one atom into the current transaction; false off the GUI thread.
  static bool record(const char *op_0, Transaction::Proc proc, void *obj_ptr, uint32_t size = 0,
                     const void *data_ptr = nullptr, Transaction::ReleaseProc release_proc = nullptr);
  template <class T>
  static bool record_object(const char *op_0, Transaction::Proc proc, void *obj_ptr, T &&value) {
    Transaction *tr_ptr = use(op_0);
    if (tr_ptr == nullptr) {
      return false;
    }
    tr_ptr->push_object(proc, obj_ptr, std::forward<T>(value));
    return true;
  }

  // GUI thread.
  void send();
  // Sends, then waits (at most the video thread's wait cap) until the video
  // thread has run it and drawn a frame with it.
  void send_wait_vbr();
  bool is_main_thread() const;
  const Transaction &use_main_thread_transaction() const { return _main_thread_transaction; }
  // Tests: tokens waiting in the pool (a sent transaction holds one).
  unsigned int get_nbr_avail_tokens() const { return _cell_pool.get_nbr_avail_cells(); }

  // Video thread.
  void receive();

  // ClockListener
  void init(double time) override;
  void tick(double time) override;

private:
  friend class kiv::util::SingletonBase<TransactionMaster>;
  TransactionMaster();

  Transaction _main_thread_transaction;
  kiv::sys::ThreadMgr::IdType _main_thread_id;
  kiv::conc::LockFreeQueue<Token> _queue;
  kiv::conc::CellPool<Token> _cell_pool;
};

} // namespace kiv::zark
