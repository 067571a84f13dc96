#pragma once

// A pattern in the snapshot, in its own beats: activity, curves, swing
// settings and the chased events of its notes (plug-ins of nature TAPE
// only), plus one swing replica per bar grid a reference places it on.
// References hold their replica; a replica once published never changes.

#include "kiv/lurn/SeqInfoActivity.h"
#include "kiv/lurn/SeqInfoChasedEvents.h"
#include "kiv/lurn/SeqInfoMapParam.h"
#include "kiv/lurn/SeqInfoPatUnique.h"
#include "kiv/lurn/TimeConv.h"
#include "kiv/mem/SharedPtr.h"

#include <cstdint>
#include <map>
#include <set>

namespace kiv::lurn {

class DataCoreDocInterface;

class SeqInfoPattern {
public:
  // A replica's key: denominator first, then bar reference (exact).
  class PatUniqueId {
  public:
    PatUniqueId(double bar_ref_beat, int timesig_den) : _bar_ref_beat(bar_ref_beat), _timesig_den(timesig_den) {}
    bool operator<(const PatUniqueId &other) const {
      if (_timesig_den != other._timesig_den) {
        return _timesig_den < other._timesig_den;
      }
      return _bar_ref_beat < other._bar_ref_beat;
    }
    bool operator==(const PatUniqueId &other) const = default;
    double _bar_ref_beat;
    int _timesig_den;
  };
  using PatUniqueSPtr = kiv::mem::SharedPtr<SeqInfoPatUnique>;
  using PatUniqueMap = std::map<PatUniqueId, PatUniqueSPtr>;
  using PatUniqueIdSet = std::set<PatUniqueId>;
  using ChasedNoteMap = std::map<int, SeqInfoChasedEvents>;

  // The curves are read at once; the activity waits for update().
  SeqInfoPattern(std::int32_t pat_id, std::int32_t plug_id, DataCoreDocInterface &data_core);
  virtual ~SeqInfoPattern() = default;
  // Shares the replicas.
  SeqInfoPattern(const SeqInfoPattern &) = default;
  SeqInfoPattern &operator=(const SeqInfoPattern &) = delete;

  std::int32_t get_id() const { return _id; }
  std::int32_t get_plug_id() const { return _plug_id; }
  SwingResol get_swing_resol() const { return _swing_resol; }
  double get_swing_pos() const { return _swing_pos; }
  const SeqInfoActivity &use_activity() const { return _activity; }
  SeqInfoActivity &use_activity() { return _activity; }
  const ChasedNoteMap &use_chased_note_map() const { return _chased_note_map; }
  // The unswung curve; the location must have one.
  const ParamCurve &use_param_curve(const SeqInfoParamLocation &loc) const { return _param_map.use_curve(loc); }
  const SeqInfoMapParam &use_param_map() const { return _param_map; }
  const PatUniqueMap &use_pat_unique_map() const { return _pat_unique_map; }

  // Re-reads the latest version of the pattern; the replicas follow.
  void update();
  // The replica of that key; without force an existing one is kept.
  PatUniqueSPtr create_or_update_swing(double bar_ref_beat, int timesig_den, bool force_flag);
  bool is_swinged_replica_existing(double bar_ref_beat, int timesig_den) const;
  bool has_more_swinged_replicas_than(const PatUniqueIdSet &id_set) const;
  void remove_unused_swinged_replicas(const PatUniqueIdSet &id_set);
  void remove_swing(double bar_ref_beat, int timesig_den);
  void clear_swinged_replicas() { _pat_unique_map.clear(); }
  // Each replica replaced by one with the current activity, its curves kept.
  void update_swinged_replicas_only();
  void check_integrity() const;

private:
  void update_chased_events();

  DataCoreDocInterface &_data_core;
  const std::int32_t _id;
  const std::int32_t _plug_id;
  SeqInfoMapParam _param_map;
  SwingResol _swing_resol = SwingResol_BEAT;
  double _swing_pos = 0.5;
  SeqInfoActivity _activity;
  PatUniqueMap _pat_unique_map;
  ChasedNoteMap _chased_note_map;
};

} // namespace kiv::lurn
