#pragma once

#include "kiv/tessor/model/ClientTrackData.h"
#include "kiv/tessor/model/TemporalEvent.h"
#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Bool.h"
#include "kiv/vorl/object/Collection.h"
#include "kiv/vorl/object/Cue.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/Object.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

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
  void cache_track_nbr(std::int64_t &nbr) { _track_nbr = nbr++; }
  // Disarms the local user's record, when there is one.
  void ext_reset_record_trigger();
  bool is_record_triggered() const;
  // Arms or disarms the local user's record (made when missing).
  void ext_toggle_record_trigger(bool disable_all);
  // Inside an open transaction: the local height, kept within 2 to 127/12.
  void ext_set_nbr_track_unit(double nbr_track_unit);

  // Heights in track units a track may take.
  static constexpr double MIN_NBR_TRACK_UNIT = 2.0;
  static constexpr double MAX_NBR_TRACK_UNIT = 127.0 / 12.0;

  kiv::vorl::Blob _name;
  kiv::vorl::Bool _quiet_flag;
  kiv::vorl::Collection<TemporalEvent> _temporal_event_coll;
  kiv::vorl::Collection<ClientTrackData> _client_data_coll;
  kiv::vorl::Bool _private_flag;
  kiv::vorl::Int64 _midi_channel;
  kiv::vorl::Float64 _focus_note;
  kiv::vorl::Cue _focus_note_cue;

  // The local user's record, or null; made when missing (in a session).
  ClientTrackData *use_self_client_data() const;
  ClientTrackData &ext_use_self_client_data();

private:

  // By reference: an erased record never resolves.
  mutable std::int64_t _self_client_data_ref = 0;
  std::int64_t _track_nbr = -1;
};

} // namespace kiv::tessor::model
