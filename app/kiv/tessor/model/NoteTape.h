#pragma once

#include "kiv/tessor/model/Note.h"
#include "kiv/tessor/model/Range.h"
#include "kiv/tessor/model/Sample.h"
#include "kiv/vorl/object/Bool.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/ObjectRef.h"

#include <cstdint>

namespace kiv::util {
class BinaryStreamInput;
class BinaryStreamOutputBase;
} // namespace kiv::util

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// A region of an audio pattern that plays a sample, stretched or
// original.
class NoteTape : public Note {
public:
  explicit NoteTape(kiv::vorl::DocumentBase &document);
  NoteTape(const NoteTape &) = delete;
  NoteTape &operator=(const NoteTape &) = delete;
  // The creation hook: the stretched sample's reference, then the original's.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  // The samples travel as references: a record applies only in the
  // document it was taken from.
  class RawData : public Note::RawData {
  public:
    RawData() = default;
    // Throws std::bad_cast (logged) when a sample reference is dangling.
    explicit RawData(const NoteTape &note);

    // 49 bytes: position, duration, stretched sample, sample position,
    // lane, original sample, stretch flag.
    static constexpr std::uint32_t SIZE = 49;
    void write(kiv::util::BinaryStreamOutputBase &stream) const;
    // Always 0; a short stream keeps the fields it cannot supply.
    int read(kiv::util::BinaryStreamInput &stream);

    std::int64_t _sample_ref = 0;
    double _sample_pos = 0.0;
    std::int64_t _track_index = 0;
    std::int64_t _origin_sample_ref = 0;
    bool _stretch_flag = false;
  };
  // Inside an open transaction: everything but the two samples, which are
  // set at creation.
  void ext_set(const RawData &raw_data);

  double get_sample_pos() const { return _sample_pos; }
  std::int64_t get_track_index() const { return _track_index; }
  bool is_stretch_enabled() const { return _stretch_flag; }
  bool sample_pos_changed() const { return _sample_pos.did_value_change(); }
  bool track_index_changed() const { return _track_index.did_value_change(); }
  bool enable_stretch_changed() const { return _stretch_flag.did_value_change(); }
  // get_sample may now answer another sample.
  bool sample_changed() const;

  // Inside an open transaction, unchecked.
  void ext_set_sample_pos(double sample_pos) { _sample_pos = sample_pos; }
  void ext_set_track_index(std::int64_t track_index) { _track_index = track_index; }
  void ext_enable_stretch(bool enable_flag) { _stretch_flag = enable_flag; }
  void ext_set_stretched_sample(Sample &sample) { _sample_ref = &sample; }

  // The sample that plays: the stretched one while stretching is enabled,
  // else the original. Each getter logs "NoteTape::<getter> () : bad cast"
  // and throws std::bad_cast when its reference names no sample.
  Sample &get_sample() const;
  Sample &get_stretched_sample() const;
  Sample &get_original_sample() const;

  // Playback never starts before the sample's start.
  void intersect_sample_pos_delta_range(Range<double> &range) const;
  // The lane stays within 0 and the class's lane count.
  void intersect_track_index_delta_range(Range<std::int64_t> &range) const;

  kiv::vorl::ObjectRef<Sample> _sample_ref;
  kiv::vorl::Float64 _sample_pos;
  kiv::vorl::Int64 _track_index;
  kiv::vorl::ObjectRef<Sample> _original_sample_ref;
  kiv::vorl::Bool _stretch_flag;
};

} // namespace kiv::tessor::model
