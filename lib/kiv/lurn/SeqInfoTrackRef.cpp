#include "kiv/lurn/SeqInfoTrackRef.h"

#include "kiv/lurn/IdGen.h"
#include "kiv/odbg/Log.h"

#include <cstdint>

namespace kiv::lurn {

void SeqInfoTrackRef::set_info(std::int32_t pat_id, std::int32_t ref_id, double offset, double beg, double end,
                               double beg_user, double end_user, double bar_ref, int timesig_den) {
  _pat_id = pat_id;
  _ref_id = ref_id;
  _offset_beat = offset;
  _beg_ts_beat = beg;
  _end_ts_beat = end;
  _beg_user_ts_beat = beg_user;
  _end_user_ts_beat = end_user;
  _bar_ref_ts_beat = bar_ref;
  _timesig_den = timesig_den;
  _sipu_sptr.destroy();
  _pat_org_ts_beat = beg_user - offset;
}

bool SeqInfoTrackRef::check_valid() const {
  const bool ok = IdGen::is_valid(_pat_id) && IdGen::is_valid(_ref_id) && _offset_beat >= 0 &&
                  TimeConv::is_timestamp_valid(_offset_beat) && TimeConv::is_timestamp_valid(_beg_ts_beat) &&
                  TimeConv::is_timestamp_valid(_end_ts_beat) && TimeConv::is_timestamp_valid(_beg_user_ts_beat) &&
                  TimeConv::is_timestamp_valid(_end_user_ts_beat) &&
                  TimeConv::is_timestamp_valid(_bar_ref_ts_beat) && TimeConv::is_timestamp_valid(_pat_org_ts_beat) &&
                  _end_ts_beat > _beg_ts_beat && _end_user_ts_beat > _beg_user_ts_beat && _timesig_den > 0;
  if (!ok) {
    KIV_LOG_CACHE(kiv::odbg::Debugger::Level_PANIC, "check_valid(): Error (this = 0x%1X%)",
                  reinterpret_cast<std::uintptr_t>(this));
  }
  return ok;
}

bool SeqInfoTrackRef::is_same_info(const SeqInfoTrackRef &other) const {
  return _offset_beat == other._offset_beat && _beg_ts_beat == other._beg_ts_beat &&
         _end_ts_beat == other._end_ts_beat && _beg_user_ts_beat == other._beg_user_ts_beat &&
         _end_user_ts_beat == other._end_user_ts_beat && _bar_ref_ts_beat == other._bar_ref_ts_beat &&
         _pat_org_ts_beat == other._pat_org_ts_beat && _timesig_den == other._timesig_den &&
         _pat_id == other._pat_id && _ref_id == other._ref_id;
}

} // namespace kiv::lurn
