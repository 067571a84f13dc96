#include "kiv/lurn/DocToolboxPriv.h"

#include "kiv/lurn/DataFlowGraph.h"
#include "kiv/lurn/DataPluginList.h"
#include "kiv/lurn/EvtNoteInterface.h"
#include "kiv/lurn/EvtTrackNoteInterface.h"
#include "kiv/lurn/FlowGraphCnxInterface.h"
#include "kiv/lurn/PatternInterface.h"
#include "kiv/lurn/PluginInterface.h"
#include "kiv/lurn/PluginPatListInterface.h"
#include "kiv/lurn/PortInterface.h"
#include "kiv/lurn/SeqPatRefInterface.h"
#include "kiv/lurn/SmevConvTools.h"

namespace kiv::lurn {

const DataSequence &DocToolboxPriv::use_sequence(const DataDocument &doc, bool latest_flag) {
  return dynamic_cast<const DataSequence &>(
      HandleNav<DataDocument>::use(doc, latest_flag).use_seq_handle().use_ro(latest_flag));
}

const DataPluginList &DocToolboxPriv::use_plugin_list(const DataDocument &doc, bool latest_flag) {
  return dynamic_cast<const DataPluginList &>(
      HandleNav<DataDocument>::use(doc, latest_flag).use_plugin_list_handle().use_ro(latest_flag));
}

const DataFlowGraph &DocToolboxPriv::use_flow_graph(const DataDocument &doc, bool latest_flag) {
  return dynamic_cast<const DataFlowGraph &>(
      HandleNav<DataDocument>::use(doc, latest_flag).use_flow_graph_handle().use_ro(latest_flag));
}

const PluginPatListInterface &DocToolboxPriv::use_pat_list(const DataDocument &doc, std::int32_t plug_id,
                                                           bool latest_flag) {
  const DataPluginList::PluginList &plug_list = use_plugin_list(doc, latest_flag).use_plugin_list();
  const auto &plug = dynamic_cast<const PluginInterface &>(
      plug_list.use_handle_by_pos(plug_list.get_pos_by_id(plug_id)).use_ro(latest_flag));
  return HandleNav<PluginPatListInterface>::use(plug.use_pat_list(), latest_flag);
}

const PatternInterface &DocToolboxPriv::use_pattern(const DataDocument &doc, std::int32_t plug_id,
                                                    std::int32_t pat_id, bool latest_flag) {
  return HandleNav<PatternInterface>::use(use_pat_list(doc, plug_id, latest_flag).use_pattern(pat_id), latest_flag);
}

bool DocToolboxPriv::is_plugin_existing(const DataDocument &doc, std::int32_t plug_id, bool latest_flag) {
  return use_plugin_list(doc, latest_flag).use_plugin_list().get_pos_by_id(plug_id) >= 0;
}

bool DocToolboxPriv::is_pattern_existing_for_plugin(const DataDocument &doc, std::int32_t plug_id,
                                                    std::int32_t pat_id, bool latest_flag) {
  const PluginPatListInterface &pat_list = use_pat_list(doc, plug_id, latest_flag);
  const int nbr_pat = pat_list.get_nbr_patterns();
  for (int pos = 0; pos < nbr_pat; ++pos) {
    if (pat_list.get_pattern_id(pos) == pat_id) {
      return true;
    }
  }
  return false;
}

bool DocToolboxPriv::is_port_existing(const DataDocument &doc, std::int32_t plug_id, std::int32_t pat_id,
                                      kiv::smev::ParamScope scope, int element, bool latest_flag) {
  const PatternInterface &pat = use_pattern(doc, plug_id, pat_id, latest_flag);
  const int nbr_ports = pat.get_nbr_param_ports();
  for (int pos = 0; pos < nbr_ports; ++pos) {
    const PortInterface &port =
        HandleNav<PortInterface>::use(pat.use_param_port(pat.get_param_port_id(pos)), latest_flag);
    if (port.get_scope() == scope && port.get_element() == element) {
      return true;
    }
  }
  return false;
}

bool DocToolboxPriv::is_plugin_referenced_in_seq(const DataDocument &doc, std::int32_t plug_id, bool latest_flag) {
  const DataSequence::TrackList &track_list = use_sequence(doc, latest_flag).use_track_list();
  const long nbr_tracks = track_list.get_nbr_elt();
  for (long pos = 0; pos < nbr_tracks; ++pos) {
    const auto &track = dynamic_cast<const SeqTrackInterface &>(track_list.use_handle_by_pos(pos).use_ro(latest_flag));
    if (track.get_device_id() == plug_id) {
      return true;
    }
  }
  return false;
}

bool DocToolboxPriv::is_plugin_referenced_in_cnx(const DataDocument &doc, std::int32_t plug_id, bool latest_flag) {
  const DataFlowGraph::CnxList &cnx_list = use_flow_graph(doc, latest_flag).use_cnx_list();
  const long nbr_cnx = cnx_list.get_nbr_elt();
  for (long pos = 0; pos < nbr_cnx; ++pos) {
    const auto &cnx = dynamic_cast<const FlowGraphCnxInterface &>(cnx_list.use_handle_by_pos(pos).use_ro(latest_flag));
    if (cnx.get_src_end().get_ref_id() == plug_id || cnx.get_dest_end().get_ref_id() == plug_id) {
      return true;
    }
  }
  return false;
}

bool DocToolboxPriv::is_pattern_referenced_in_seq(const DataDocument &doc, std::int32_t pat_id, bool latest_flag) {
  const DataSequence::TrackList &track_list = use_sequence(doc, latest_flag).use_track_list();
  const long nbr_tracks = track_list.get_nbr_elt();
  for (long track_pos = 0; track_pos < nbr_tracks; ++track_pos) {
    const auto &track =
        dynamic_cast<const SeqTrackInterface &>(track_list.use_handle_by_pos(track_pos).use_ro(latest_flag));
    const int nbr_refs = track.get_nbr_pat_refs();
    for (int ref_pos = 0; ref_pos < nbr_refs; ++ref_pos) {
      const SeqPatRefInterface &ref =
          HandleNav<SeqPatRefInterface>::use(track.use_pat_ref(track.get_pat_ref_id(ref_pos)), latest_flag);
      if (ref.get_pat_ref_id() == pat_id) {
        return true;
      }
    }
  }
  return false;
}

double DocToolboxPriv::get_param_offset_for_pat_rel_ts(const DataDocument &, kiv::smev::ParamScope scope,
                                                       int element, const PatternInterface &pat, bool latest_flag) {
  if (!SmevConvTools::is_param_note(scope)) {
    return 0.0;
  }
  const PatternInterface &pat_v = HandleNav<PatternInterface>::use(pat, latest_flag);
  const EvtTrackNoteInterface &note_track =
      HandleNav<EvtTrackNoteInterface>::use(pat_v.use_evt_track_note(), latest_flag);
  return HandleNav<EvtNoteInterface>::use(note_track.use_note(element), latest_flag).get_note_on_ts();
}

} // namespace kiv::lurn
