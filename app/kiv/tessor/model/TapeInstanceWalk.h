#pragma once

// The walks behind "is this sample (or block) used in the arrangement":
// over the tape pattern instances of a track, a plug-in's tracks, a rack's
// plug-ins and the root's racks, in container order, stopping at the first
// hit. Internal to the model.

#include "kiv/tessor/model/NoteTape.h"
#include "kiv/tessor/model/PatternClassTape.h"
#include "kiv/tessor/model/PatternInstanceTape.h"
#include "kiv/tessor/model/Sample.h"
#include "kiv/tessor/model/TemporalEventGroupTapeNote.h"
#include "kiv/tessor/model/Plugin.h"
#include "kiv/tessor/model/Rack.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/Track.h"

namespace kiv::tessor::model::walk {

// Whether objects being removed by the current change take part.
enum class Removed { visit, skip };

// The instance's single tape note, or null where the throwing getters
// would raise: a walk over a change (an instance being removed, a peer's
// dangling reference) asks every instance and must not stop half-way.
inline const NoteTape *find_note_tape(const PatternInstanceTape &instance) {
  const std::int64_t ref = instance._class_ref.get();
  const auto *pattern_class = ref != 0 ? instance.use_document().get_object<PatternClassTape>(ref) : nullptr;
  if (pattern_class == nullptr) {
    return nullptr;
  }
  for (const TemporalEventGroup &group : pattern_class->_temporal_event_group_coll) {
    if (dynamic_cast<const TemporalEventGroupTapeNote *>(&group) != nullptr) {
      const auto &notes = group._temporal_event_coll;
      return notes.size() == 1 ? dynamic_cast<const NoteTape *>(&notes.front()) : nullptr;
    }
  }
  return nullptr;
}

// The sample the instance plays (stretched: the stretched one), or null.
inline const Sample *find_sample(const PatternInstanceTape &instance, bool stretched) {
  const NoteTape *note = find_note_tape(instance);
  if (note == nullptr) {
    return nullptr;
  }
  const std::int64_t ref =
      stretched || note->is_stretch_enabled() ? note->_sample_ref.get() : note->_original_sample_ref.get();
  return ref != 0 ? note->use_document().get_object<Sample>(ref) : nullptr;
}

// find_sample for the instances of one walk: linked instances share a
// class, so the last class's answer is kept. Only for the span of one walk,
// in which nothing changes.
class SampleFinder {
public:
  explicit SampleFinder(bool stretched) : _stretched(stretched) {}

  const Sample *find(const PatternInstanceTape &instance) {
    const std::int64_t class_ref = instance._class_ref.get();
    if (class_ref == 0 || class_ref != _class_ref) {
      _class_ref = class_ref;
      _sample = find_sample(instance, _stretched);
    }
    return _sample;
  }

private:
  bool _stretched;
  std::int64_t _class_ref = 0;
  const Sample *_sample = nullptr;
};

template <class Test> bool any_instance(const Track &track, Removed removed, const Test &test) {
  for (const TemporalEvent &event : track._temporal_event_coll) {
    const auto *instance = dynamic_cast<const PatternInstanceTape *>(&event);
    if (instance == nullptr || (removed == Removed::skip && instance->was_restored())) {
      continue;
    }
    if (test(*instance)) {
      return true;
    }
  }
  return false;
}

template <class Test> bool any_instance(const Plugin &plugin, Removed removed, const Test &test) {
  for (const Track &track : plugin._track_arr) {
    if (removed == Removed::skip && track.was_restored()) {
      continue;
    }
    if (any_instance(track, removed, test)) {
      return true;
    }
  }
  return false;
}

template <class Test> bool any_instance(const Rack &rack, Removed removed, const Test &test) {
  for (const Plugin &plugin : rack._plugin_arr) {
    if (removed == Removed::skip && plugin.was_restored()) {
      continue;
    }
    if (any_instance(plugin, removed, test)) {
      return true;
    }
  }
  return false;
}

// The rack's own sample counts while it is enabled.
inline bool plays_rack_sample(const Rack &rack, const Sample &sample) {
  return rack.get_sample_ptr() == &sample && rack.is_sample_enabled();
}

} // namespace kiv::tessor::model::walk
