#pragma once

#include "kiv/tessor/model/Range.h"
#include "kiv/vorl/object/FindMask.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Object.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::util {
class BinaryStreamInput;
class BinaryStreamOutputBase;
} // namespace kiv::util

namespace kiv::tessor::model {

// Base of everything placed in time; its position is in beats. Declared
// abstract: only derived classes are made.
class TemporalEvent : public kiv::vorl::Object {
public:
  explicit TemporalEvent(kiv::vorl::DocumentBase &document);
  TemporalEvent(const TemporalEvent &) = delete;
  TemporalEvent &operator=(const TemporalEvent &) = delete;
  // Ordered by position, then reference.
  bool operator<(const TemporalEvent &other) const;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  // An event's content outside the document (paste board snapshots,
  // copies); the derived events' records extend it.
  class RawData {
  public:
    RawData() = default;
    explicit RawData(double position) : _position(position) {}
    explicit RawData(const TemporalEvent &event);
    virtual ~RawData() = default;

    void write(kiv::util::BinaryStreamOutputBase &stream) const;
    // Always 0: a field the stream cannot supply keeps its value.
    int read(kiv::util::BinaryStreamInput &stream);

    double _position = 0.0;
  };
  // Inside an open transaction.
  void ext_set(const RawData &raw_data);

  double get_position() const { return _position; }
  double get_old_position() const { return _position.get_old_value(); }
  bool position_changed() const { return _position.did_value_change(); }
  void ext_set_position(double position) { _position = position; }

  // Whether the local user's sequence selection holds this event; false
  // without that user's client data.
  bool is_in_selection(kiv::vorl::FindMask mask = kiv::vorl::FindMask_NATURAL) const;

  // Narrows the range of position deltas to what keeps this event valid.
  void intersect_position_delta_range(Range<double> &range) const { do_intersect_position_delta_range(range); }

  kiv::vorl::Float64 _position;

protected:
  // No event moves before 0; the upper cap is the single-precision 2e34.
  virtual void do_intersect_position_delta_range(Range<double> &range) const;

private:
  // Asks the collection holding this event to be sorted again whenever the
  // event changes.
  void sort_holder_on_change();
};

} // namespace kiv::tessor::model
