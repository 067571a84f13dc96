#pragma once

// A pattern reference as the sequencer plays it: user bounds (the box on the
// song timeline), swing-applied activity bounds, the bar grid seen from its
// position (key of its swing replica) and the replica it plays. Copies share
// the replica.

#include "kiv/lurn/SeqInfoPatUnique.h"
#include "kiv/lurn/TimeConv.h"
#include "kiv/mem/SharedPtr.h"

#include <cstdint>

namespace kiv::lurn {

class SeqInfoTrackRef {
public:
  using PatUniqueSPtr = kiv::mem::SharedPtr<SeqInfoPatUnique>;

  SeqInfoTrackRef() = default;
  virtual ~SeqInfoTrackRef() = default;
  SeqInfoTrackRef(const SeqInfoTrackRef &) = default;
  SeqInfoTrackRef &operator=(const SeqInfoTrackRef &) = default;

  // Drops the replica.
  void set_info(std::int32_t pat_id, std::int32_t ref_id, double offset, double beg, double end, double beg_user,
                double end_user, double bar_ref, int timesig_den);

  double get_offset() const { return _offset_beat; }
  double get_beg_timestamp_beat() const { return _beg_ts_beat; }
  double get_end_timestamp_beat() const { return _end_ts_beat; }
  double get_beg_user_timestamp_beat() const { return _beg_user_ts_beat; }
  double get_end_user_timestamp_beat() const { return _end_user_ts_beat; }
  double get_bar_ref_beat() const { return _bar_ref_ts_beat; }
  double get_pat_org() const { return _pat_org_ts_beat; }
  int get_timesig_den() const { return _timesig_den; }
  std::int32_t get_pat_id() const { return _pat_id; }
  std::int32_t get_ref_id() const { return _ref_id; }
  double get_origin_timestamp_beat() const { return _beg_user_ts_beat - _offset_beat; }
  const PatUniqueSPtr &use_swinged_replica() const { return _sipu_sptr; }
  void set_swinged_replica(const PatUniqueSPtr &replica_sptr) {
    if (replica_sptr != _sipu_sptr) {
      _sipu_sptr = replica_sptr;
    }
  }

  // Audio thread: a record that cannot play logs one PANIC entry (cached
  // write) and changes nothing.
  bool check_valid() const;

  // Every field but the replica.
  bool is_same_info(const SeqInfoTrackRef &other) const;

private:
  double _offset_beat = TimeConv::TS_INVALID;
  double _beg_ts_beat = TimeConv::TS_INVALID;
  double _end_ts_beat = TimeConv::TS_INVALID;
  double _beg_user_ts_beat = TimeConv::TS_INVALID;
  double _end_user_ts_beat = TimeConv::TS_INVALID;
  double _bar_ref_ts_beat = TimeConv::TS_INVALID;
  double _pat_org_ts_beat = TimeConv::TS_INVALID;
  int _timesig_den = 0;
  std::int32_t _pat_id = -1;
  std::int32_t _ref_id = -1;
  PatUniqueSPtr _sipu_sptr;
};

} // namespace kiv::lurn
