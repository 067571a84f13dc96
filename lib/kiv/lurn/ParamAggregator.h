#pragma once

#include "kiv/lurn/ParamAggrScope.h"
#include "kiv/lurn/ParamFilter.h"
#include "kiv/mem/Array.h"
#include "kiv/smev/ParamScope.h"
#include "kiv/sys/Mutex.h"

namespace kiv::gesk {
class DescParamList;
}

namespace kiv::lurn {

// Second stage of a parameter state, on the client's thread: drains the
// incoming queue into the per-scope arbitration, which tells the client.
class ParamAggregator {
public:
  using ScopeList = kiv::mem::Array<ParamAggrScope, kiv::smev::ParamScope_NBR_ELT>;
  using PrioMap = ParamAggrScope::PrioMap;

  // Queues this long at destruction are reported.
  static constexpr long QUEUE_REPORT_THRESHOLD = 10000;
  // Cells dequeued in runs of at most this many.
  static constexpr int RUN_LEN = 64;
  // Handled cells go back to the pool in chains of up to this many, so that
  // the pool's free stack keeps long stretches in address order (a walk over
  // them reads memory as a stream); chains of RUN_LEN go back at once while
  // the pool holds fewer than LOW_FREE_CELLS free cells. Each chain pushed
  // on the stack lands ahead of the one before, so every chain boundary
  // breaks the order for the next walk, and the breaks add up update after
  // update: long chains keep them few.
  static constexpr int MAX_RETURN_LEN = 65536;
  static constexpr unsigned int LOW_FREE_CELLS = 4096;

  ParamAggregator() = default;
  ParamAggregator(const ParamAggregator &) = delete;
  ParamAggregator &operator=(const ParamAggregator &) = delete;
  virtual ~ParamAggregator();

  void init(const kiv::sys::Mutex *mutex_ptr, const kiv::gesk::DescParamList &desc, ParamHubObsInterface &obs,
            ParamFilter::MsgPool *pool_ptr, const PrioMap &prio_map, int no_echo_id,
            ParamAggregatorCbInterface &callback);
  ParamFilter::MsgQueue &use_incoming_queue() { return _incoming_queue; }
  // scope must lie in 0 to 6.
  ParamAggrScope &use_scope(int scope) { return _scope_arr[scope]; }
  const ParamAggrScope &use_scope(int scope) const { return _scope_arr[scope]; }
  void set_nbr_elt(int scope, int nbr_elt);
  void copy_elt_set(const ParamAggregator &other);
  void update();

private:
  // Hub messages are untrusted: a scope outside 0 to 6 is dropped.
  void route_message(ParamHub2Msg &msg) {
    if (msg._scope >= 0 && msg._scope < kiv::smev::ParamScope_NBR_ELT) {
      _scope_arr[msg._scope].process_message(msg);
    }
  }

  ParamFilter::MsgQueue _incoming_queue;
  ParamFilter::MsgPool *_pool_ptr = nullptr;
  ParamHubObsInterface *_obs_ptr = nullptr;
  const kiv::sys::Mutex *_mutex_ptr = nullptr;
  ScopeList _scope_arr;
  ParamAggregatorCbInterface *_cb_ptr = nullptr;
};

} // namespace kiv::lurn
