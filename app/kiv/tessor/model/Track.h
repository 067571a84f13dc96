#pragma once

#include "kiv/tessor/model/ClientTrackData.h"
#include "kiv/tessor/model/MidiFileInfo.h"
#include "kiv/tessor/model/TemporalEvent.h"
#include "kiv/vorl/collab/TxSessionGuard.h"
#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Bool.h"
#include "kiv/vorl/object/Collection.h"
#include "kiv/vorl/object/Cue.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/Object.h"

#include <list>
#include <string>
#include <vector>

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

class PatternClass;
class PatternInstance;
class Sample;
class SampleAddInfo;
class Sticky;

// A track of a plug-in: its pattern instances and sticky notes, and one
// record per user.
class Track : public kiv::vorl::Object {
public:
  enum Signal : int {
    Signal_ADD_SAMPLES = 0,
    Signal_ADD_SAMPLE_FAILED = 1,
  };

  explicit Track(kiv::vorl::DocumentBase &document);
  Track(const Track &) = delete;
  Track &operator=(const Track &) = delete;
  // The creation hook: the private flag.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  // A public track is visible to everyone, a private one to its creator only.
  bool is_visible() const;
  // The first visible track of its plug-in.
  bool is_first() const;
  // The last visible track of its plug-in.
  bool is_last() const;

  std::string get_name() const { return _name.to_string(); }
  bool is_quiet() const { return _quiet_flag; }
  bool is_private() const { return _private_flag; }
  int get_midi_channel() const { return static_cast<int>(static_cast<std::int64_t>(_midi_channel)); }
  // The last focus-note firing of the change under observation was a slide.
  bool is_focus_note_sliding() const;
  // The local user's sequencer selection holds the track.
  bool is_in_selection(kiv::vorl::FindMask mask = kiv::vorl::FindMask_NATURAL) const;
  // False on a plug-in that is not a VST, else the record's (shown without
  // one).
  bool is_velocity_lane_visible() const;
  double get_velocity_lane_height_norm() const;
  // The end of the last pattern instance, 0 without any; rescanned only
  // when a change may have shortened it.
  double get_duration() const;
  // The first instance, in collection order, over x.
  PatternInstance *get_pattern_instance_at(double x) const;
  // Appends the track's instances of the class, in collection order.
  void collect(std::list<PatternInstance *> &list, const PatternClass &pattern_class) const;
  kiv::vorl::Collection<TemporalEvent>::iterator find(const TemporalEvent &event,
                                                      kiv::vorl::FindMask mask = kiv::vorl::FindMask_NATURAL) {
    return _temporal_event_coll.find(event, mask);
  }
  kiv::vorl::Collection<TemporalEvent> &use_temporal_event_coll() { return _temporal_event_coll; }
  kiv::vorl::Collection<ClientTrackData> &use_client_track_data_coll() { return _client_data_coll; }

  // Change tests of the change under observation. The per-user ones ask
  // the local record, else whether any record changed.
  bool name_changed() const { return _name.did_data_change(); }
  bool quiet_flag_changed() const { return _quiet_flag.did_value_change(); }
  bool midi_channel_changed() const { return _midi_channel.did_value_change(); }
  bool focus_note_changed() const { return _focus_note.did_value_change(); }
  bool record_trigger_changed() const;
  bool nbr_track_unit_changed() const;
  bool velocity_lane_changed() const;
  bool velocity_lane_visibility_changed() const;
  bool velocity_lane_height_norm_changed() const;
  bool total_nbr_track_unit_changed() const;

  // Undo steps of their own; nothing while a session is open.
  void tx_set_name(const std::string &name);
  void tx_toggle_quiet();
  // Channels 0 to 15 only: another would spoil the status bytes.
  void tx_set_midi_channel(int channel);
  void tx_set_focus_note(double note, bool sliding_flag);
  void tx_set_nbr_track_unit(double nbr_track_unit);
  void tx_show_velocity_lane(bool flag);
  void tx_toggle_velocity_lane_visibility();
  void tx_toggle_record_trigger(bool disable_all_flag);
  // Inside an open session when there is one, else its own step.
  void join_set_focus_note(double note, bool sliding_flag);

  // A drag as one transaction that is no undo step.
  bool start_session();
  void commit_session();
  void revert_session();
  void session_set_focus_note(double note, bool sliding_flag);
  void session_set_nbr_track_unit(double nbr_track_unit);
  void session_set_velocity_lane_height_norm(double height_norm);

  void ext_set_name(const std::string &name) { _name.set(name); }
  void ext_set_quiet(bool flag) { _quiet_flag = flag; }
  // False, and nothing set, outside 0 to 15.
  bool ext_set_midi_channel(int channel);
  // The note kept within 0 to 127; the cue tells a slide (1) from a set (0).
  void ext_set_focus_note(double note, bool sliding_flag = false);
  void ext_show_velocity_lane(bool flag);
  void ext_set_velocity_lane_height_norm(double height_norm);
  // Arms or disarms the local user's record. Arming disarms the user's other
  // tracks (of the song, or of the plug-in and of the tapes on the same
  // input pin); disarming the last armed track disarms the playhead.
  void ext_set_record_trigger(bool trigger_flag, bool disable_all_flag);
  // Every user's record disarmed.
  void ext_reset_record_trigger_all_clients();

  void signal_add_samples(const std::vector<SampleAddInfo> &infos) const;
  void signal_add_sample_failed() const;
  // The local user's height in track units (one octave each): the record's,
  // else 3 for the first track of its plug-in and 2 for the others.
  double get_nbr_track_unit() const;
  // The height as shown: 0 for a track just removed, scaled while its rack
  // is shrunk for the local user.
  double get_total_nbr_track_unit() const;
  // The track's number in the song, as the root's numbering cached it (-1
  // before any); cache_track_nbr stores the counter and advances it.
  std::int64_t get_track_nbr() const { return _track_nbr; }
  void cache_track_nbr(std::int64_t &nbr) {
    ++s_renumber_count;
    _track_nbr = nbr++;
  }
  // Numberings on this thread other than the root's own: while it stands
  // still, the root's table of numbers is exact.
  static std::uint64_t get_renumber_count() { return s_renumber_count; }
  // Disarms the local user's record, then the playhead when no track is
  // armed any more.
  void ext_reset_record_trigger();
  bool is_record_triggered() const;
  // Arms or disarms the local user's record (made when missing).
  void ext_toggle_record_trigger(bool disable_all);
  // Inside an open transaction: the local height, kept within 2 to 127/12.
  void ext_set_nbr_track_unit(double nbr_track_unit);

  // Pattern instances -------------------------------------------------------
  // One piece of an instance that survives a cut.
  struct CutProp {
    double _position;
    double _duration;
    double _loop_phase;
    double _fade_in;
    double _fade_out;
  };
  using CutPropArr = std::vector<CutProp>;
  using EventIterator = kiv::vorl::Collection<TemporalEvent>::iterator;
  using PatternInstancePtrList = std::list<PatternInstance *>;

  // Inside an open transaction: an instance of the class (MIDI or audio, as
  // the class is) with core duration = duration; nothing else changes.
  EventIterator ext_add_pattern_instance(PatternClass &pattern_class, double position, double duration,
                                         double class_offset, double loop_phase);
  // One undoable step "Add Sample": ext_add_sample in a session of its own;
  // the events' end when none starts or nothing was added.
  EventIterator tx_add_sample(const SampleAddInfo &info, Sample &sample, Sample &original);
  // Inside an open transaction, on a tape's track only (else the events'
  // end): a new audio pattern playing the sample, from the info's position
  // to its end snapped up to the local user's grid.
  EventIterator ext_add_sample(const SampleAddInfo &info, Sample &sample, Sample &original);
  // A copy of source on this track; unlinked, it plays a copy of the class.
  EventIterator ext_add_pattern_instance(PatternInstance &source, bool linked_flag);
  // Cuts the instance at a point inside it: it keeps the left side, a new
  // instance holds the right; the pieces are appended to list.
  void ext_cut_pattern_instance_at(PatternInstancePtrList &list, PatternInstance &instance, double at,
                                   bool linked_flag);
  // Clears the span under instance: what other instances play there goes.
  void ext_die_cut(PatternInstance &instance, bool linked_flag);
  void ext_cut(PatternInstancePtrList &list, PatternInstance &instance, const CutPropArr &pieces, bool linked_flag);
  static void cut_keep_left(CutPropArr &pieces, const PatternInstance &instance, double x);
  static void cut_keep_right(CutPropArr &pieces, const PatternInstance &instance, double x);
  bool has_pattern_instance_kbd() const;
  double get_focus_note() const { return _focus_note; }
  // Inside an open transaction: a new MIDI pattern of a new class, the
  // span under it cleared, made the local user's selection.
  EventIterator ext_add_pattern_instance(double position, double duration);
  // One undo step "Add Pattern"; refused on a tape's track.
  EventIterator tx_add_pattern_instance(double position, double duration);
  EventIterator tx_add_sticky(double position);
  EventIterator ext_add_sticky(const Sticky &source);
  void tx_cut_pattern_instance_at(PatternInstancePtrList &list, PatternInstance &instance, double at,
                                  bool linked_flag);
  // Imports MIDI tracks from position rounded up to a quarter beat (written
  // back): the first on this track, each further one (and each further
  // channel of one) on a new track after the one used before. One undo
  // step "Import Midi File"; refused on a tape's track.
  void tx_add_midi_files(double &position, const std::vector<MidiFileInfo> &infos);
  // One pattern per channel of the MIDI track, on this track, unless the
  // track is the first of several channels' tracks; returns the tracks
  // used, this one first.
  std::vector<Track *> ext_add_midi_track(double position, const MidiFileInfo::MidiTrack &midi_track);
  EventIterator ext_move(Track &source, EventIterator it) { return _temporal_event_coll.move(source._temporal_event_coll, it); }
  void ext_erase(EventIterator it) { _temporal_event_coll.erase(it); }
  // Every instance gets a class of its own.
  void ext_singularize();

  // Heights in track units a track may take.
  static constexpr double MIN_NBR_TRACK_UNIT = 2.0;
  static constexpr double MAX_NBR_TRACK_UNIT = 127.0 / 12.0;

  kiv::vorl::Blob _name;
  kiv::vorl::Bool _quiet_flag;
  kiv::vorl::Collection<TemporalEvent> _temporal_event_coll;
  kiv::vorl::Collection<ClientTrackData> _client_data_coll;
  kiv::vorl::Bool _private_flag;

private:
  // Beside the private flag, which numbering reads too: one cache line.
  std::int64_t _track_nbr = -1;

public:
  kiv::vorl::Int64 _midi_channel;
  kiv::vorl::Float64 _focus_note;
  kiv::vorl::Cue _focus_note_cue;

  // The local user's record, or null; made when missing (in a session).
  ClientTrackData *use_self_client_data() const;
  ClientTrackData &ext_use_self_client_data();
  // After a change: the local record found again when the records changed.
  void update_client_data_cache();

  kiv::vorl::TxSessionGuard &use_session_guard() { return _tx_session_guard; }

private:
  void do_pre_sync() override;
  // Opens a recorded session, runs edit, labels and commits it.
  template <class Edit> void run_tx(const char *label, Edit &&edit);
  void ext_set_record_trigger_disable_all_other_tracks(bool trigger_flag);
  void ext_set_record_trigger_disable_other_tracks(bool trigger_flag);
  void ext_set_record_trigger_disable_other_tape_tracks(bool trigger_flag);
  // Disarms the playhead when no track of the song is armed any more.
  void disarm_playhead_when_idle();

  // A session on this track's guard whose commit is one step of the root's
  // history; false without a root or when a session is open.
  bool start_recorded();
  void set_scribe_metadata(const std::string &label);

  kiv::vorl::TxSessionGuard _tx_session_guard;

  // By reference: an erased record never resolves.
  mutable std::int64_t _self_client_data_ref = 0;
  mutable bool _duration_need_update_flag = true;
  mutable double _duration = 0.0;

  friend class Root;
  // The root's numbering, which files the track in its table as well.
  void file_track_nbr(std::int64_t &nbr) { _track_nbr = nbr++; }
  static thread_local std::uint64_t s_renumber_count;
};

} // namespace kiv::tessor::model
