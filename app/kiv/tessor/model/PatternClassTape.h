#pragma once

#include "kiv/tessor/model/NoteTape.h"
#include "kiv/tessor/model/PatternClass.h"
#include "kiv/vorl/object/Collection.h"
#include "kiv/vorl/object/Int64.h"

#include <list>

namespace kiv::util {
class BinaryStreamInput;
class BinaryStreamOutputBase;
} // namespace kiv::util

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

class NoteTape;
class Sample;

// An audio pattern class; the lane count is for the audio pattern editor.
class PatternClassTape : public PatternClass {
public:
  explicit PatternClassTape(kiv::vorl::DocumentBase &document);
  PatternClassTape(const PatternClassTape &) = delete;
  PatternClassTape &operator=(const PatternClassTape &) = delete;
  // The creation hook: no arguments; one lane.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  class RawData : public PatternClass::RawData {
  public:
    RawData() = default;
    // Throws std::bad_cast (logged) when a tape note's sample is dangling.
    explicit RawData(const PatternClassTape &pattern_class);

    void write(kiv::util::BinaryStreamOutputBase &stream) const;
    // Always 0; reads whole tape notes only, so a bad count allocates
    // nothing.
    int read(kiv::util::BinaryStreamInput &stream);

    std::list<NoteTape::RawData> _note_tape_list;
  };
  // What ext_set does with a tape note whose sample is not in this
  // document.
  enum class MissingSample {
    raise, // nothing changes; Sample::use logs and throws std::bad_cast
    skip,  // logged; the class is set without that note (a paste)
  };
  // Inside an open transaction: the base record, then one tape note per
  // record.
  void ext_set(const RawData &raw_data, MissingSample missing = MissingSample::raise);

  std::int64_t get_track_count() const { return _track_count; }
  // The events of the class's first tape-note group, kept once found;
  // throws std::bad_cast (logged) when the class has no such group.
  kiv::vorl::Collection<TemporalEvent> &use_note_tape_coll();
  const kiv::vorl::Collection<TemporalEvent> &use_note_tape_coll() const;
  // The single tape note; logs "PatternClassTape::get_sample () : bad
  // cast" and throws std::bad_cast unless there is exactly one.
  NoteTape &get_note_tape();
  const NoteTape &get_note_tape() const;
  // The tape note's samples (NoteTape::get_sample and its kin).
  Sample &get_sample();
  Sample &get_stretched_sample();
  const Sample &get_stretched_sample() const;
  Sample &get_original_sample();
  const Sample &get_original_sample() const;
  bool operator<(const PatternClassTape &other) const { return get_ref() < other.get_ref(); }

  // Inside an open transaction: the class's tape note, playing the sample
  // (stretched) and the original (made in the tape-note group, itself made
  // when missing).
  NoteTape &ext_set_samples(Sample &sample, Sample &original);

  kiv::vorl::Int64 _track_count;

private:
  // The tape-note group, by reference: a group erased by an edit or an
  // undo is looked for again rather than handed out.
  mutable std::int64_t _note_tape_group_ref = 0;
};

} // namespace kiv::tessor::model
