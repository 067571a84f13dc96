#pragma once

// Patterns X and Y of plug-in P1 as data objects on the sequence test
// document, with their client objects.

#include "SeqTestDoc.h"

#include "kiv/lurn/DataEvtTrackNote.h"
#include "kiv/lurn/DataPattern.h"
#include "kiv/lurn/DataPort.h"
#include "kiv/lurn/LlciPattern.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::lurn::test {

struct PatTestDoc : SeqTestDoc {
  HandleSPtr _x = add_data_pattern(_p1);
  HandleSPtr _y = add_data_pattern(_p1);
  LlciPattern _client_x{_core, _x, _core.use_transaction()};
  LlciPattern _client_y{_core, _y, _core.use_transaction()};

  PatTestDoc() {
    _core._param_list[{id(_p1), kiv::smev::ParamScope_GLOBAL}] = {false, true};
    _core._param_list[{id(_p1), kiv::smev::ParamScope_DATA_IN}] = std::vector<bool>(8, false);
  }

  HandleSPtr add_data_pattern(const HandleSPtr &plug) {
    TestPlugin &plugin = latest<TestPlugin>(plug);
    HandleSPtr hnd = make_node<DataPattern>(_core, *plugin._pat_list_sptr);
    plugin.use_pats()._pat_list.add_elt(hnd);
    return hnd;
  }
  static const DataPattern &published(const HandleSPtr &pat) { return dynamic_cast<const DataPattern &>(pat->use_safe()); }
  static const DataEvtTrackNote &published_notes(const HandleSPtr &pat) {
    return dynamic_cast<const DataEvtTrackNote &>(published(pat).use_track_note_sptr()->use_safe());
  }
  static ObjectHandle &port_handle(const HandleSPtr &pat, std::int32_t port_id) {
    const DataPattern::PortList &list = published(pat).use_port_list();
    return list.use_handle_by_pos(list.get_pos_by_id(port_id));
  }
  // A parameter track put straight into the port's published version.
  static HandleSPtr add_param_track(const HandleSPtr &pat, std::int32_t port_id, int index, const ParamCurve &curve) {
    HandleSPtr hnd = make_node<TestTrackParam>(index);
    latest<TestTrackParam>(hnd)._curve = curve;
    dynamic_cast<DataPort &>(port_handle(pat, port_id).use_latest_rw()).use_param_list().add_elt(hnd);
    return hnd;
  }
  std::string pat_msg(const HandleSPtr &pat) {
    return "update_pattern " + std::to_string(id(_p1)) + " " + std::to_string(id(pat));
  }
};

} // namespace kiv::lurn::test
