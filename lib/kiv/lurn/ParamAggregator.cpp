#include "kiv/lurn/ParamAggregator.h"

#include "kiv/gesk/DescParamList.h"
#include "kiv/lurn/SmevConvTools.h"
#include "kiv/lurn/VarEngine.h"
#include "kiv/odbg/Log.h"
#include "kiv/sys/CritSec.h"

namespace kiv::lurn {

ParamAggregator::~ParamAggregator() {
  if (_pool_ptr == nullptr) {
    return;
  }
  long nbr_msg = 0;
  while (ParamFilter::MsgPool::CellType *cell_ptr = _incoming_queue.dequeue()) {
    _pool_ptr->return_cell(*cell_ptr);
    ++nbr_msg;
  }
  if (nbr_msg >= QUEUE_REPORT_THRESHOLD) {
    KIV_LOG_ERR("dtor: %1% messages were accumulated in the queue. That's a lot!", nbr_msg);
  }
}

void ParamAggregator::init(const kiv::sys::Mutex *mutex_ptr, const kiv::gesk::DescParamList &desc,
                           ParamHubObsInterface &obs, ParamFilter::MsgPool *pool_ptr, const PrioMap &prio_map,
                           int no_echo_id, ParamAggregatorCbInterface &callback) {
  _mutex_ptr = mutex_ptr;
  _obs_ptr = &obs;
  _pool_ptr = pool_ptr;
  _cb_ptr = &callback;
  for (int scope = 0; scope < kiv::smev::ParamScope_NBR_ELT; ++scope) {
    const int nbr_param = desc.get_nbr_param(kiv::smev::ParamScope(scope));
    ParamAggrScope &aggr_scope = _scope_arr[scope];
    aggr_scope.init(kiv::smev::ParamScope(scope), nbr_param, obs, prio_map, no_echo_id, callback);
    if (nbr_param > 0) {
      int nbr_elt = 0;
      if (scope == kiv::smev::ParamScope_GLOBAL) {
        nbr_elt = 1;
      } else if (SmevConvTools::is_param_note(scope)) {
        nbr_elt = VarEngine::use_instance().get_max_nbr_simult_notes_per_plug();
      }
      aggr_scope.set_nbr_elt(nbr_elt, _mutex_ptr);
    }
  }
}

void ParamAggregator::set_nbr_elt(int scope, int nbr_elt) { _scope_arr[scope].set_nbr_elt(nbr_elt, _mutex_ptr); }

void ParamAggregator::copy_elt_set(const ParamAggregator &other) {
  for (int scope = 0; scope < kiv::smev::ParamScope_NBR_ELT; ++scope) {
    _scope_arr[scope].set_nbr_elt(other._scope_arr[scope].get_nbr_elt(), _mutex_ptr);
  }
}

void ParamAggregator::update() {
  if (_obs_ptr == nullptr || _pool_ptr == nullptr) {
    return;
  }
  if (_mutex_ptr != nullptr) {
    _mutex_ptr->lock();
  }
  _obs_ptr->begin_scan();
  // Cells leave the queue and go back to the pool a run at a time: one
  // atomic operation for many messages. Cells of a run link to each other,
  // and so do runs dequeued one after the other, except where the queue's
  // dummy stood between them.
  using CellType = ParamFilter::MsgPool::CellType;
  CellType *ret_first_ptr = nullptr;
  CellType *ret_last_ptr = nullptr;
  int ret_len = 0;
  int run_len = 0;
  bool contig_flag = false;
  while (CellType *run_ptr = _incoming_queue.dequeue_run(RUN_LEN, run_len, contig_flag)) {
    if (ret_first_ptr == nullptr) {
      ret_first_ptr = run_ptr;
    } else if (ret_last_ptr->_next_ptr.read_ptr() != run_ptr) {
      ret_last_ptr->_next_ptr = run_ptr;
    }
    CellType *cell_ptr = run_ptr;
    if (contig_flag) {
      // The run lies in address order (the usual case): no link is read.
      CellType *const end_ptr = run_ptr + run_len;
      for (; cell_ptr != end_ptr; ++cell_ptr) {
        route_message(cell_ptr->_val);
      }
      --cell_ptr;
    } else {
      for (int pos = 0; pos < run_len; ++pos) {
        if (pos > 0) {
          CellType *const next_ptr = cell_ptr->_next_ptr.read_ptr();
          if (next_ptr == cell_ptr + 1) {
            // The next cell follows in memory: its address does not wait for
            // the link (hidden from the compiler, which would otherwise use
            // the link).
            asm("" : "+r"(cell_ptr));
            ++cell_ptr;
          } else {
            cell_ptr = next_ptr;
          }
        }
        route_message(cell_ptr->_val);
      }
    }
    ret_last_ptr = cell_ptr;
    ret_len += run_len;
    // Bounded, so that the hub's side never waits long for free cells.
    if (ret_len >= MAX_RETURN_LEN ||
        (ret_len >= RUN_LEN && _pool_ptr->get_nbr_avail_cells() < LOW_FREE_CELLS)) {
      _pool_ptr->return_cells(*ret_first_ptr, *ret_last_ptr, ret_len);
      ret_first_ptr = nullptr;
      ret_last_ptr = nullptr;
      ret_len = 0;
    }
  }
  if (ret_first_ptr != nullptr) {
    _pool_ptr->return_cells(*ret_first_ptr, *ret_last_ptr, ret_len);
  }
  _obs_ptr->end_scan();
  _scope_arr[kiv::smev::ParamScope_DATA_NOTE_IN].remove_marked_notes();
  _scope_arr[kiv::smev::ParamScope_DATA_NOTE_OUT].remove_marked_notes();
  if (_mutex_ptr != nullptr) {
    _mutex_ptr->unlock();
  }
}

} // namespace kiv::lurn
