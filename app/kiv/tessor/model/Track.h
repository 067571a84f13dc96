#pragma once

#include "kiv/tessor/model/ClientTrackData.h"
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

// A track of a plug-in: its pattern instances and sticky notes, and one
// record per user.
class Track : public kiv::vorl::Object {
public:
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
  // Disarms the local user's record, when there is one.
  void ext_reset_record_trigger();
  // Disarms every user's record.
  void ext_reset_record_trigger_all_clients();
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
  void ext_set_focus_note(double note);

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
  // A session on this track's guard whose commit is one step of the root's
  // history; false without a root or when a session is open.
  bool start_recorded();
  void set_scribe_metadata(const std::string &label);

  kiv::vorl::TxSessionGuard _tx_session_guard;

  // By reference: an erased record never resolves.
  mutable std::int64_t _self_client_data_ref = 0;

  friend class Root;
  // The root's numbering, which files the track in its table as well.
  void file_track_nbr(std::int64_t &nbr) { _track_nbr = nbr++; }
  static thread_local std::uint64_t s_renumber_count;
};

} // namespace kiv::tessor::model
