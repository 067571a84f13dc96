#include "kiv/lurn/ParamFilter.h"

#include <algorithm>

namespace kiv::lurn {

void ParamFilter::set_mask(const EmitIdSet &id_mask) {
  if (&id_mask != &_id_mask) {
    _id_mask = id_mask;
  }
  _id_mask_bits = 0;
  for (const int emit_id : _id_mask) {
    if (emit_id >= 0 && emit_id < 64) {
      _id_mask_bits |= std::uint64_t(1) << emit_id;
    }
  }
}

ParamFilter::~ParamFilter() {
  sync_cursor();
  // Messages of an unfinished scan never reach the queue.
  if (_filled_first_ptr != nullptr) {
    int nbr = 1;
    for (CellType *cell_ptr = _filled_first_ptr; cell_ptr != _filled_last_ptr;
         cell_ptr = cell_ptr->_next_ptr.read_ptr()) {
      ++nbr;
    }
    _pool_ptr->return_cells(*_filled_first_ptr, *_filled_last_ptr, nbr);
  }
  return_spare_cells();
}

void ParamFilter::set_resend_queue(MsgQueue *queue_ptr, MsgPool *pool_ptr) {
  flush();
  return_spare_cells();
  _cb_queue_ptr = queue_ptr;
  _pool_ptr = pool_ptr;
}

void ParamFilter::do_begin_scan() {
  // Messages handled outside a scan are queued now rather than held.
  flush();
  _msg_flag = false;
  _take_run = 1;
}

bool ParamFilter::do_end_scan() {
  flush();
  return_spare_cells();
  _take_run = 1;
  const bool flag = _msg_flag;
  _msg_flag = false;
  return flag;
}

void ParamFilter::flush() {
  sync_cursor();
  if (_filled_first_ptr == nullptr) {
    return;
  }
  if (_filled_last_ptr->_next_ptr.read_ptr() != nullptr) {
    _filled_last_ptr->_next_ptr = nullptr;
  }
  _cb_queue_ptr->enqueue_chain(*_filled_first_ptr, *_filled_last_ptr);
  _filled_first_ptr = nullptr;
  _filled_last_ptr = nullptr;
}

void ParamFilter::return_spare_cells() {
  sync_cursor();
  if (_spare_first_ptr == nullptr) {
    return;
  }
  _pool_ptr->return_cells(*_spare_first_ptr, *_spare_last_ptr, _nbr_spare);
  _spare_first_ptr = nullptr;
  _spare_last_ptr = nullptr;
  _spare_end_ptr = nullptr;
  _sync_ptr = nullptr;
  _nbr_spare = 0;
}

void ParamFilter::sync_cursor() {
  if (!_contig_flag || _spare_first_ptr == _sync_ptr) {
    return;
  }
  // Cells from _sync_ptr to the one before _spare_first_ptr were filled; the
  // links between them already lead from each to the next.
  if (_filled_first_ptr == nullptr) {
    _filled_first_ptr = _sync_ptr;
  }
  _filled_last_ptr = _spare_first_ptr - 1;
  _nbr_spare -= static_cast<int>(_spare_first_ptr - _sync_ptr);
  _sync_ptr = _spare_first_ptr;
  if (_nbr_spare == 0) {
    _spare_first_ptr = nullptr;
    _spare_last_ptr = nullptr;
    _spare_end_ptr = nullptr;
    _sync_ptr = nullptr;
  }
}

void ParamFilter::send_message_slow(const ParamHub2Msg &msg) {
  sync_cursor();
  // No growth: the hub may run on the audio thread. The pool is sized up
  // front; without a free cell the message is dropped.
  if (_nbr_spare == 0 && !take_run()) {
    return;
  }
  CellType *const cell_ptr = _spare_first_ptr;
  cell_ptr->_val = msg;
  if (_contig_flag) {
    _spare_first_ptr = cell_ptr + 1;
    return;
  }
  if (_filled_first_ptr == nullptr) {
    _filled_first_ptr = cell_ptr;
  }
  _filled_last_ptr = cell_ptr;
  --_nbr_spare;
  if (_nbr_spare == 0) {
    _spare_first_ptr = nullptr;
    _spare_last_ptr = nullptr;
  } else {
    _spare_first_ptr = cell_ptr->_next_ptr.read_ptr();
  }
  _spare_end_ptr = _spare_first_ptr;
}

bool ParamFilter::take_run() {
  if (_pool_ptr == nullptr || _cb_queue_ptr == nullptr) {
    return false;
  }
  _spare_first_ptr = _pool_ptr->take_cells(_take_run, _nbr_spare, _spare_last_ptr, _contig_flag);
  if (_spare_first_ptr == nullptr) {
    _spare_end_ptr = nullptr;
    _sync_ptr = nullptr;
    return false;
  }
  _spare_end_ptr = _contig_flag ? _spare_first_ptr + _nbr_spare : _spare_first_ptr;
  _sync_ptr = _spare_first_ptr;
  _take_run = std::min(_take_run * 2, MAX_TAKE_RUN);
  // Linked once per run (an atomic operation), not once per message.
  if (_filled_last_ptr != nullptr) {
    _filled_last_ptr->_next_ptr = _spare_first_ptr;
  }
  return true;
}

} // namespace kiv::lurn
