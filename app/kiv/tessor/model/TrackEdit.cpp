// A track's pattern instances: adding, copying, cutting at a point and the
// die cut that clears the span under an instance.

#include "kiv/tessor/model/Track.h"

#include "kiv/tessor/model/ClientData.h"
#include "kiv/tessor/model/MidiEvent.h"
#include "kiv/tessor/model/NoteTape.h"
#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/tessor/model/PatternClassTape.h"
#include "kiv/tessor/model/PatternInstanceKbd.h"
#include "kiv/tessor/model/PatternInstanceTape.h"
#include "kiv/tessor/model/Plugin.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/PluginScope.h"
#include "kiv/tessor/model/SampleInfo.h"
#include "kiv/tessor/model/Selection.h"
#include "kiv/tessor/model/Sticky.h"
#include "kiv/tessor/model/Tape.h"
#include "kiv/tessor/model/Trace.h"
#include "kiv/txt/out/Print.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ObjectMold.h"

#include <algorithm>
#include <cmath>
#include <set>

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

std::string ref_cdm(const kiv::vorl::Object &object) {
  return "ref=" + std::to_string(object.get_ref()) +
         " cdm=" + (object.get_cdm() != nullptr ? object.get_cdm()->get_name() : "");
}

// How long an imported MIDI track's patterns last: its end-of-track
// position, else the end of its last note or event; 0 when it holds
// nothing.
double midi_track_duration(const MidiFileInfo::MidiTrack &midi_track) {
  if (midi_track._note_arr.empty() && midi_track._evt_arr.empty()) {
    return 0.0;
  }
  double duration = midi_track._duration;
  if (!(duration > 0.0)) {
    duration = 0.0;
    for (const MidiFileInfo::MidiNote &note : midi_track._note_arr) {
      duration = std::max(duration, note._position + note._duration);
    }
    for (const MidiFileInfo::RawMidiEvent &event : midi_track._evt_arr) {
      duration = std::max(duration, event._position);
    }
  }
  // Everything at the start still needs an instance long enough to exist.
  return std::max(duration, PatternInstance::_minimum_duration);
}

std::set<int> midi_track_channels(const MidiFileInfo::MidiTrack &midi_track) {
  std::set<int> channels;
  for (const MidiFileInfo::MidiNote &note : midi_track._note_arr) {
    channels.insert(note._channel & 15);
  }
  for (const MidiFileInfo::RawMidiEvent &event : midi_track._evt_arr) {
    channels.insert(event._data[0] & 15);
  }
  return channels;
}

std::string midi_class_name(const MidiFileInfo::MidiTrack &midi_track, int channel) {
  std::string name = midi_track._track_name;
  if (!midi_track._instrument_name.empty()) {
    if (!name.empty()) {
      name += " - ";
    }
    name += midi_track._instrument_name;
  }
  if (!name.empty()) {
    name += " - ";
  }
  kiv::txt::out::Print text;
  text.print("channel #%1%").arg(channel + 1);
  return name + static_cast<std::string>(text);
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

Track::EventIterator Track::ext_add_pattern_instance(double position, double duration) {
  auto *plugin = get_ancestor_ptr<Plugin>();
  if (plugin == nullptr) {
    return _temporal_event_coll.end();
  }
  auto class_it = plugin->ext_add_pattern_class();
  if (class_it == plugin->_pattern_class_coll.end()) {
    return _temporal_event_coll.end();
  }
  const std::string dsp_id = plugin->get_dsp_identifier();
  if (dsp_id == "Dranvek#Genkiv.Gain.dsp" || dsp_id == "Dranvek#Genkiv.MixSt.dsp") {
    class_it->ext_add_default_curve(PluginScope_MAIN, 0);
  }
  EventIterator it = ext_add_pattern_instance(*class_it, position, duration, 0.0, 0.0);
  auto *instance = it != _temporal_event_coll.end() ? dynamic_cast<PatternInstance *>(&*it) : nullptr;
  if (instance == nullptr) {
    return it;
  }
  ext_die_cut(*instance, true);
  Root *root = get_ancestor_ptr<Root>();
  if (ClientData *client_data = root != nullptr ? root->use_self_client_data() : nullptr) {
    client_data->use_selection_sequence().ext_replace(*instance);
  }
  return it;
}

Track::EventIterator Track::tx_add_pattern_instance(double position, double duration) {
  kiv::txt::out::Print text;
  text.print("position=%1% duration=%2% ").arg(position).arg(duration);
  trace_op("kiv::tessor::model::Track::tx_add_pattern_instance", text);
  if (get_ancestor_ptr<Tape>() != nullptr || !start_recorded()) {
    return _temporal_event_coll.end();
  }
  EventIterator it = ext_add_pattern_instance(position, duration);
  set_scribe_metadata("Add Pattern");
  _tx_session_guard.commit();
  if (it != _temporal_event_coll.end()) {
    trace_op("kiv::tessor::model::Track::tx_add_pattern_instance", ref_cdm(*it));
  }
  return it;
}

Track::EventIterator Track::tx_add_sticky(double position) {
  kiv::txt::out::Print text;
  text.print("position=%1% ").arg(position);
  trace_op("kiv::tessor::model::Track::tx_add_sticky", text);
  if (!start_recorded()) {
    return _temporal_event_coll.end();
  }
  kiv::vorl::Args none;
  EventIterator it = _temporal_event_coll.insert<Sticky>(none);
  if (it != _temporal_event_coll.end()) {
    it->ext_set_position(position);
  }
  set_scribe_metadata("Add Sticky");
  _tx_session_guard.commit();
  if (it != _temporal_event_coll.end()) {
    trace_op("kiv::tessor::model::Track::tx_add_sticky", ref_cdm(*it));
  }
  return it;
}

Track::EventIterator Track::ext_add_sticky(const Sticky &source) {
  kiv::vorl::Args none;
  EventIterator it = _temporal_event_coll.insert<Sticky>(none);
  if (auto *sticky = it != _temporal_event_coll.end() ? dynamic_cast<Sticky *>(&*it) : nullptr) {
    sticky->ext_set_position(source.get_position());
    sticky->ext_set_size(source.get_width(), source.get_height());
    sticky->ext_set_content(source.get_content());
  }
  return it;
}

void Track::tx_cut_pattern_instance_at(PatternInstancePtrList &list, PatternInstance &instance, double at,
                                       bool linked_flag) {
  kiv::txt::out::Print text;
  text.print("pattern_instance.get_ref ()=%1% at=%2% linked_flag=%3% ")
      .arg(static_cast<long long>(instance.get_ref()))
      .arg(at)
      .arg(linked_flag ? 1 : 0);
  trace_op("kiv::tessor::model::Track::tx_cut_pattern_instance_at", text);
  if (!(at > 0.0 && at < instance.get_duration()) || !start_recorded()) {
    return;
  }
  ext_cut_pattern_instance_at(list, instance, at, linked_flag);
  set_scribe_metadata("Cut Pattern Instance");
  _tx_session_guard.commit();
}

std::vector<Track *> Track::ext_add_midi_track(double position, const MidiFileInfo::MidiTrack &midi_track) {
  std::vector<Track *> used;
  const double duration = midi_track_duration(midi_track);
  if (!(duration > 0.0)) {
    return used;
  }
  Track *target = this;
  for (int channel : midi_track_channels(midi_track)) {
    // Each further channel on a track of its own: on one track the die cut
    // of each channel's pattern would erase the one before.
    if (!used.empty()) {
      auto *plugin = get_ancestor_ptr<Plugin>();
      if (plugin == nullptr) {
        break;
      }
      auto after = plugin->_track_arr.find(*used.back());
      if (!after.is_end()) {
        ++after;
      }
      auto it = plugin->ext_insert_track(after, 3.0, is_private());
      if (it.is_end()) {
        break;
      }
      target = &*it;
    }
    used.push_back(target);
    EventIterator instance_it = target->ext_add_pattern_instance(position, duration);
    auto *instance = instance_it != target->_temporal_event_coll.end()
                         ? dynamic_cast<PatternInstanceKbd *>(&*instance_it)
                         : nullptr;
    auto *pattern_class =
        instance != nullptr ? dynamic_cast<PatternClassKbd *>(static_cast<PatternClass *>(instance->_class_ref))
                            : nullptr;
    if (pattern_class == nullptr) {
      continue;
    }
    pattern_class->ext_set_name(midi_class_name(midi_track, channel));
    for (const MidiFileInfo::MidiNote &note : midi_track._note_arr) {
      if ((note._channel & 15) == channel) {
        pattern_class->ext_add_note(note._position, note._duration, note._index, note._velocity);
      }
    }
    for (const MidiFileInfo::RawMidiEvent &event : midi_track._evt_arr) {
      if ((event._data[0] & 15) == channel) {
        pattern_class->ext_add_midi_event(MidiEvent::RawData(event._position, event._data.data(), event._data.size()));
      }
    }
  }
  return used;
}

void Track::tx_add_midi_files(double &position, const std::vector<MidiFileInfo> &infos) {
  position = std::ceil(position * 4.0) / 4.0;
  // Nothing is placed before the song's start (nor at no number, which the
  // trace's formatter refuses too).
  if (!(position > 0.0) || !std::isfinite(position)) {
    position = 0.0;
  }
  kiv::txt::out::Print text;
  text.print("position=%1% ").arg(position);
  trace_op("kiv::tessor::model::Track::tx_add_midi_files", text);
  auto *plugin = get_ancestor_ptr<Plugin>();
  if (plugin == nullptr || get_ancestor_ptr<Tape>() != nullptr || !start_recorded()) {
    return;
  }
  Track *last_used = nullptr;
  for (const MidiFileInfo &info : infos) {
    for (const MidiFileInfo::MidiTrack &midi_track : info._track_arr) {
      // A MIDI track that adds nothing takes no track.
      if (!(midi_track_duration(midi_track) > 0.0)) {
        continue;
      }
      Track *target = this;
      if (last_used != nullptr) {
        auto after = plugin->_track_arr.find(*last_used);
        if (!after.is_end()) {
          ++after;
        }
        auto it = plugin->ext_insert_track(after, 3.0, is_private());
        if (it.is_end()) {
          continue;
        }
        target = &*it;
      }
      const std::vector<Track *> used = target->ext_add_midi_track(position, midi_track);
      last_used = used.empty() ? target : used.back();
    }
  }
  set_scribe_metadata("Import Midi File");
  _tx_session_guard.commit();
}

void Track::ext_singularize() {
  std::vector<PatternInstance *> instances;
  for (TemporalEvent &event : _temporal_event_coll) {
    if (auto *instance = dynamic_cast<PatternInstance *>(&event)) {
      instances.push_back(instance);
    }
  }
  for (PatternInstance *instance : instances) {
    instance->ext_singularize();
  }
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
    // A sliver below the instances' minimum is not kept; the instance itself
    // goes when its own piece is one.
    if (pieces[n]._duration < PatternInstance::_minimum_duration) {
      if (n == 0) {
        EventIterator self = _temporal_event_coll.find(static_cast<const TemporalEvent &>(instance));
        if (self != _temporal_event_coll.end()) {
          _temporal_event_coll.erase(self);
        }
      }
      continue;
    }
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
  // One pass: the pieces a cut leaves only touch the span and come after
  // the walk's place, where the walk skips them. The bound stops rounding
  // in a piece's end from cutting the same overlap again and again.
  std::size_t operations_left = 4 * _temporal_event_coll.size() + 16;
  for (EventIterator it = _temporal_event_coll.begin(); it != _temporal_event_coll.end() && operations_left > 0;) {
    EventIterator current = it++;
    auto *other = dynamic_cast<PatternInstance *>(&*current);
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
    --operations_left;
    if (p >= n_start && e <= n_end) {
      _temporal_event_coll.erase(current);
      continue;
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


} // namespace kiv::tessor::model
