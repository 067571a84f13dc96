#pragma once

#include "kiv/tessor/model/PatternInstance.h"
#include "kiv/vorl/object/Float64.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

class PatternClassTape;
class Sample;

// An instance of an audio pattern class, with fades and a linear gain.
class PatternInstanceTape : public PatternInstance {
public:
  explicit PatternInstanceTape(kiv::vorl::DocumentBase &document);
  PatternInstanceTape(const PatternInstanceTape &) = delete;
  PatternInstanceTape &operator=(const PatternInstanceTape &) = delete;
  // The creation hook: unit gain.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  // Logged and thrown as PatternInstance's; std::bad_cast as well when the
  // class is of another kind.
  PatternClassTape &get_pattern_class() const;
  // Inside an open transaction.
  void ext_set_class(PatternClassTape &pattern_class);
  // The sample its class plays (PatternClassTape::get_sample). Looked up
  // each time: the class's note can switch samples and a sample can go.
  Sample &get_sample() const;

  double get_fade_in() const { return _fade_in_duration; }
  double get_fade_out() const { return _fade_out_duration; }
  double get_volume() const { return _volume_lin; }
  // Inside an open transaction, unchecked.
  void ext_set_fade_in(double duration) { _fade_in_duration = duration; }
  void ext_set_fade_out(double duration) { _fade_out_duration = duration; }
  void ext_set_volume(double volume) { _volume_lin = volume; }
  bool fade_in_changed() const { return _fade_in_duration.did_value_change(); }
  bool fade_out_changed() const { return _fade_out_duration.did_value_change(); }
  bool volume_changed() const { return _volume_lin.did_value_change(); }
  // Anything that alters the drawn gain envelope.
  bool fades_changed() const { return fade_in_changed() || fade_out_changed() || volume_changed() || duration_changed(); }

  // A fade never gets longer than the instance, nor the gain above 16.
  void intersect_fade_in_delta_range(Range<double> &range) const;
  void intersect_fade_out_delta_range(Range<double> &range) const;
  void intersect_volume_delta_range(Range<double> &range) const;
  bool operator<(const PatternInstanceTape &other) const { return get_ref() < other.get_ref(); }

  static constexpr double MAX_VOLUME = 16.0;

  kiv::vorl::Float64 _fade_in_duration;
  kiv::vorl::Float64 _fade_out_duration;
  kiv::vorl::Float64 _volume_lin;
};

} // namespace kiv::tessor::model
