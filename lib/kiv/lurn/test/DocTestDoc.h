#pragma once

// A small engine document on the data-core stand-in, built in its published
// versions:
//   plug-ins P1 (patterns A with notes N1 at 2.0 and N2 at 5.0, and B
//   without note track, with ports PB1 (global, 0) and PB2 (note in, N1)),
//   P2 (pattern C with port PC1 (global, 0));
//   tracks T1 (device P1, references R1 → A, R2 → B, R3 → A) and T2 (device
//   P2, reference R4 → C);
//   connections X1 P1:0 → P2:1 and X2 P2:0 → P1:1; view controllers
//   101, 102 on P1, 103 on P2.

#include "DataCoreStandIn.h"
#include "DocTestTree.h"

#include "kiv/lurn/DataDocument.h"
#include "kiv/lurn/DataFlowGraph.h"
#include "kiv/lurn/DataPluginList.h"
#include "kiv/lurn/DataSequence.h"

#include <cstdint>

namespace kiv::lurn::test {

struct DocTestDoc {
  DataCore _core;

  HandleSPtr _p1 = add_plugin();
  HandleSPtr _p2 = add_plugin();
  HandleSPtr _a = add_pattern(_p1, true);
  HandleSPtr _b = add_pattern(_p1, false);
  HandleSPtr _c = add_pattern(_p2, false);
  HandleSPtr _n1 = add_note(_a, 2.0);
  HandleSPtr _n2 = add_note(_a, 5.0);
  HandleSPtr _pb1 = add_port(_b, kiv::smev::ParamScope_GLOBAL, 0);
  HandleSPtr _pb2 = add_port(_b, kiv::smev::ParamScope_DATA_NOTE_IN, id(_n1));
  HandleSPtr _pc1 = add_port(_c, kiv::smev::ParamScope_GLOBAL, 0);
  HandleSPtr _t1 = add_track(id(_p1));
  HandleSPtr _t2 = add_track(id(_p2));
  HandleSPtr _r1 = add_ref(_t1, id(_a));
  HandleSPtr _r2 = add_ref(_t1, id(_b));
  HandleSPtr _r3 = add_ref(_t1, id(_a));
  HandleSPtr _r4 = add_ref(_t2, id(_c));
  HandleSPtr _x1 = add_cnx(id(_p1), 0, id(_p2), 1);
  HandleSPtr _x2 = add_cnx(id(_p2), 0, id(_p1), 1);

  DocTestDoc() {
    latest<TestPlugin>(_p1)._viewctrl_id_list = {101, 102};
    latest<TestPlugin>(_p2)._viewctrl_id_list = {103};
  }

  // Latest versions, looked up each time: a commit replaces them.
  DataDocument &doc() { return _core.use_doc(); }
  DataSequence &seq() { return dynamic_cast<DataSequence &>(doc().use_sequence()); }
  DataPluginList &plug_list() { return dynamic_cast<DataPluginList &>(doc().use_plugin_list()); }
  DataFlowGraph &graph() { return dynamic_cast<DataFlowGraph &>(doc().use_flow_graph()); }

  static std::int32_t id(const HandleSPtr &hnd_sptr) {
    return dynamic_cast<const DocObjectInterface &>(hnd_sptr->use_latest()).get_id();
  }

  HandleSPtr add_plugin() {
    HandleSPtr hnd = make_node<TestPlugin>();
    plug_list().use_plugin_list().add_elt(hnd);
    return hnd;
  }
  static HandleSPtr add_pattern(const HandleSPtr &plug, bool note_track_flag) {
    HandleSPtr hnd = make_node<TestPattern>(note_track_flag);
    latest<TestPlugin>(plug).use_pats()._pat_list.add_elt(hnd);
    return hnd;
  }
  static HandleSPtr add_note(const HandleSPtr &pat, double note_on_ts) {
    HandleSPtr hnd = make_node<TestNote>(note_on_ts);
    latest<TestPattern>(pat).use_note_track()._note_list.add_elt(hnd);
    return hnd;
  }
  static HandleSPtr add_port(const HandleSPtr &pat, kiv::smev::ParamScope scope, int element) {
    HandleSPtr hnd = make_node<TestPort>(scope, element);
    latest<TestPattern>(pat)._port_list.add_elt(hnd);
    return hnd;
  }
  HandleSPtr add_track(std::int32_t device_id) {
    HandleSPtr hnd = make_node<TestTrack>(device_id);
    seq().use_track_list().add_elt(hnd);
    return hnd;
  }
  static HandleSPtr add_ref(const HandleSPtr &track, std::int32_t pat_id) {
    HandleSPtr hnd = make_node<TestPatRef>(pat_id);
    latest<TestTrack>(track)._ref_list.add_elt(hnd);
    return hnd;
  }
  HandleSPtr add_cnx(std::int32_t src_id, int src_pin, std::int32_t dest_id, int dest_pin) {
    HandleSPtr hnd = make_node<TestCnx>(FlowGraphCnxEnd(src_id, src_pin), FlowGraphCnxEnd(dest_id, dest_pin));
    graph().use_cnx_list().add_elt(hnd);
    return hnd;
  }
};

} // namespace kiv::lurn::test
