#pragma once

// Everything the sequencer needs to play a pattern from any position,
// precomputed on the editing side: note periods, parameter periods, the
// cached events in playing order, the activity bounds, each note's note-on
// time (by note index: its position in the note track) and every automated
// parameter. A swing replica holds a copy with swing applied.

#include "kiv/lurn/SeqInfoActivityList.h"
#include "kiv/lurn/SeqInfoActivityNoteItem.h"
#include "kiv/lurn/SeqInfoActivityParamItem.h"
#include "kiv/lurn/SeqInfoCachedEvtList.h"
#include "kiv/lurn/SeqInfoParamLocation.h"
#include "kiv/lurn/TimeConv.h"

#include <map>
#include <vector>

namespace kiv::lurn {

class DataDocument;
class EvtTrackNoteInterface;
class PatternInterface;

class SeqInfoActivity {
public:
  using NoteList = SeqInfoActivityList<SeqInfoActivityNoteItem>;
  using ParamList = SeqInfoActivityList<SeqInfoActivityParamItem>;

  // Two positions closer than this are the same.
  static constexpr double TOL_BEAT = 0.00001;
  // The length given to an instantaneous change at a pattern's end.
  static constexpr double INSTANT_BEAT = 1.0 / 256;

  SeqInfoActivity() = default;
  virtual ~SeqInfoActivity() = default;
  SeqInfoActivity(const SeqInfoActivity &) = default;
  SeqInfoActivity &operator=(const SeqInfoActivity &) = default;

  // pat: the latest version of a pattern of doc.
  void cache_pattern_data(const DataDocument &doc, const PatternInterface &pat);
  void apply_swing(SwingResol resol, double pos, double bar_ref_beat, int denom);

  const NoteList &use_note_list() const { return _note_list; }
  NoteList &use_note_list() { return _note_list; }
  const ParamList &use_param_list() const { return _param_list; }
  ParamList &use_param_list() { return _param_list; }
  const SeqInfoCachedEvtList &use_evt_list() const { return _evt_list; }
  SeqInfoCachedEvtList &use_evt_list() { return _evt_list; }
  double get_beg_timestamp_beat() const { return _beg_ts_beat; }
  double get_end_timestamp_beat() const { return _end_ts_beat; }
  // note_index must exist.
  double get_note_on_timestamp(int note_index) const { return _note_on_ts_map.find(note_index)->second; }
  int get_nbr_active_param() const { return static_cast<int>(_total_param_list.size()); }
  const SeqInfoParamLocation &use_active_param_loc(int index) const {
    return _total_param_list[static_cast<std::size_t>(index)];
  }
  bool is_swinged() const { return _swing_flag; }
  // A debugging walk; reports nothing.
  void check_integrity() const;

  bool operator==(const SeqInfoActivity &other) const;

  // The element a note track's notes play on.
  static int get_note_track_element(const EvtTrackNoteInterface &track);

private:
  void cache_note_info(const EvtTrackNoteInterface &track);
  void cache_param_info(const DataDocument &doc, const PatternInterface &pat);
  void find_pattern_bounds(const PatternInterface &pat);
  void make_ordered_event_list(const PatternInterface &pat);

  NoteList _note_list;
  ParamList _param_list;
  SeqInfoCachedEvtList _evt_list;
  std::vector<SeqInfoParamLocation> _total_param_list;
  std::map<int, double> _note_on_ts_map;
  double _beg_ts_beat = TimeConv::TS_INVALID;
  double _end_ts_beat = TimeConv::TS_INVALID;
  bool _swing_flag = false;
};

} // namespace kiv::lurn
