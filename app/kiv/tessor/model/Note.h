#pragma once

#include "kiv/tessor/model/TemporalEvent.h"
#include "kiv/vorl/object/Float64.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// An event with a length in beats.
class Note : public TemporalEvent {
public:
  explicit Note(kiv::vorl::DocumentBase &document);
  Note(const Note &) = delete;
  Note &operator=(const Note &) = delete;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  class RawData : public TemporalEvent::RawData {
  public:
    RawData() = default;
    explicit RawData(const Note &note);

    void write(kiv::util::BinaryStreamOutputBase &stream) const;
    // Always 0: a field the stream cannot supply keeps its value.
    int read(kiv::util::BinaryStreamInput &stream);

    double _duration = 0.0;
  };
  // Inside an open transaction: position, then duration.
  void ext_set(const RawData &raw_data);

  double get_duration() const { return _duration; }
  bool duration_changed() const { return _duration.did_value_change(); }
  void ext_set_duration(double duration) { _duration = duration; }
  double get_end() const { return get_position() + get_duration(); }

  // The delta is added to the duration: never shorter than MIN_DURATION.
  void intersect_duration_delta_range(Range<double> &range) const;
  // The delta moves the start: added to the position, taken from the
  // duration.
  void intersect_left_duration_delta_range(Range<double> &range) const;

  // The shortest note, in beats.
  static constexpr double MIN_DURATION = 1.0 / 64.0;
  // The upper cap of a note's delta ranges, the exact double.
  static constexpr double DELTA_MAX = 2e34;

  kiv::vorl::Float64 _duration;

protected:
  void do_intersect_position_delta_range(Range<double> &range) const override;
};

} // namespace kiv::tessor::model
