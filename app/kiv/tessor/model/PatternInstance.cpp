#include "kiv/tessor/model/PatternInstance.h"

#include "kiv/odbg/Log.h"
#include "kiv/tessor/model/Plugin.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/Trace.h"
#include "kiv/tessor/model/Track.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/DocumentBase.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace kiv::tessor::model {

PatternInstance::PatternInstance(kiv::vorl::DocumentBase &document)
    : TemporalEvent(document), _class_ref(document), _duration(document), _class_offset(document),
      _core_duration(document), _loop_phase(document), _quiet_flag(document), _tx_session_guard(document) {}

void PatternInstance::ctor(kiv::vorl::Args &args) {
  _class_ref.ctor(args);
  _position.ctor(args);
  _duration.ctor(args);
  _class_offset.ctor(args);
  _core_duration.ctor(args);
  _loop_phase.ctor(args);
  _quiet_flag.ctor(args);
}

void PatternInstance::declare() {
  kiv::vorl::ClassDescription<PatternInstance> &cdm = kiv::vorl::ClassDescription<PatternInstance>::use();
  cdm.set_name("kiv.tessor.PatternInstance");
  cdm.inherit<TemporalEvent>();
  cdm.push_var_desc(&PatternInstance::_class_ref, "_class_ref");
  cdm.push_var_desc(&PatternInstance::_duration, "_duration");
  cdm.push_var_desc(&PatternInstance::_class_offset, "_class_offset");
  cdm.push_var_desc(&PatternInstance::_core_duration, "_core_duration");
  cdm.push_var_desc(&PatternInstance::_loop_phase, "_loop_phase");
  cdm.push_var_desc(&PatternInstance::_quiet_flag, "_quiet_flag");
  kiv::vorl::ClassDescManager::declare(cdm);
}

namespace {

// A core that can loop: finite and above 0.
bool is_core_valid(double core) { return std::isfinite(core) && core > 0.0; }

} // namespace

const PatternClass *PatternInstance::get_playable_class_ptr() const {
  const std::int64_t ref = _class_ref.get();
  if (ref == 0 || !is_core_valid(get_core_duration())) {
    return nullptr;
  }
  return use_document().get_object<PatternClass>(ref);
}

double PatternInstance::get_loop_phase() const {
  if (get_playable_class_ptr() == nullptr) {
    return 0.0;
  }
  const double k = get_core_duration();
  double phase = std::fmod(get_loop_phase_unbounded(), k);
  if (phase < 0.0) {
    phase += k;
  }
  // A phase just below 0 can round up to K.
  return phase < k ? phase : 0.0;
}

PatternClass &PatternInstance::get_pattern_class() const {
  const std::int64_t ref = _class_ref.get();
  PatternClass *pattern_class = ref != 0 ? use_document().get_object<PatternClass>(ref) : nullptr;
  if (pattern_class == nullptr) {
    KIV_LOG(kiv::odbg::Debugger::Level_PANIC, "PatternInstance::get_pattern_class () : no pattern class");
    throw std::bad_cast();
  }
  return *pattern_class;
}

std::int64_t PatternInstance::get_track_nbr() const {
  const Track *track = get_ancestor_ptr<Track>();
  return track != nullptr ? track->get_track_nbr() : -1;
}

bool PatternInstance::name_changed() const {
  const std::int64_t ref = _class_ref.get();
  const PatternClass *pattern_class = ref != 0 ? use_document().get_object<PatternClass>(ref) : nullptr;
  return pattern_class != nullptr && pattern_class->name_changed();
}

bool PatternInstance::is_singular() const {
  const Plugin *plugin = get_ancestor_ptr<Plugin>();
  const std::int64_t ref = _class_ref.get();
  if (plugin == nullptr) {
    return true;
  }
  for (const Track &track : plugin->_track_arr) {
    for (const TemporalEvent &event : track._temporal_event_coll) {
      if (&event == this || event.was_restored()) {
        continue;
      }
      const auto *other = dynamic_cast<const PatternInstance *>(&event);
      if (other != nullptr && other->_class_ref.get() == ref) {
        return false;
      }
    }
  }
  return true;
}

void PatternInstance::ext_point_at(PatternClass &pattern_class) { _class_ref = &pattern_class; }

void PatternInstance::ext_singularize() {
  PatternClass &pattern_class = get_pattern_class();
  Plugin *plugin = pattern_class.get_ancestor_ptr<Plugin>();
  if (plugin == nullptr) {
    return;
  }
  auto it = plugin->ext_add_pattern_class(pattern_class);
  if (it != plugin->_pattern_class_coll.end()) {
    ext_point_at(*it);
  }
}

void PatternInstance::tx_singularize() {
  trace_op("kiv::tessor::model::PatternInstance::tx_singularize");
  if (!Root::start_recorded_below(*this, _tx_session_guard)) {
    return;
  }
  ext_singularize();
  Root::set_scribe_metadata_below(*this, "Singularize Pattern Instance");
  _tx_session_guard.commit();
}

void PatternInstance::intersect_duration_delta_range(Range<double> &range) const {
  const double k = get_core_duration();
  if (!is_core_valid(k)) {
    range = empty_range();
    return;
  }
  range.raise_min(std::max(k + get_loop_phase(), _minimum_duration) - get_duration());
  range.lower_max(static_cast<double>(2e34f));
}

void PatternInstance::intersect_core_duration_delta_range(Range<double> &range) const {
  if (get_playable_class_ptr() == nullptr) {
    range = empty_range();
    return;
  }
  range.raise_min(_minimum_core_duration - get_core_duration());
  range.lower_max(static_cast<double>(2e34f));
}

void PatternInstance::intersect_loop_phase_delta_range(Range<double> &range) const {
  if (get_playable_class_ptr() == nullptr) {
    range = empty_range();
    return;
  }
  const double k = get_core_duration();
  const double l = get_loop_phase();
  range.raise_min(k * (1.0 - std::floor((get_duration() - l) / k)) - l);
  range.lower_max(static_cast<double>(2e34f));
}

void PatternInstance::intersect_class_offset_delta_range(Range<double> &range) const {
  if (get_playable_class_ptr() == nullptr) {
    range = empty_range();
    return;
  }
  range.raise_min(-get_class_offset());
  range.lower_max(get_core_duration() - _minimum_core_duration);
}

void PatternInstance::intersect_track_nbr_delta_range(Range<std::int64_t> &range) const {
  Root *root = get_ancestor_ptr<Root>();
  const std::int64_t n = get_track_nbr();
  const std::int64_t count = root != nullptr ? root->get_nbr_track() : 0;
  range.raise_min(-n);
  range.lower_max(count - 1 - n);
}

void PatternInstance::intersect_resize_left(Range<double> &range) const {
  if (get_playable_class_ptr() == nullptr) {
    range = empty_range();
    return;
  }
  range.raise_min(std::max(-get_position(), -get_class_offset()));
  range.lower_max(std::min(get_core_duration() - _minimum_core_duration, get_duration() - _minimum_duration));
}

void PatternInstance::intersect_resize_right(Range<double> &range) const {
  if (get_playable_class_ptr() == nullptr) {
    range = empty_range();
    return;
  }
  range.raise_min(_minimum_duration - get_duration());
  range.lower_max(static_cast<double>(2e34f));
}

void PatternInstance::intersect_resize_inner_left(Range<double> &range) const {
  if (get_playable_class_ptr() == nullptr) {
    range = empty_range();
    return;
  }
  range.raise_min(std::max(-get_class_offset(), get_loop_phase() + get_core_duration() - get_duration()));
  range.lower_max(get_core_duration() - _minimum_core_duration);
}

void PatternInstance::intersect_resize_inner_right(Range<double> &range) const {
  if (get_playable_class_ptr() == nullptr) {
    range = empty_range();
    return;
  }
  range.raise_min(_minimum_core_duration - get_core_duration());
  range.lower_max(get_duration() - get_loop_phase() - get_core_duration());
}

void PatternInstance::intersect_loop_left(Range<double> &range) const {
  if (get_playable_class_ptr() == nullptr) {
    range = empty_range();
    return;
  }
  const double k = get_core_duration();
  const double l = get_loop_phase();
  // The whole turns that fit after the first: counted at once, so a tiny
  // core costs no more than a long one.
  const double n = std::max(0.0, std::floor((get_duration() - k - l) / k));
  range.raise_min(-get_position());
  range.lower_max(std::min(get_duration() - _minimum_duration, l + n * k));
}

void PatternInstance::intersect_loop_right(Range<double> &range) const {
  if (get_playable_class_ptr() == nullptr) {
    range = empty_range();
    return;
  }
  range.raise_min(std::max(_minimum_duration - get_duration(), get_loop_phase() + get_core_duration() - get_duration()));
  range.lower_max(static_cast<double>(2e34f));
}

} // namespace kiv::tessor::model
