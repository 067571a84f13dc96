#pragma once

#include "kiv/lurn/ParamAggregator.h"
#include "kiv/lurn/ParamFilter.h"
#include "kiv/lurn/ParamStateInterface.h"
#include "kiv/sys/Mutex.h"

#include <map>
#include <set>

namespace kiv::lurn {

// A parameter state for one client: filters and queues the hub's messages
// on the hub's thread, aggregates them on the client's thread
// (process_param_queue) and tells the client. Owns neither its client, its
// mask, its map nor its pool.
class ParamState : public ParamStateInterface, public ParamAggregatorCbInterface {
public:
  using EmitIdSet = ParamFilter::EmitIdSet;
  using PrioMap = ParamAggregator::PrioMap;

  ParamState() = default;
  ParamState(const ParamState &) = delete;
  ParamState &operator=(const ParamState &) = delete;

  void init(const EmitIdSet &id_mask, const PrioMap &prio_map, ParamFilter::MsgPool *pool_ptr,
            ParamStateClientCbInterface *callback_ptr, const kiv::gesk::DescParamList &desc, bool mutex_flag,
            ParamEmitId no_echo_id);
  ParamAggrScope &use_scope(int scope) { return _aggreg.use_scope(scope); }
  const ParamAggrScope &use_scope(int scope) const { return _aggreg.use_scope(scope); }
  void set_nbr_elt(int scope, int nbr_elt) { _aggreg.set_nbr_elt(scope, nbr_elt); }
  void copy_elt_set(const ParamState &other) { _aggreg.copy_elt_set(other._aggreg); }

protected:
  void do_begin_scan() override { _filter.begin_scan(); }
  bool do_end_scan() override;
  void do_handle_hub_msg(const ParamHub2Msg &msg) override { _filter.handle_hub_msg(msg); }
  void do_process_param_queue() override { _aggreg.update(); }
  void do_notify_update_needed() override;

private:
  ParamFilter _filter;
  ParamAggregator _aggreg;
  const EmitIdSet *_id_mask_ptr = nullptr;
  const PrioMap *_prio_map_ptr = nullptr;
  ParamFilter::MsgPool *_msg_pool_ptr = nullptr;
  ParamStateClientCbInterface *_callback_ptr = nullptr;
  kiv::sys::Mutex _mutex;
  ParamEmitId _no_echo_id = ParamEmitId_UNDEFINED;
};

// Makes a parameter state and its client for each plug-in.
class ParamStateFactory : public ParamRawFactoryInterface {
public:
  void init(const ParamState::EmitIdSet &id_mask, const ParamState::PrioMap &prio_map,
            ParamFilter::MsgPool *pool_ptr, ParamStateClientCbFactoryInterface *cb_factory_ptr,
            ParamEmitId no_echo_id);
  void disable_mutex() { _mutex_flag = false; }

protected:
  // A new ParamState (the caller owns it and its client), or null.
  ParamHubObsInterface *do_create(const kiv::gesk::DescParamList &desc) override;

private:
  ParamState::EmitIdSet _id_mask;
  ParamState::PrioMap _prio_map;
  ParamFilter::MsgPool *_msg_pool_ptr = nullptr;
  ParamStateClientCbFactoryInterface *_cb_factory_ptr = nullptr;
  ParamEmitId _no_echo_id = ParamEmitId_UNDEFINED;
  bool _mutex_flag = true;
};

} // namespace kiv::lurn
