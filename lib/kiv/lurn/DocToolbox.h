#pragma once

// Look-ups and collections over the engine document through its public
// interfaces, so they see each object's latest version (writer thread).
// Every scan walks the lists in position order and stops at the first
// match; positions carry no meaning. The find_ operations that return a
// reference throw std::runtime_error when nothing matches (callers that
// cannot be sure test first); the out identifiers then hold the last object
// scanned. Nothing here logs or locks.

#include "kiv/smev/ParamScope.h"
#include "kiv/smev/PluginFactory.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace kiv::lurn {

class DocumentInterface;
class EvtNoteInterface;
class ParamCurve;
class PatternInterface;
class PluginFactoryFarmInterface;
class PortInterface;
class SeqPatRefInterface;
class SeqTrackInterface;

class DocToolbox {
public:
  using IdList = std::vector<std::int32_t>;

  DocToolbox() = delete;

  // plug_id: the plug-in scanned (the owner on success), invalid first.
  static const PatternInterface &find_pattern(const DocumentInterface &doc, std::int32_t pat_id,
                                              std::int32_t &plug_id);
  static PatternInterface &find_pattern(DocumentInterface &doc, std::int32_t pat_id, std::int32_t &plug_id);

  static const SeqTrackInterface &find_seq_track(const DocumentInterface &doc, std::int32_t track_id);
  static SeqTrackInterface &find_seq_track(DocumentInterface &doc, std::int32_t track_id);

  // track_id: the track scanned (the owner on success), invalid first.
  static const SeqPatRefInterface &find_pattern_ref(const DocumentInterface &doc, std::int32_t ref_id,
                                                    std::int32_t &track_id);
  static SeqPatRefInterface &find_pattern_ref(DocumentInterface &doc, std::int32_t ref_id, std::int32_t &track_id);

  // Only patterns with a note track are scanned.
  static const EvtNoteInterface &find_note(const DocumentInterface &doc, std::int32_t note_id, std::int32_t &plug_id,
                                           std::int32_t &pat_id);
  static EvtNoteInterface &find_note(DocumentInterface &doc, std::int32_t note_id, std::int32_t &plug_id,
                                     std::int32_t &pat_id);

  static const PortInterface &find_port(const DocumentInterface &doc, std::int32_t port_id, std::int32_t &plug_id,
                                        std::int32_t &pat_id);
  static PortInterface &find_port(DocumentInterface &doc, std::int32_t port_id, std::int32_t &plug_id,
                                  std::int32_t &pat_id);

  // The first port of that scope and element in the pattern, or null. The
  // plug-in and the pattern must exist.
  static const PortInterface *find_port(const DocumentInterface &doc, std::int32_t plug_id, std::int32_t pat_id,
                                        kiv::smev::ParamScope scope, int element);
  static PortInterface *find_port(DocumentInterface &doc, std::int32_t plug_id, std::int32_t pat_id,
                                  kiv::smev::ParamScope scope, int element);

  // Each clears the list first.
  static void collect_cnx_for_plug(IdList &cnx_id_list, const DocumentInterface &doc, std::int32_t plug_id);
  static void collect_tracks_for_plug(IdList &track_id_list, const DocumentInterface &doc, std::int32_t plug_id);
  static void collect_ref_for_pat(IdList &ref_id_list, const DocumentInterface &doc, std::int32_t track_id,
                                  std::int32_t pat_id);
  static void collect_viewctrl(IdList &viewctrl_id_list, const DocumentInterface &doc);

  // The identifiers of the plug-ins of that type the scanned factories
  // offer; 0, or the first description that cannot be read (the set then
  // holds what the factories before it gave).
  static int enumerate_plugins(std::set<std::string> &plug_id_set, const PluginFactoryFarmInterface &farm,
                               kiv::smev::PluginFactory::PluginType type);

  // dest = src with offset added to every timestamp.
  static void translate_curve(ParamCurve &dest, const ParamCurve &src, double offset);
};

} // namespace kiv::lurn
