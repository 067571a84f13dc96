#pragma once

#include "kiv/tessor/model/PatternClass.h"
#include "kiv/tessor/model/Range.h"
#include "kiv/tessor/model/TemporalEvent.h"
#include "kiv/vorl/collab/TxSessionGuard.h"
#include "kiv/vorl/object/Bool.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/ObjectRef.h"

#include <cstdint>

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// A pattern class played on a track, looped over its core.
class PatternInstance : public TemporalEvent {
public:
  explicit PatternInstance(kiv::vorl::DocumentBase &document);
  PatternInstance(const PatternInstance &) = delete;
  PatternInstance &operator=(const PatternInstance &) = delete;
  // The creation hook: class reference, position, duration, class offset, core
  // duration, loop phase, quiet flag.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  // Neither the duration nor the core gets shorter, in beats.
  static constexpr double _minimum_duration = 1.0 / 64.0;
  static constexpr double _minimum_core_duration = 1.0 / 64.0;

  // Readers, in beats. The instance plays class time
  // O + ((t - l) mod K) at instance time t in [0, D).
  double get_duration() const { return _duration; }
  double get_class_offset() const { return _class_offset; }
  double get_core_duration() const { return _core_duration; }
  double get_loop_phase_unbounded() const { return _loop_phase; }
  // The phase reduced to [0, K); 0 without a class or without a core above
  // 0.
  double get_loop_phase() const;
  bool is_looped() const { return get_core_duration() < get_duration(); }
  bool is_quiet() const { return _quiet_flag; }
  double get_end() const { return get_position() + get_duration(); }
  double get_old_end() const { return _position.get_old_value() + _duration.get_old_value(); }
  // Logs "PatternInstance::get_pattern_class () : no pattern class"
  // (PANIC) and throws std::bad_cast when the class is missing.
  PatternClass &get_pattern_class() const;
  std::int64_t get_pattern_class_ref() const { return _class_ref.get(); }
  kiv::vorl::ObjectRef<PatternClass> &use_class_ref() { return _class_ref; }
  const kiv::vorl::ObjectRef<PatternClass> &use_class_ref() const { return _class_ref; }
  // The owning track's number; -1 outside a track.
  std::int64_t get_track_nbr() const;

  // Change tests of the change being observed.
  bool duration_changed() const { return _duration.did_value_change(); }
  bool class_offset_changed() const { return _class_offset.did_value_change(); }
  bool core_duration_changed() const { return _core_duration.did_value_change(); }
  bool quiet_flag_changed() const { return _quiet_flag.did_value_change(); }
  bool loop_phase_changed() const { return _loop_phase.did_value_change() || core_duration_changed(); }
  bool end_changed() const { return position_changed() || duration_changed(); }
  bool class_ref_changed() const { return _class_ref.did_ref_change(); }
  bool pattern_class_ref_changed() const { return class_ref_changed(); }
  // The class's name changed; false without a class.
  bool name_changed() const;

  // Inside an open transaction, unchecked.
  void ext_set_duration(double duration) { _duration = duration; }
  void ext_set_class_offset(double class_offset) { _class_offset = class_offset; }
  void ext_set_core_duration(double core_duration) { _core_duration = core_duration; }
  void ext_set_loop_phase(double loop_phase) { _loop_phase = loop_phase; }
  void ext_set_quiet(bool quiet_flag) { _quiet_flag = quiet_flag; }

  // No other instance on the tracks of its plug-in (removed ones aside)
  // plays its class.
  bool is_singular() const;
  // Inside an open transaction: the instance plays a copy of its class
  // made by the class's plug-in.
  void ext_singularize();
  // One undo step "Singularize Pattern Instance"; nothing when no session
  // can start.
  void tx_singularize();

  // Limits of the selection's drags: each narrows range, the allowed
  // change of one drag. Those that need the class, and every one that
  // reads a core that is not above 0 (a peer's), give the empty range.
  void intersect_duration_delta_range(Range<double> &range) const;
  void intersect_core_duration_delta_range(Range<double> &range) const;
  void intersect_loop_phase_delta_range(Range<double> &range) const;
  void intersect_class_offset_delta_range(Range<double> &range) const;
  void intersect_track_nbr_delta_range(Range<std::int64_t> &range) const;
  void intersect_resize_left(Range<double> &range) const;
  void intersect_resize_right(Range<double> &range) const;
  void intersect_resize_inner_left(Range<double> &range) const;
  void intersect_resize_inner_right(Range<double> &range) const;
  void intersect_loop_left(Range<double> &range) const;
  void intersect_loop_right(Range<double> &range) const;

  // The range that forbids an edit.
  static Range<double> empty_range() {
    return Range<double>(static_cast<double>(2e34f), static_cast<double>(-1e34f));
  }

  kiv::vorl::ObjectRef<PatternClass> _class_ref;
  kiv::vorl::Float64 _duration;
  kiv::vorl::Float64 _class_offset;
  kiv::vorl::Float64 _core_duration;
  kiv::vorl::Float64 _loop_phase;
  kiv::vorl::Bool _quiet_flag;

protected:
  // Points the instance at pattern_class (its kind's ext_set_class).
  void ext_point_at(PatternClass &pattern_class);

private:
  // The class, when it resolves and the core is above 0 (and finite).
  const PatternClass *get_playable_class_ptr() const;

  kiv::vorl::TxSessionGuard _tx_session_guard;
};

} // namespace kiv::tessor::model
