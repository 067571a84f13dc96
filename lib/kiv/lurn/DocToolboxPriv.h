#pragma once

// Existence and reference tests that data objects run before they accept a
// change, in the latest versions (latest_flag true, writer thread) or in the
// published ones (false; also the audio thread under the real-time lock).
// Every object reached is re-resolved to the version asked for, because a
// parent's accessors give its children's latest versions. Where the parent
// is a data class of this library, the child is taken from its handle
// instead: a published walk then never follows a latest pointer, whose
// working version the writer may free at any moment. Operations that expect
// an object to exist do not test it: callers test first. Nothing here
// allocates, logs or locks.

#include "kiv/lurn/DataDocument.h"
#include "kiv/lurn/DataSequence.h"
#include "kiv/lurn/HandleNav.h"
#include "kiv/lurn/SeqTrackInterface.h"
#include "kiv/smev/ParamScope.h"

#include <cstdint>

namespace kiv::lurn {

class DataSeqTrack;
class DataPluginList;
class DataFlowGraph;
class PatternInterface;
class PluginPatListInterface;

class DocToolboxPriv {
public:
  DocToolboxPriv() = delete;

  static bool is_plugin_existing(const DataDocument &doc, std::int32_t plug_id, bool latest_flag);
  // The plug-in must exist.
  static bool is_pattern_existing_for_plugin(const DataDocument &doc, std::int32_t plug_id, std::int32_t pat_id,
                                             bool latest_flag);
  // The plug-in and the pattern must exist.
  static bool is_port_existing(const DataDocument &doc, std::int32_t plug_id, std::int32_t pat_id,
                               kiv::smev::ParamScope scope, int element, bool latest_flag);
  static bool is_plugin_referenced_in_seq(const DataDocument &doc, std::int32_t plug_id, bool latest_flag);
  static bool is_plugin_referenced_in_cnx(const DataDocument &doc, std::int32_t plug_id, bool latest_flag);
  static bool is_pattern_referenced_in_seq(const DataDocument &doc, std::int32_t pat_id, bool latest_flag);

  // The track in the version asked for, as its data class; it must exist.
  template <class TRACK = DataSeqTrack>
  static const TRACK &use_track(const DataDocument &doc, std::int32_t track_id, bool latest_flag) {
    const DataSequence::TrackList &track_list = use_sequence(doc, latest_flag).use_track_list();
    return dynamic_cast<const TRACK &>(
        track_list.use_handle_by_pos(track_list.get_pos_by_id(track_id)).use_ro(latest_flag));
  }

  // Turns a curve's timestamps into pattern-relative ones: for a note scope,
  // the note-on time of the note numbered element (it must exist) in the
  // version asked for; 0.0 for any other scope.
  static double get_param_offset_for_pat_rel_ts(const DataDocument &doc, kiv::smev::ParamScope scope, int element,
                                                const PatternInterface &pat, bool latest_flag);

private:
  static const DataSequence &use_sequence(const DataDocument &doc, bool latest_flag);
  static const DataPluginList &use_plugin_list(const DataDocument &doc, bool latest_flag);
  static const DataFlowGraph &use_flow_graph(const DataDocument &doc, bool latest_flag);
  static const PluginPatListInterface &use_pat_list(const DataDocument &doc, std::int32_t plug_id, bool latest_flag);
  static const PatternInterface &use_pattern(const DataDocument &doc, std::int32_t plug_id, std::int32_t pat_id,
                                             bool latest_flag);
};

} // namespace kiv::lurn
