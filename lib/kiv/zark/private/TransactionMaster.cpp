#include "kiv/zark/private/TransactionMaster.h"

#include "kiv/odbg/Log.h"
#include "kiv/zarn/VideoThread.h"

namespace kiv::zark {

TransactionMaster::TransactionMaster() : _main_thread_id(kiv::sys::ThreadMgr::get_current_thread_id()) {
  _cell_pool.expand_to(MIN_NBR_CELLS);
  kiv::zarn::Clock::use_instance().add(*this, kiv::zarn::Clock::STAGE_TRANSACTION);
}

TransactionMaster::~TransactionMaster() {
  // Unsent or unrun batches are released, never run.
  while (TokenCell *cell_ptr = _queue.dequeue()) {
    cell_ptr->_val._transaction.drop();
    _cell_pool.return_cell(*cell_ptr);
  }
}

Transaction *TransactionMaster::use(const char *op_0) {
  TransactionMaster &master = use_instance();
  if (!master.is_main_thread()) {
    KIV_LOG_ERR("TransactionMaster::use(): %1% called off the GUI thread, not recorded.", op_0);
    return nullptr;
  }
  return &master._main_thread_transaction;
}

bool TransactionMaster::record(const char *op_0, Transaction::Proc proc, void *obj_ptr, uint32_t size,
                               const void *data_ptr, Transaction::ReleaseProc release_proc) {
  Transaction *tr_ptr = use(op_0);
  if (tr_ptr == nullptr) {
    return false;
  }
  tr_ptr->push(proc, obj_ptr, size, data_ptr, release_proc);
  return true;
}

bool TransactionMaster::is_main_thread() const {
  return kiv::sys::ThreadMgr::get_current_thread_id() == _main_thread_id;
}

void TransactionMaster::send() {
  if (!is_main_thread()) {
    KIV_LOG_ERR("TransactionMaster::send(): Called off the GUI thread, not sent.");
    return;
  }
  if (_main_thread_transaction.empty()) {
    return;
  }
  TokenCell *cell_ptr = _cell_pool.take_cell(true);
  // Hands the buffer over instead of copying it: the GUI thread goes on with
  // the token's earlier buffer, run and emptied, so both keep their capacity.
  cell_ptr->_val._transaction.swap(_main_thread_transaction);
  _main_thread_transaction.clear();
  _queue.enqueue(*cell_ptr);
}

void TransactionMaster::send_wait_vbr() {
  auto &video_thread = kiv::zarn::VideoThread::use_instance();
  video_thread.request_vbr();
  send();
  // Capped: a video thread that is not running costs the cap, never a hang.
  video_thread.wait_vbr();
}

void TransactionMaster::receive() {
  while (TokenCell *cell_ptr = _queue.dequeue()) {
    cell_ptr->_val._transaction.run();
    _cell_pool.return_cell(*cell_ptr);
  }
}

void TransactionMaster::init(double /*time*/) {
  while (TokenCell *cell_ptr = _queue.dequeue()) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "zark Transaction dropped");
    cell_ptr->_val._transaction.drop();
    _cell_pool.return_cell(*cell_ptr);
  }
}

void TransactionMaster::tick(double /*time*/) { receive(); }

} // namespace kiv::zark
