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
  void send_message_slow(const ParamHub2Msg &msg);
  void sync_cursor();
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
  // While the spare cells follow each other in memory (_contig_flag), a
  // message only fills _spare_first_ptr and steps to the next address, up to
  // _spare_end_ptr; the counts and the filled chain's ends catch up
  // (sync_cursor) from _sync_ptr, the first cell filled since. Otherwise
  // _spare_end_ptr equals _spare_first_ptr, so that every message takes the
  // path along the links.
  CellType *_spare_end_ptr = nullptr;
  CellType *_sync_ptr = nullptr;
  bool _contig_flag = false;
  // Size of the next run taken from the pool: it grows within a scan, so a
  // scan of one message takes one cell.
  int _take_run = 1;
  MsgQueue *_cb_queue_ptr = nullptr;
  MsgPool *_pool_ptr = nullptr;
  bool _msg_flag = false;
};

inline void ParamFilter::send_message(const ParamHub2Msg &msg) {
  CellType *const cell_ptr = _spare_first_ptr;
  if (cell_ptr != _spare_end_ptr) [[likely]] {
    cell_ptr->_val = msg;
    _spare_first_ptr = cell_ptr + 1;
    return;
  }
  send_message_slow(msg);
}

} // namespace kiv::lurn
