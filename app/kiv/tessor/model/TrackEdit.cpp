// A track's pattern instances: adding, copying, cutting at a point and the
// die cut that clears the span under an instance.

#include "kiv/tessor/model/Track.h"

#include "kiv/tessor/model/NoteTape.h"
#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/tessor/model/PatternClassTape.h"
#include "kiv/tessor/model/PatternInstanceKbd.h"
#include "kiv/tessor/model/PatternInstanceTape.h"
#include "kiv/tessor/model/Plugin.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/SampleInfo.h"
#include "kiv/tessor/model/Tape.h"
#include "kiv/tessor/model/Trace.h"
#include "kiv/txt/out/Print.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ObjectMold.h"

#include <algorithm>
#include <cmath>

namespace kiv::tessor::model {

namespace {

// The loop phase reduced to [0, K).
double reduced_phase(double phase, double core) {
  if (core <= 0.0) {
    return 0.0;
  }
  double r = std::fmod(phase, core);
  return r < 0.0 ? r + core : r;
}

double fade_in_of(const PatternInstance &instance) {
  const auto *tape = dynamic_cast<const PatternInstanceTape *>(&instance);
  return tape != nullptr ? static_cast<double>(tape->_fade_in_duration) : 0.0;
}

double fade_out_of(const PatternInstance &instance) {
  const auto *tape = dynamic_cast<const PatternInstanceTape *>(&instance);
  return tape != nullptr ? static_cast<double>(tape->_fade_out_duration) : 0.0;
}

} // namespace

Track::EventIterator Track::ext_add_pattern_instance(PatternClass &pattern_class, double position, double duration,
                                                     double class_offset, double loop_phase) {
  kiv::vorl::Args args;
  args.push(pattern_class.get_ref())
      .push(position)
      .push(duration)
      .push(class_offset)
      .push(duration)
      .push(loop_phase)
      .push(false);
  if (dynamic_cast<PatternClassTape *>(&pattern_class) != nullptr) {
    return _temporal_event_coll.insert<PatternInstanceTape>(args);
  }
  return _temporal_event_coll.insert<PatternInstanceKbd>(args);
}

bool Track::start_recorded() { return Root::start_recorded_below(*this, _tx_session_guard); }

void Track::set_scribe_metadata(const std::string &label) { Root::set_scribe_metadata_below(*this, label); }

Track::EventIterator Track::tx_add_sample(const SampleAddInfo &info, Sample &sample, Sample &original) {
  const SampleInfo &sample_info = info._sample_info;
  kiv::txt::out::Print text;
  text.print("guid=%1% file_path=%2% nbr_sample=%3% format=%4% sample_rate=%5% chn_cnt=%6% tempo=%7%")
      .arg(sample_info._guid.to_string(false, true).c_str())
      .arg(sample_info._file_path.c_str())
      .arg(static_cast<long long>(sample_info._nbr_sample))
      .arg(static_cast<int>(sample_info._format))
      .arg(sample_info._sample_rate)
      .arg(sample_info._chn_cnt)
      .arg(sample_info._tempo);
  trace_op("kiv::tessor::model::Track::tx_add_sample", text);
  trace_op("kiv::tessor::model::Track::tx_add_sample", "sample: ref=" + std::to_string(sample.get_ref()));
  trace_op("kiv::tessor::model::Track::tx_add_sample",
           "original_sample: ref=" + std::to_string(original.get_ref()));
  if (!start_recorded()) {
    return _temporal_event_coll.end();
  }
  EventIterator it = ext_add_sample(info, sample, original);
  if (it.is_end()) {
    _tx_session_guard.revert();
    return _temporal_event_coll.end();
  }
  set_scribe_metadata("Add Sample");
  _tx_session_guard.commit();
  trace_op("kiv::tessor::model::Track::tx_add_sample",
           "ref=" + std::to_string(it->get_ref()) + " cdm=" + (it->get_cdm() != nullptr ? it->get_cdm()->get_name() : ""));
  return it;
}

Track::EventIterator Track::ext_add_sample(const SampleAddInfo &info, Sample &sample, Sample &original) {
  auto *tape = get_ancestor_ptr<Tape>();
  if (tape == nullptr) {
    return _temporal_event_coll.end();
  }
  auto class_it = tape->ext_add_pattern_class();
  if (class_it == tape->_pattern_class_coll.end()) {
    return _temporal_event_coll.end();
  }
  auto &pattern_class = dynamic_cast<PatternClassTape &>(*class_it);
  NoteTape &note = pattern_class.ext_set_samples(sample, original);
  note._duration = 10000.0;
  pattern_class.ext_set_name(info._name.empty() ? sample._name.to_string() : info._name);
  double end = info._position + info._sample_info._duration - 0.03;
  Root *root = get_ancestor_ptr<Root>();
  if (const ClientData *client_data = root != nullptr ? root->use_self_client_data() : nullptr) {
    end = client_data->snap_ceil(end);
  }
  return ext_add_pattern_instance(pattern_class, info._position, end - info._position, 0.0, 0.0);
}

Track::EventIterator Track::ext_add_pattern_instance(PatternInstance &source, bool linked_flag) {
  kiv::vorl::ObjectMold mold(source);
  EventIterator it = _temporal_event_coll.paste(mold);
  if (it == _temporal_event_coll.end() || linked_flag) {
    return it;
  }
  auto *copy = dynamic_cast<PatternInstance *>(&*it);
  PatternClass *pattern_class = source._class_ref;
  auto *plugin = get_ancestor_ptr<Plugin>();
  if (copy != nullptr && pattern_class != nullptr && plugin != nullptr) {
    auto class_it = plugin->ext_add_pattern_class(*pattern_class);
    if (class_it != plugin->_pattern_class_coll.end()) {
      copy->_class_ref = &*class_it;
    }
  }
  return it;
}

void Track::cut_keep_left(CutPropArr &pieces, const PatternInstance &instance, double x) {
  const double p = instance._position;
  const double k = instance._core_duration;
  const double big_l = instance._loop_phase;
  const double l = reduced_phase(big_l, k);
  const double fade_in = fade_in_of(instance);
  if (l > 0.0 && l < x && x < l + k) {
    pieces.push_back({p, l, big_l, fade_in, 0.0});
    pieces.push_back({p + l, x - l, 0.0, 0.0, 0.0});
  } else {
    pieces.push_back({p, x, big_l, std::min(fade_in, x), 0.0});
  }
}

void Track::cut_keep_right(CutPropArr &pieces, const PatternInstance &instance, double x) {
  const double p = instance._position;
  const double d = instance._duration;
  const double k = instance._core_duration;
  const double big_l = instance._loop_phase;
  const double l = reduced_phase(big_l, k);
  const double fade_out = fade_out_of(instance);
  double q = k > 0.0 ? std::fmod(d - l, k) : 0.0;
  if (q < 0.0) {
    q += k;
  }
  const double s = d - q;
  if (q > 0.0 && s - k < x && x < s) {
    pieces.push_back({p + x, s - x, big_l - x, 0.0, 0.0});
    pieces.push_back({p + s, q, 0.0, 0.0, fade_out});
  } else {
    pieces.push_back({p + x, d - x, big_l - x, 0.0, x < d - fade_out ? fade_out : d - x});
  }
}

void Track::ext_cut(PatternInstancePtrList &list, PatternInstance &instance, const CutPropArr &pieces,
                    bool linked_flag) {
  for (std::size_t n = pieces.size(); n-- > 0;) {
    PatternInstance *target = &instance;
    if (n != 0) {
      EventIterator it = ext_add_pattern_instance(instance, linked_flag);
      target = it != _temporal_event_coll.end() ? dynamic_cast<PatternInstance *>(&*it) : nullptr;
      if (target == nullptr) {
        continue;
      }
    }
    const CutProp &piece = pieces[n];
    target->_position = piece._position;
    target->_duration = piece._duration;
    if (auto *tape = dynamic_cast<PatternInstanceTape *>(target)) {
      tape->_fade_in_duration = piece._fade_in;
      tape->_fade_out_duration = piece._fade_out;
    }
    const double k = target->_core_duration;
    const double r = reduced_phase(piece._loop_phase, k);
    if (r < piece._duration) {
      target->_loop_phase = piece._loop_phase;
    } else {
      target->_loop_phase = 0.0;
      target->_class_offset = target->_class_offset + (k - r);
      target->_core_duration = piece._duration;
    }
    if (piece._duration < target->_core_duration) {
      target->_core_duration = piece._duration;
    }
    list.push_back(target);
  }
}

void Track::ext_cut_pattern_instance_at(PatternInstancePtrList &list, PatternInstance &instance, double at,
                                        bool linked_flag) {
  if (!(at > 0.0 && at < instance._duration)) {
    return;
  }
  CutPropArr pieces;
  cut_keep_left(pieces, instance, at);
  cut_keep_right(pieces, instance, at);
  ext_cut(list, instance, pieces, linked_flag);
}

void Track::ext_die_cut(PatternInstance &instance, bool linked_flag) {
  const double n_start = instance._position;
  const double n_end = n_start + instance._duration;
  // Each pass removes or shortens one overlap; the bound keeps rounding in
  // the pieces' ends from cutting the same overlap forever.
  std::size_t passes_left = 4 * _temporal_event_coll.size() + 16;
  bool restart_flag = true;
  while (restart_flag && passes_left-- > 0) {
    restart_flag = false;
    for (EventIterator it = _temporal_event_coll.begin(); it != _temporal_event_coll.end(); ++it) {
      auto *other = dynamic_cast<PatternInstance *>(&*it);
      if (other == nullptr || other->get_ref() == instance.get_ref()) {
        continue;
      }
      const double p = other->_position;
      const double e = p + other->_duration;
      const double a = std::max(p, n_start);
      const double b = std::min(e, n_end);
      if (a >= b) {
        continue;
      }
      if (p >= n_start && e <= n_end) {
        _temporal_event_coll.erase(it);
        restart_flag = true;
        break;
      }
      CutPropArr pieces;
      if (p < n_start) {
        cut_keep_left(pieces, *other, a - p);
        if (e > n_end) {
          cut_keep_right(pieces, *other, b - p);
        }
      } else {
        cut_keep_right(pieces, *other, b - p);
      }
      PatternInstancePtrList list;
      ext_cut(list, *other, pieces, linked_flag);
      restart_flag = true;
      break;
    }
  }
}

bool Track::has_pattern_instance_kbd() const {
  for (const TemporalEvent &event : _temporal_event_coll) {
    if (dynamic_cast<const PatternInstanceKbd *>(&event) != nullptr) {
      return true;
    }
  }
  return false;
}

void Track::ext_set_focus_note(double note) { _focus_note = note; }

} // namespace kiv::tessor::model
