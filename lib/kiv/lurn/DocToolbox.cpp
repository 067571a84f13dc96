#include "kiv/lurn/DocToolbox.h"

#include "kiv/gesk/DescMain.h"
#include "kiv/gesk/DescPluginList.h"
#include "kiv/lurn/DocumentInterface.h"
#include "kiv/lurn/EvtNoteInterface.h"
#include "kiv/lurn/EvtTrackNoteInterface.h"
#include "kiv/lurn/FlowGraphCnxInterface.h"
#include "kiv/lurn/FlowGraphInterface.h"
#include "kiv/lurn/IdGen.h"
#include "kiv/lurn/ParamCurve.h"
#include "kiv/lurn/ParamPoint.h"
#include "kiv/lurn/PatternInterface.h"
#include "kiv/lurn/PluginFactoryFarmInterface.h"
#include "kiv/lurn/PluginInterface.h"
#include "kiv/lurn/PluginListInterface.h"
#include "kiv/lurn/PluginPatListInterface.h"
#include "kiv/lurn/PortInterface.h"
#include "kiv/lurn/SeqPatRefInterface.h"
#include "kiv/lurn/SeqTrackInterface.h"
#include "kiv/lurn/SequenceInterface.h"
#include "kiv/lurn/ViewCtrlInterface.h"

#include <stdexcept>

namespace kiv::lurn {

// The non-const forms walk the same objects: a writable document gives
// writable children, so casting the const result back is sound.

const PatternInterface &DocToolbox::find_pattern(const DocumentInterface &doc, std::int32_t pat_id,
                                                 std::int32_t &plug_id) {
  plug_id = IdGen::get_invalid_id();
  const PluginListInterface &plug_list = doc.use_plugin_list();
  const int nbr_plug = plug_list.get_nbr_plugins();
  for (int plug_pos = 0; plug_pos < nbr_plug; ++plug_pos) {
    plug_id = plug_list.get_plugin_id(plug_pos);
    const PluginPatListInterface &pat_list = plug_list.use_plugin(plug_id).use_pat_list();
    const int nbr_pat = pat_list.get_nbr_patterns();
    for (int pat_pos = 0; pat_pos < nbr_pat; ++pat_pos) {
      if (pat_list.get_pattern_id(pat_pos) == pat_id) {
        return pat_list.use_pattern(pat_id);
      }
    }
  }
  throw std::runtime_error("kiv::lurn::DocToolbox::find_pattern(): Pattern not found.");
}

PatternInterface &DocToolbox::find_pattern(DocumentInterface &doc, std::int32_t pat_id, std::int32_t &plug_id) {
  return const_cast<PatternInterface &>(find_pattern(static_cast<const DocumentInterface &>(doc), pat_id, plug_id));
}

const SeqTrackInterface &DocToolbox::find_seq_track(const DocumentInterface &doc, std::int32_t track_id) {
  const SequenceInterface &seq = doc.use_sequence();
  const int nbr_tracks = seq.get_nbr_tracks();
  for (int pos = 0; pos < nbr_tracks; ++pos) {
    if (seq.get_track_id(pos) == track_id) {
      return seq.use_track(track_id);
    }
  }
  throw std::runtime_error("kiv::lurn::DocToolbox::find_seq_track(): Sequence track not found.");
}

SeqTrackInterface &DocToolbox::find_seq_track(DocumentInterface &doc, std::int32_t track_id) {
  return const_cast<SeqTrackInterface &>(find_seq_track(static_cast<const DocumentInterface &>(doc), track_id));
}

const SeqPatRefInterface &DocToolbox::find_pattern_ref(const DocumentInterface &doc, std::int32_t ref_id,
                                                       std::int32_t &track_id) {
  track_id = IdGen::get_invalid_id();
  const SequenceInterface &seq = doc.use_sequence();
  const int nbr_tracks = seq.get_nbr_tracks();
  for (int track_pos = 0; track_pos < nbr_tracks; ++track_pos) {
    track_id = seq.get_track_id(track_pos);
    const SeqTrackInterface &track = seq.use_track(track_id);
    const int nbr_refs = track.get_nbr_pat_refs();
    for (int ref_pos = 0; ref_pos < nbr_refs; ++ref_pos) {
      if (track.get_pat_ref_id(ref_pos) == ref_id) {
        return track.use_pat_ref(ref_id);
      }
    }
  }
  throw std::runtime_error("kiv::lurn::DocToolbox::find_pattern_ref(): Pattern reference not found.");
}

SeqPatRefInterface &DocToolbox::find_pattern_ref(DocumentInterface &doc, std::int32_t ref_id, std::int32_t &track_id) {
  return const_cast<SeqPatRefInterface &>(
      find_pattern_ref(static_cast<const DocumentInterface &>(doc), ref_id, track_id));
}

const EvtNoteInterface &DocToolbox::find_note(const DocumentInterface &doc, std::int32_t note_id,
                                              std::int32_t &plug_id, std::int32_t &pat_id) {
  plug_id = IdGen::get_invalid_id();
  pat_id = IdGen::get_invalid_id();
  const PluginListInterface &plug_list = doc.use_plugin_list();
  const int nbr_plug = plug_list.get_nbr_plugins();
  for (int plug_pos = 0; plug_pos < nbr_plug; ++plug_pos) {
    plug_id = plug_list.get_plugin_id(plug_pos);
    const PluginPatListInterface &pat_list = plug_list.use_plugin(plug_id).use_pat_list();
    const int nbr_pat = pat_list.get_nbr_patterns();
    for (int pat_pos = 0; pat_pos < nbr_pat; ++pat_pos) {
      pat_id = pat_list.get_pattern_id(pat_pos);
      const PatternInterface &pat = pat_list.use_pattern(pat_id);
      if (!pat.has_evt_track_note()) {
        continue;
      }
      const EvtTrackNoteInterface &note_track = pat.use_evt_track_note();
      const int nbr_notes = note_track.get_nbr_notes();
      for (int note_pos = 0; note_pos < nbr_notes; ++note_pos) {
        if (note_track.get_note_id(note_pos) == note_id) {
          return note_track.use_note(note_id);
        }
      }
    }
  }
  throw std::runtime_error("kiv::lurn::DocToolbox::find_note(): Note not found.");
}

EvtNoteInterface &DocToolbox::find_note(DocumentInterface &doc, std::int32_t note_id, std::int32_t &plug_id,
                                        std::int32_t &pat_id) {
  return const_cast<EvtNoteInterface &>(
      find_note(static_cast<const DocumentInterface &>(doc), note_id, plug_id, pat_id));
}

const PortInterface &DocToolbox::find_port(const DocumentInterface &doc, std::int32_t port_id,
                                           std::int32_t &plug_id, std::int32_t &pat_id) {
  plug_id = IdGen::get_invalid_id();
  pat_id = IdGen::get_invalid_id();
  const PluginListInterface &plug_list = doc.use_plugin_list();
  const int nbr_plug = plug_list.get_nbr_plugins();
  for (int plug_pos = 0; plug_pos < nbr_plug; ++plug_pos) {
    plug_id = plug_list.get_plugin_id(plug_pos);
    const PluginPatListInterface &pat_list = plug_list.use_plugin(plug_id).use_pat_list();
    const int nbr_pat = pat_list.get_nbr_patterns();
    for (int pat_pos = 0; pat_pos < nbr_pat; ++pat_pos) {
      pat_id = pat_list.get_pattern_id(pat_pos);
      const PatternInterface &pat = pat_list.use_pattern(pat_id);
      const int nbr_ports = pat.get_nbr_param_ports();
      for (int port_pos = 0; port_pos < nbr_ports; ++port_pos) {
        if (pat.get_param_port_id(port_pos) == port_id) {
          return pat.use_param_port(port_id);
        }
      }
    }
  }
  throw std::runtime_error("kiv::lurn::DocToolbox::find_port(): Port not found.");
}

PortInterface &DocToolbox::find_port(DocumentInterface &doc, std::int32_t port_id, std::int32_t &plug_id,
                                     std::int32_t &pat_id) {
  return const_cast<PortInterface &>(find_port(static_cast<const DocumentInterface &>(doc), port_id, plug_id, pat_id));
}

const PortInterface *DocToolbox::find_port(const DocumentInterface &doc, std::int32_t plug_id, std::int32_t pat_id,
                                           kiv::smev::ParamScope scope, int element) {
  const PatternInterface &pat = doc.use_plugin_list().use_plugin(plug_id).use_pat_list().use_pattern(pat_id);
  const int nbr_ports = pat.get_nbr_param_ports();
  for (int port_pos = 0; port_pos < nbr_ports; ++port_pos) {
    const PortInterface &port = pat.use_param_port(pat.get_param_port_id(port_pos));
    if (port.get_scope() == scope && port.get_element() == element) {
      return &port;
    }
  }
  return nullptr;
}

PortInterface *DocToolbox::find_port(DocumentInterface &doc, std::int32_t plug_id, std::int32_t pat_id,
                                     kiv::smev::ParamScope scope, int element) {
  return const_cast<PortInterface *>(
      find_port(static_cast<const DocumentInterface &>(doc), plug_id, pat_id, scope, element));
}

void DocToolbox::collect_cnx_for_plug(IdList &cnx_id_list, const DocumentInterface &doc, std::int32_t plug_id) {
  cnx_id_list.clear();
  const FlowGraphInterface &graph = doc.use_flow_graph();
  const int nbr_cnx = graph.get_nbr_cnx();
  for (int pos = 0; pos < nbr_cnx; ++pos) {
    const std::int32_t cnx_id = graph.get_cnx_id(pos);
    const FlowGraphCnxInterface &cnx = graph.use_cnx(cnx_id);
    if (cnx.get_src_end().get_ref_id() == plug_id || cnx.get_dest_end().get_ref_id() == plug_id) {
      cnx_id_list.push_back(cnx_id);
    }
  }
}

void DocToolbox::collect_tracks_for_plug(IdList &track_id_list, const DocumentInterface &doc, std::int32_t plug_id) {
  track_id_list.clear();
  const SequenceInterface &seq = doc.use_sequence();
  const int nbr_tracks = seq.get_nbr_tracks();
  for (int pos = 0; pos < nbr_tracks; ++pos) {
    const std::int32_t track_id = seq.get_track_id(pos);
    if (seq.use_track(track_id).get_device_id() == plug_id) {
      track_id_list.push_back(track_id);
    }
  }
}

void DocToolbox::collect_ref_for_pat(IdList &ref_id_list, const DocumentInterface &doc, std::int32_t track_id,
                                     std::int32_t pat_id) {
  ref_id_list.clear();
  const SeqTrackInterface &track = doc.use_sequence().use_track(track_id);
  const int nbr_refs = track.get_nbr_pat_refs();
  for (int pos = 0; pos < nbr_refs; ++pos) {
    const std::int32_t ref_id = track.get_pat_ref_id(pos);
    if (track.use_pat_ref(ref_id).get_pat_ref_id() == pat_id) {
      ref_id_list.push_back(ref_id);
    }
  }
}

void DocToolbox::collect_viewctrl(IdList &viewctrl_id_list, const DocumentInterface &doc) {
  viewctrl_id_list.clear();
  const PluginListInterface &plug_list = doc.use_plugin_list();
  const int nbr_plug = plug_list.get_nbr_plugins();
  for (int plug_pos = 0; plug_pos < nbr_plug; ++plug_pos) {
    const PluginInterface &plug = plug_list.use_plugin(plug_list.get_plugin_id(plug_pos));
    const int nbr_vc = plug.get_nbr_viewctrl();
    for (int vc_pos = 0; vc_pos < nbr_vc; ++vc_pos) {
      viewctrl_id_list.push_back(plug.get_viewctrl_id(vc_pos));
    }
  }
}

int DocToolbox::enumerate_plugins(std::set<std::string> &plug_id_set, const PluginFactoryFarmInterface &farm,
                                  kiv::smev::PluginFactory::PluginType type) {
  plug_id_set.clear();
  int status = 0;
  const auto &fact_map = farm.use_plugin_set_info().use_fact_map();
  for (auto it = fact_map.begin(); it != fact_map.end() && status == 0; ++it) {
    kiv::gesk::DescMain desc;
    kiv::gesk::DescPluginList plug_list;
    desc.add_desc_part(plug_list);
    status = desc.conv_from_bin(it->second.use_info());
    if (status == 0) {
      const int nbr_plug = plug_list.get_nbr_plugins();
      for (int pos = 0; pos < nbr_plug; ++pos) {
        if (plug_list.get_plug_type(pos) == type) {
          plug_id_set.insert(plug_list.get_plug_id(pos));
        }
      }
    }
  }
  return status;
}

void DocToolbox::translate_curve(ParamCurve &dest, const ParamCurve &src, double offset) {
  dest.clear();
  const int nbr_points = src.get_nbr_points();
  for (int pos = 0; pos < nbr_points; ++pos) {
    ParamPoint point(src.get_point(pos));
    point.set_timestamp(point.get_timestamp() + offset);
    dest.add_point(point);
  }
}

} // namespace kiv::lurn
