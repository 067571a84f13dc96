#include "DocTestDoc.h"

#include "kiv/lurn/DocToolboxPriv.h"
#include "kiv/mem/TransactionGuard.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace kiv::lurn;
using namespace kiv::lurn::test;
using kiv::smev::ParamScope_DATA_NOTE_IN;
using kiv::smev::ParamScope_DATA_NOTE_OUT;
using kiv::smev::ParamScope_GLOBAL;

TEST(DocToolboxPriv, ExistenceTestsOnAQuietDocumentAgreeInBothVersions) {
  DocTestDoc t;
  for (const bool latest : {true, false}) {
    SCOPED_TRACE(latest ? "latest" : "published");
    EXPECT_TRUE(DocToolboxPriv::is_plugin_existing(t.doc(), t.id(t._p2), latest));
    EXPECT_FALSE(DocToolboxPriv::is_plugin_existing(t.doc(), t.id(t._a), latest));
    EXPECT_TRUE(DocToolboxPriv::is_pattern_existing_for_plugin(t.doc(), t.id(t._p1), t.id(t._b), latest));
    EXPECT_FALSE(DocToolboxPriv::is_pattern_existing_for_plugin(t.doc(), t.id(t._p2), t.id(t._b), latest));
    EXPECT_TRUE(DocToolboxPriv::is_port_existing(t.doc(), t.id(t._p1), t.id(t._b), ParamScope_DATA_NOTE_IN,
                                                 t.id(t._n1), latest));
    EXPECT_FALSE(DocToolboxPriv::is_port_existing(t.doc(), t.id(t._p1), t.id(t._b), ParamScope_DATA_NOTE_OUT,
                                                  t.id(t._n1), latest));
    EXPECT_FALSE(DocToolboxPriv::is_port_existing(t.doc(), t.id(t._p1), t.id(t._a), ParamScope_GLOBAL, 0, latest));
    EXPECT_TRUE(DocToolboxPriv::is_plugin_referenced_in_seq(t.doc(), t.id(t._p2), latest));
    EXPECT_TRUE(DocToolboxPriv::is_plugin_referenced_in_cnx(t.doc(), t.id(t._p1), latest));
    EXPECT_TRUE(DocToolboxPriv::is_pattern_referenced_in_seq(t.doc(), t.id(t._c), latest));
    EXPECT_EQ(DocToolboxPriv::use_track<TestTrack>(t.doc(), t.id(t._t1), latest)._device_id, t.id(t._p1));
  }
}

TEST(DocToolboxPriv, AnUnreferencedPluginOrPatternIsReportedSo) {
  DocTestDoc t;
  const HandleSPtr lone = t.add_plugin();
  const HandleSPtr lone_pat = t.add_pattern(lone, false);
  for (const bool latest : {true, false}) {
    EXPECT_TRUE(DocToolboxPriv::is_plugin_existing(t.doc(), t.id(lone), latest));
    EXPECT_FALSE(DocToolboxPriv::is_plugin_referenced_in_seq(t.doc(), t.id(lone), latest));
    EXPECT_FALSE(DocToolboxPriv::is_plugin_referenced_in_cnx(t.doc(), t.id(lone), latest));
    EXPECT_FALSE(DocToolboxPriv::is_pattern_referenced_in_seq(t.doc(), t.id(lone_pat), latest));
  }
}

TEST(DocToolboxPriv, ATrackAddedInAnOpenTransactionIsSeenOnlyInTheLatestVersion) {
  DocTestDoc t;
  const HandleSPtr lone = t.add_plugin();
  ObjectHandle &seq_hnd = t.seq().get_handle();
  const HandleSPtr track = make_node<TestTrack>(t.id(lone));
  t._core.use_transaction().add(seq_hnd);
  {
    kiv::mem::TransactionGuard<kiv::mem::TransactionMultiple> guard(t._core.use_transaction());
    dynamic_cast<DataSequence &>(seq_hnd.use_for_mod()).use_track_list().add_elt(track);
    EXPECT_TRUE(DocToolboxPriv::is_plugin_referenced_in_seq(t.doc(), t.id(lone), true));
    EXPECT_FALSE(DocToolboxPriv::is_plugin_referenced_in_seq(t.doc(), t.id(lone), false));
    EXPECT_EQ(&DocToolboxPriv::use_track<TestTrack>(t.doc(), t.id(track), true), &track->use_latest());
    guard.commit_fast();
  }
  EXPECT_TRUE(DocToolboxPriv::is_plugin_referenced_in_seq(t.doc(), t.id(lone), true));
  EXPECT_TRUE(DocToolboxPriv::is_plugin_referenced_in_seq(t.doc(), t.id(lone), false));
}

TEST(DocToolboxPriv, EveryLevelIsReadInTheVersionAsked) {
  DocTestDoc t;
  const HandleSPtr lone = t.add_plugin();
  const HandleSPtr lone_pat = t.add_pattern(lone, false);
  // A reference moved to the lone pattern in its own open transaction: its
  // track and the sequence are still published as they were.
  working<TestPatRef>(t._r2)._pat_id = t.id(lone_pat);
  EXPECT_TRUE(DocToolboxPriv::is_pattern_referenced_in_seq(t.doc(), t.id(lone_pat), true));
  EXPECT_FALSE(DocToolboxPriv::is_pattern_referenced_in_seq(t.doc(), t.id(lone_pat), false));
  t._r2->rollback();
  EXPECT_FALSE(DocToolboxPriv::is_pattern_referenced_in_seq(t.doc(), t.id(lone_pat), true));
  // A port given another element in its own open transaction.
  working<TestPort>(t._pc1)._element = 7;
  EXPECT_FALSE(DocToolboxPriv::is_port_existing(t.doc(), t.id(t._p2), t.id(t._c), ParamScope_GLOBAL, 0, true));
  EXPECT_TRUE(DocToolboxPriv::is_port_existing(t.doc(), t.id(t._p2), t.id(t._c), ParamScope_GLOBAL, 0, false));
  EXPECT_TRUE(DocToolboxPriv::is_port_existing(t.doc(), t.id(t._p2), t.id(t._c), ParamScope_GLOBAL, 7, true));
  EXPECT_FALSE(DocToolboxPriv::is_port_existing(t.doc(), t.id(t._p2), t.id(t._c), ParamScope_GLOBAL, 7, false));
  t._pc1->rollback();
  // A pattern referenced only in a track's working version.
  working<TestTrack>(t._t2)._ref_list.add_elt(make_node<TestPatRef>(t.id(lone_pat)));
  EXPECT_TRUE(DocToolboxPriv::is_pattern_referenced_in_seq(t.doc(), t.id(lone_pat), true));
  EXPECT_FALSE(DocToolboxPriv::is_pattern_referenced_in_seq(t.doc(), t.id(lone_pat), false));
  t._t2->rollback();
  EXPECT_FALSE(DocToolboxPriv::is_pattern_referenced_in_seq(t.doc(), t.id(lone_pat), true));
  // A pattern added in the plug-in's pattern list's working version.
  const HandleSPtr new_pat = make_node<TestPattern>(false);
  working<TestPatList>(latest<TestPlugin>(lone)._pat_list_sptr)._pat_list.add_elt(new_pat);
  EXPECT_TRUE(DocToolboxPriv::is_pattern_existing_for_plugin(t.doc(), t.id(lone), t.id(new_pat), true));
  EXPECT_FALSE(DocToolboxPriv::is_pattern_existing_for_plugin(t.doc(), t.id(lone), t.id(new_pat), false));
  latest<TestPlugin>(lone)._pat_list_sptr->rollback();
}

TEST(DocToolboxPriv, AConnectionAddedInAnOpenTransactionIsSeenOnlyInTheLatestVersion) {
  DocTestDoc t;
  const HandleSPtr lone = t.add_plugin();
  ObjectHandle &graph_hnd = t.graph().get_handle();
  dynamic_cast<DataFlowGraph &>(graph_hnd.use_for_mod())
      .use_cnx_list()
      .add_elt(make_node<TestCnx>(FlowGraphCnxEnd(t.id(t._p1), 2), FlowGraphCnxEnd(t.id(lone), 0)));
  EXPECT_TRUE(DocToolboxPriv::is_plugin_referenced_in_cnx(t.doc(), t.id(lone), true));
  EXPECT_FALSE(DocToolboxPriv::is_plugin_referenced_in_cnx(t.doc(), t.id(lone), false));
  graph_hnd.rollback();
  EXPECT_FALSE(DocToolboxPriv::is_plugin_referenced_in_cnx(t.doc(), t.id(lone), true));
}

TEST(DocToolboxPriv, APublishedWalkNeverPassesThroughAWorkingVersionOfItsListsChildren) {
  DocTestDoc t;
  // Working versions the writer could drop at any time.
  const TestTrack &track_w = working<TestTrack>(t._t2);
  const TestCnx &cnx_w = working<TestCnx>(t._x1);
  const TestPlugin &plug_w = working<TestPlugin>(t._p2);
  const HandleSPtr lone = t.add_plugin();
  EXPECT_TRUE(DocToolboxPriv::is_plugin_referenced_in_seq(t.doc(), t.id(t._p2), false));
  EXPECT_FALSE(DocToolboxPriv::is_plugin_referenced_in_seq(t.doc(), t.id(lone), false));
  EXPECT_TRUE(DocToolboxPriv::is_plugin_referenced_in_cnx(t.doc(), t.id(t._p2), false));
  EXPECT_FALSE(DocToolboxPriv::is_pattern_referenced_in_seq(t.doc(), t.id(lone), false));
  EXPECT_TRUE(DocToolboxPriv::is_pattern_existing_for_plugin(t.doc(), t.id(t._p2), t.id(t._c), false));
  EXPECT_EQ(&DocToolboxPriv::use_track<TestTrack>(t.doc(), t.id(t._t2), false), &t._t2->use_safe());
  EXPECT_EQ(track_w._nbr_handle_reads, 0);
  EXPECT_EQ(cnx_w._nbr_handle_reads, 0);
  EXPECT_EQ(plug_w._nbr_handle_reads, 0);
  // The same walks in the latest versions go through them.
  EXPECT_EQ(&DocToolboxPriv::use_track<TestTrack>(t.doc(), t.id(t._t2), true), &track_w);
  for (const HandleSPtr *hnd : {&t._t2, &t._x1, &t._p2}) {
    (*hnd)->rollback();
  }
}

TEST(DocToolboxPriv, ParamOffsetIsTheNoteOnTimeForNoteScopesOnly) {
  DocTestDoc t;
  const PatternInterface &pat_a = latest<TestPattern>(t._a);
  for (const bool latest_flag : {true, false}) {
    EXPECT_DOUBLE_EQ(DocToolboxPriv::get_param_offset_for_pat_rel_ts(t.doc(), ParamScope_DATA_NOTE_IN, t.id(t._n2),
                                                                     pat_a, latest_flag),
                     5.0);
    EXPECT_DOUBLE_EQ(DocToolboxPriv::get_param_offset_for_pat_rel_ts(t.doc(), ParamScope_DATA_NOTE_OUT, t.id(t._n1),
                                                                     pat_a, latest_flag),
                     2.0);
    for (const auto scope : {kiv::smev::ParamScope_GLOBAL, kiv::smev::ParamScope_AUDIO_IN,
                             kiv::smev::ParamScope_DATA_OUT}) {
      EXPECT_EQ(DocToolboxPriv::get_param_offset_for_pat_rel_ts(t.doc(), scope, 0, pat_a, latest_flag), 0.0);
    }
  }
  // A note moved in an open transaction: each version gives its own time.
  working<TestNote>(t._n2)._note_on_ts = 6.5;
  EXPECT_DOUBLE_EQ(
      DocToolboxPriv::get_param_offset_for_pat_rel_ts(t.doc(), ParamScope_DATA_NOTE_IN, t.id(t._n2), pat_a, true), 6.5);
  EXPECT_DOUBLE_EQ(
      DocToolboxPriv::get_param_offset_for_pat_rel_ts(t.doc(), ParamScope_DATA_NOTE_IN, t.id(t._n2), pat_a, false),
      5.0);
  t._n2->rollback();
}

} // namespace
