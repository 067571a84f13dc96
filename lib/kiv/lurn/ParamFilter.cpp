#include "kiv/lurn/ParamFilter.h"

namespace kiv::lurn {

void ParamFilter::set_mask(const EmitIdSet &id_mask) {
  if (&id_mask != &_id_mask) {
    _id_mask = id_mask;
  }
}

void ParamFilter::set_resend_queue(MsgQueue *queue_ptr, MsgPool *pool_ptr) {
  _cb_queue_ptr = queue_ptr;
  _pool_ptr = pool_ptr;
}

bool ParamFilter::do_end_scan() {
  const bool flag = _msg_flag;
  _msg_flag = false;
  return flag;
}

void ParamFilter::do_handle_hub_msg(const ParamHub2Msg &msg) {
  if (is_transmissible(msg._emit_id)) {
    _msg_flag = true;
    send_message(msg);
  }
}

void ParamFilter::send_message(const ParamHub2Msg &msg) {
  if (_pool_ptr == nullptr || _cb_queue_ptr == nullptr) {
    return;
  }
  // No growth: the hub may run on the audio thread. The pool is sized up
  // front; without a free cell the message is dropped.
  MsgPool::CellType *cell_ptr = _pool_ptr->take_cell(false);
  if (cell_ptr == nullptr) {
    return;
  }
  cell_ptr->_val = msg;
  _cb_queue_ptr->enqueue(*cell_ptr);
}

} // namespace kiv::lurn
