#include "kiv/lurn/ParamState.h"

#include <memory>

namespace kiv::lurn {

void ParamState::init(const EmitIdSet &id_mask, const PrioMap &prio_map, ParamFilter::MsgPool *pool_ptr,
                      ParamStateClientCbInterface *callback_ptr, const kiv::gesk::DescParamList &desc,
                      bool mutex_flag, ParamEmitId no_echo_id) {
  _id_mask_ptr = &id_mask;
  _prio_map_ptr = &prio_map;
  _msg_pool_ptr = pool_ptr;
  _callback_ptr = callback_ptr;
  _no_echo_id = no_echo_id;
  _filter.set_mask(id_mask);
  // A state without a client still drains its queue into a sink that
  // ignores everything.
  static class NullObs : public ParamHubObsInterface {
  protected:
    void do_begin_scan() override {}
    bool do_end_scan() override { return false; }
    void do_handle_hub_msg(const ParamHub2Msg &) override {}
  } null_obs;
  ParamHubObsInterface &obs = (callback_ptr != nullptr) ? *callback_ptr : static_cast<ParamHubObsInterface &>(null_obs);
  _aggreg.init(mutex_flag ? &_mutex : nullptr, desc, obs, pool_ptr, prio_map, no_echo_id, *this);
  _filter.set_resend_queue(&_aggreg.use_incoming_queue(), pool_ptr);
}

bool ParamState::do_end_scan() {
  const bool flag = _filter.end_scan();
  if (flag && _callback_ptr != nullptr) {
    _callback_ptr->notify_param_change();
  }
  return flag;
}

void ParamState::do_notify_update_needed() {
  if (_callback_ptr != nullptr) {
    _callback_ptr->notify_param_change();
  }
}

void ParamStateFactory::init(const ParamState::EmitIdSet &id_mask, const ParamState::PrioMap &prio_map,
                             ParamFilter::MsgPool *pool_ptr, ParamStateClientCbFactoryInterface *cb_factory_ptr,
                             ParamEmitId no_echo_id) {
  if (&id_mask != &_id_mask) {
    _id_mask = id_mask;
  }
  if (&prio_map != &_prio_map) {
    _prio_map = prio_map;
  }
  _msg_pool_ptr = pool_ptr;
  _cb_factory_ptr = cb_factory_ptr;
  _no_echo_id = no_echo_id;
}

ParamHubObsInterface *ParamStateFactory::do_create(const kiv::gesk::DescParamList &desc) {
  try {
    auto state_aptr = std::make_unique<ParamState>();
    std::unique_ptr<ParamStateClientCbInterface> client_aptr;
    if (_cb_factory_ptr != nullptr) {
      client_aptr.reset(_cb_factory_ptr->create_param_cb(*state_aptr));
    }
    state_aptr->init(_id_mask, _prio_map, _msg_pool_ptr, client_aptr.get(), desc, _mutex_flag, _no_echo_id);
    client_aptr.release();
    return state_aptr.release();
  } catch (...) {
    return nullptr;
  }
}

} // namespace kiv::lurn
