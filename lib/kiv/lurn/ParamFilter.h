#pragma once

#include "kiv/conc/CellPool.h"
#include "kiv/conc/LockFreeQueue.h"
#include "kiv/lurn/ParamHubObsInterface.h"

#include <set>

namespace kiv::lurn {

// First stage of a parameter state, on the hub's thread: lets through the
// messages of unmasked emitters, copying each into a pool cell and queueing
// it without locks.
class ParamFilter : public ParamHubObsInterface {
public:
  using EmitIdSet = std::set<int>;
  using MsgPool = kiv::conc::CellPool<ParamHub2Msg>;
  using MsgQueue = kiv::conc::LockFreeQueue<ParamHub2Msg>;

  void set_mask(const EmitIdSet &id_mask);
  void set_resend_queue(MsgQueue *queue_ptr, MsgPool *pool_ptr);
  bool is_transmissible(int emit_id) const { return _id_mask.find(emit_id) == _id_mask.end(); }

protected:
  void do_begin_scan() override { _msg_flag = false; }
  bool do_end_scan() override;
  void do_handle_hub_msg(const ParamHub2Msg &msg) override;

private:
  void send_message(const ParamHub2Msg &msg);

  EmitIdSet _id_mask;
  MsgQueue *_cb_queue_ptr = nullptr;
  MsgPool *_pool_ptr = nullptr;
  bool _msg_flag = false;
};

} // namespace kiv::lurn
