#pragma once

#include "kiv/conc/CellPool.h"
#include "kiv/conc/LockFreeQueue.h"
#include "kiv/lurn/ParamHubObsInterface.h"

#include <cstdint>
#include <set>

namespace kiv::lurn {

// First stage of a parameter state, on the hub's thread: lets through the
// messages of unmasked emitters, copying each into a pool cell, and queues
// a scan's messages in order, all at once at its end, without locks. Cells
// are taken from the pool a run at a time; unused ones go back at the end of
// the scan, so between scans the filter holds none.
class ParamFilter final : public ParamHubObsInterface {
public:
  using EmitIdSet = std::set<int>;
  using MsgPool = kiv::conc::CellPool<ParamHub2Msg>;
  using MsgQueue = kiv::conc::LockFreeQueue<ParamHub2Msg>;

  // Cells taken from the pool at most at once.
  static constexpr int MAX_TAKE_RUN = 64;

  ParamFilter() = default;
  ParamFilter(const ParamFilter &) = delete;
  ParamFilter &operator=(const ParamFilter &) = delete;
  ~ParamFilter() override;

  void set_mask(const EmitIdSet &id_mask);
  void set_resend_queue(MsgQueue *queue_ptr, MsgPool *pool_ptr);
  bool is_transmissible(int emit_id) const {
    // Emitters 0 to 63 are looked up in a word, the others in the set.
    if (emit_id >= 0 && emit_id < 64) {
      return ((_id_mask_bits >> emit_id) & 1u) == 0;
    }
    return _id_mask.find(emit_id) == _id_mask.end();
  }

protected:
  void do_begin_scan() override;
  bool do_end_scan() override;
  // Inline: runs once per hub message.
  void do_handle_hub_msg(const ParamHub2Msg &msg) override {
    if (is_transmissible(msg._emit_id)) {
      _msg_flag = true;
      send_message(msg);
    }
  }

private:
  using CellType = MsgPool::CellType;

  void send_message(const ParamHub2Msg &msg);
  bool take_run();
  void flush();
  void return_spare_cells();

  EmitIdSet _id_mask;
  // Bit n set: emitter n (0 to 63) is masked.
  std::uint64_t _id_mask_bits = 0;
  // Filled cells of the current scan, in order, linked through _next_ptr.
  // While spare cells remain, the last filled one already links to the
  // first spare: a message then only fills a cell and steps on.
  CellType *_filled_first_ptr = nullptr;
  CellType *_filled_last_ptr = nullptr;
  // Cells taken but not filled yet, linked through _next_ptr (the last link
  // null).
  CellType *_spare_first_ptr = nullptr;
  CellType *_spare_last_ptr = nullptr;
  int _nbr_spare = 0;
  // Size of the next run taken from the pool: it grows within a scan, so a
  // scan of one message takes one cell.
  int _take_run = 1;
  MsgQueue *_cb_queue_ptr = nullptr;
  MsgPool *_pool_ptr = nullptr;
  bool _msg_flag = false;
};

inline void ParamFilter::send_message(const ParamHub2Msg &msg) {
  // No growth: the hub may run on the audio thread. The pool is sized up
  // front; without a free cell the message is dropped.
  if (_nbr_spare == 0 && !take_run()) {
    return;
  }
  CellType *const cell_ptr = _spare_first_ptr;
  cell_ptr->_val = msg;
  if (_filled_first_ptr == nullptr) {
    _filled_first_ptr = cell_ptr;
  }
  _filled_last_ptr = cell_ptr;
  --_nbr_spare;
  if (_nbr_spare == 0) {
    _spare_first_ptr = nullptr;
    _spare_last_ptr = nullptr;
    return;
  }
  CellType *const next_ptr = cell_ptr->_next_ptr.read_ptr();
  if (next_ptr == cell_ptr + 1) {
    // The next cell follows in memory: its address does not wait for the
    // link (hidden from the compiler, which would otherwise use the link).
    CellType *step_ptr = cell_ptr;
    asm("" : "+r"(step_ptr));
    _spare_first_ptr = step_ptr + 1;
  } else {
    _spare_first_ptr = next_ptr;
  }
}

} // namespace kiv::lurn
