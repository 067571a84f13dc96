#include "DocTestDoc.h"

#include "kiv/lurn/DataDocument.h"
#include "kiv/lurn/DataFlowGraph.h"
#include "kiv/lurn/DataPluginList.h"
#include "kiv/lurn/DataSampleList.h"
#include "kiv/lurn/DataSequence.h"
#include "kiv/lurn/DocToolboxPriv.h"
#include "kiv/lurn/LlciWrite.h"
#include "kiv/mem/TransactionGuard.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>

namespace {

using namespace kiv::lurn;
using namespace kiv::lurn::test;
using Guard = kiv::mem::TransactionGuard<kiv::mem::TransactionMultiple>;

TEST(DataDocument, ItsFourChildrenHangUnderTheDocumentsHandle) {
  DataCore core;
  DataDocument &doc = core.use_doc();
  EXPECT_EQ(&doc.get_handle(), &core.use_doc_handle());
  EXPECT_GT(doc.get_id(), 0);
  auto &seq = dynamic_cast<DataSequence &>(doc.use_sequence());
  auto &graph = dynamic_cast<DataFlowGraph &>(doc.use_flow_graph());
  auto &samples = dynamic_cast<DataSampleList &>(doc.use_sample_list());
  auto &plugs = dynamic_cast<DataPluginList &>(doc.use_plugin_list());
  EXPECT_EQ(seq.get_parent_ptr(), &core.use_doc_handle());
  EXPECT_EQ(graph.get_parent_ptr(), &core.use_doc_handle());
  EXPECT_EQ(samples.get_parent_ptr(), &core.use_doc_handle());
  EXPECT_EQ(plugs.get_parent_ptr(), &core.use_doc_handle());
  EXPECT_EQ(&seq.use_data_core(), &core);
  EXPECT_EQ(&plugs.use_data_core(), &core);
  const std::set<std::int32_t> ids{doc.get_id(), seq.get_id(), graph.get_id(), samples.get_id(), plugs.get_id()};
  EXPECT_EQ(ids.size(), 5u);
  EXPECT_GT(*ids.begin(), 0);
  // Made in this order: sequence, flow graph, sample list, plug-in list.
  EXPECT_LT(seq.get_id(), graph.get_id());
  EXPECT_LT(graph.get_id(), samples.get_id());
  EXPECT_LT(samples.get_id(), plugs.get_id());
  // Each child is the published and latest version of its own handle.
  for (const HandleAttachableInterface *obj : {static_cast<const HandleAttachableInterface *>(&seq),
                                               static_cast<const HandleAttachableInterface *>(&graph),
                                               static_cast<const HandleAttachableInterface *>(&samples),
                                               static_cast<const HandleAttachableInterface *>(&plugs)}) {
    EXPECT_EQ(&obj->get_handle().use_safe(), obj);
    EXPECT_EQ(&obj->get_handle().use_latest(), obj);
  }
  EXPECT_EQ(seq.get_nbr_tracks(), 0);
  EXPECT_EQ(graph.get_nbr_cnx(), 0);
  EXPECT_EQ(samples.get_nbr_samples(), 0);
  EXPECT_EQ(plugs.get_nbr_plugins(), 0);
}

TEST(DataDocument, AccessorsGiveTheChildrensLatestVersions) {
  DataCore core;
  DataDocument &doc = core.use_doc();
  const DataDocument &cdoc = doc;
  ObjectHandle &seq_hnd = dynamic_cast<DataSequence &>(doc.use_sequence()).get_handle();
  ObjectHandle &plugs_hnd = dynamic_cast<DataPluginList &>(doc.use_plugin_list()).get_handle();
  ObjectHandle &graph_hnd = dynamic_cast<DataFlowGraph &>(doc.use_flow_graph()).get_handle();
  ObjectHandle &samples_hnd = dynamic_cast<DataSampleList &>(doc.use_sample_list()).get_handle();
  for (ObjectHandle *hnd : {&seq_hnd, &plugs_hnd, &graph_hnd, &samples_hnd}) {
    hnd->use_for_mod();
  }
  EXPECT_EQ(&dynamic_cast<HandleAttachableInterface &>(doc.use_sequence()), &seq_hnd.use_latest());
  EXPECT_EQ(&dynamic_cast<const HandleAttachableInterface &>(cdoc.use_sequence()), &seq_hnd.use_latest());
  EXPECT_NE(&seq_hnd.use_latest(), &seq_hnd.use_safe());
  EXPECT_EQ(&dynamic_cast<HandleAttachableInterface &>(doc.use_plugin_list()), &plugs_hnd.use_latest());
  EXPECT_EQ(&dynamic_cast<const HandleAttachableInterface &>(cdoc.use_plugin_list()), &plugs_hnd.use_latest());
  EXPECT_EQ(&dynamic_cast<HandleAttachableInterface &>(doc.use_flow_graph()), &graph_hnd.use_latest());
  EXPECT_EQ(&dynamic_cast<const HandleAttachableInterface &>(cdoc.use_flow_graph()), &graph_hnd.use_latest());
  EXPECT_EQ(&dynamic_cast<HandleAttachableInterface &>(doc.use_sample_list()), &samples_hnd.use_latest());
  EXPECT_EQ(&dynamic_cast<const HandleAttachableInterface &>(cdoc.use_sample_list()), &samples_hnd.use_latest());
  for (ObjectHandle *hnd : {&seq_hnd, &plugs_hnd, &graph_hnd, &samples_hnd}) {
    hnd->rollback();
  }
  EXPECT_EQ(&dynamic_cast<HandleAttachableInterface &>(doc.use_sequence()), &seq_hnd.use_safe());
}

TEST(DataDocument, ACloneSharesTheChildrenAndKeepsTheIdentifier) {
  DataCore core;
  ObjectHandle &doc_hnd = core.use_doc_handle();
  const auto &published = dynamic_cast<const DataDocument &>(doc_hnd.use_safe());
  auto &clone = dynamic_cast<DataDocument &>(doc_hnd.use_for_mod());
  EXPECT_NE(&clone, &published);
  EXPECT_EQ(clone.get_id(), published.get_id());
  EXPECT_EQ(&clone.get_handle(), &doc_hnd);
  EXPECT_EQ(&clone.use_sequence(), &published.use_sequence());
  EXPECT_EQ(&clone.use_flow_graph(), &published.use_flow_graph());
  EXPECT_EQ(&clone.use_sample_list(), &published.use_sample_list());
  EXPECT_EQ(&clone.use_plugin_list(), &published.use_plugin_list());
  doc_hnd.rollback();
}

TEST(DataDocument, ItsCommitPublishesEveryChildWithAnOpenTransaction) {
  DocTestDoc t;
  ObjectHandle &doc_hnd = t._core.use_doc_handle();
  ObjectHandle &seq_hnd = t.seq().get_handle();
  ObjectHandle &plugs_hnd = t.plug_list().get_handle();
  ObjectHandle &graph_hnd = t.graph().get_handle();
  doc_hnd.use_for_mod();
  const HandleSPtr track = make_node<TestTrack>(t.id(t._p1));
  dynamic_cast<DataSequence &>(seq_hnd.use_for_mod()).use_track_list().add_elt(track);
  const HandleSPtr plug = make_node<TestPlugin>();
  dynamic_cast<DataPluginList &>(plugs_hnd.use_for_mod()).use_plugin_list().add_elt(plug);
  // A note whose parents have no open transaction is not reached: its own
  // handle joins a write's transaction when it changes.
  working<TestNote>(t._n1)._note_on_ts = 3.0;
  const auto *graph_published = &graph_hnd.use_safe();

  doc_hnd.commit_fast();
  EXPECT_FALSE(seq_hnd.has_transaction_started());
  EXPECT_TRUE(seq_hnd.has_been_committed());
  EXPECT_FALSE(plugs_hnd.has_transaction_started());
  EXPECT_TRUE(t._n1->has_transaction_started());
  EXPECT_DOUBLE_EQ(dynamic_cast<const TestNote &>(t._n1->use_safe())._note_on_ts, 2.0);
  EXPECT_TRUE(DocToolboxPriv::is_plugin_referenced_in_seq(t.doc(), t.id(t._p1), false));
  EXPECT_TRUE(DocToolboxPriv::is_plugin_existing(t.doc(), t.id(plug), false));
  // Untouched children are left as they were.
  EXPECT_EQ(&graph_hnd.use_safe(), graph_published);
  EXPECT_FALSE(graph_hnd.has_been_committed());
  for (ObjectHandle *hnd : {&doc_hnd, &seq_hnd, &plugs_hnd}) {
    hnd->clean();
  }
  t._n1->rollback();
}

TEST(DataDocument, ItsChildrensWritesRefuseWhatTheDocumentCannotHold) {
  DataCore core;
  DataDocument &doc = core.use_doc();
  std::int32_t id = 5;
  EXPECT_EQ(doc.use_sequence().add_track(id, 1), Err_INVALID_PLUGIN_ID);
  EXPECT_EQ(id, -1);
  EXPECT_EQ(doc.use_plugin_list().add_plugin(id, "Vend#Gain", nullptr), Err_STATE_ERROR);
  // No sample cache here: the file cannot be registered.
  EXPECT_EQ(doc.use_sample_list().add_sample(id, 1, 2), Err_EXCEPTION);
  // The flow graph writes for itself: an unknown connection is refused as such.
  EXPECT_EQ(doc.use_flow_graph().remove_cnx(1), Err_UNKNOWN_ID);
  EXPECT_EQ(doc.use_sequence().get_nbr_tracks(), 0);
}

// The nested writes below follow the data objects' way: the client level
// (protocol O or P) registers the object it writes; the object's write
// registers the data core and nests a second object's write.
enum class Fail { NONE, CLIENT, OWN, NESTED, CORE };

struct NestedCase {
  const char *name;
  Fail fail;
  int expected;
};

const NestedCase NESTED_CASES[] = {
    {"success", Fail::NONE, Err_OK},
    {"client level fails", Fail::CLIENT, -2},
    {"own write fails", Fail::OWN, -2},
    {"nested write fails", Fail::NESTED, -2},
    {"core update throws", Fail::CORE, Err_EXCEPTION},
};

// The data-object side: own change, nested object's change, core update.
template <class F1, class F2>
int data_write(DataCore &core, ObjectHandle &nested, Fail fail, F1 &&own_change, F2 &&nested_change) {
  kiv::mem::TransactionMultiple &trans = core.use_transaction();
  try {
    trans.add(core);
    Guard guard(trans);
    own_change();
    trans.add(nested);
    {
      Guard nested_guard(trans);
      nested_change(nested.use_for_mod());
      if (fail == Fail::NESTED) {
        return -2;
      }
      nested_guard.commit_fast();
    }
    if (fail == Fail::OWN) {
      return -2;
    }
    core._derived.use_for_mod() += 1;
    if (fail == Fail::CORE) {
      throw std::runtime_error("core update failed");
    }
    guard.commit_fast();
    return Err_OK;
  } catch (const std::runtime_error &) {
    KIV_LOG_ERR("data_write(): Exception.");
    return Err_EXCEPTION;
  }
}

// Outside patterns: a track added to the sequence, with a nested change of
// track T1's pattern reference R1.
int seq_write(DocTestDoc &t, const HandleSPtr &track, Fail fail) {
  ObjectHandle &seq_hnd = t.seq().get_handle();
  return LlciWrite::write_outside_pattern<DataSequence>(
      t._core, seq_hnd, t._core.use_transaction(), [&](DataSequence &seq) {
        const int ret = data_write(
            t._core, *t._r1, fail, [&] { seq.use_track_list().add_elt(track); },
            [&](HandleAttachableInterface &ref) { dynamic_cast<TestPatRef &>(ref)._pat_id = t.id(t._c); });
        return fail == Fail::CLIENT ? -2 : ret;
      });
}

// Inside pattern A: note N1 moved, with a nested change of A's duration.
int note_write(DocTestDoc &t, double note_on_ts, Fail fail) {
  return LlciWrite::write_in_pattern<TestNote>(
      t._core, t.id(t._a), *t._n1, t._core.use_transaction(), [&](TestNote &note) {
        const int ret = data_write(
            t._core, *t._a, fail, [&] { note._note_on_ts = note_on_ts; },
            [&](HandleAttachableInterface &pat) { dynamic_cast<TestPattern &>(pat)._duration = note_on_ts * 2; });
        return fail == Fail::CLIENT ? -2 : ret;
      });
}

bool rt_lock_free(DataCore &core) {
  try {
    core.use_rt_mutex().lock();
  } catch (const std::runtime_error &) {
    return false;
  }
  core.use_rt_mutex().unlock();
  return true;
}

void expect_idle(DocTestDoc &t) {
  EXPECT_EQ(t._core.use_transaction().get_nbr_trans(), 0);
  for (const HandleSPtr *hnd : {&t._r1, &t._n1, &t._a}) {
    EXPECT_FALSE((*hnd)->has_transaction_started());
  }
  EXPECT_FALSE(t.seq().get_handle().has_transaction_started());
  EXPECT_TRUE(rt_lock_free(t._core));
}

TEST(DataDocument, NestedWritesOutsidePatternsPublishTheWholeTreeOrNothing) {
  for (const auto &c : NESTED_CASES) {
    SCOPED_TRACE(c.name);
    kiv::test::LogCapture log;
    DocTestDoc t;
    const HandleSPtr track = make_node<TestTrack>(t.id(t._p2));
    EXPECT_EQ(seq_write(t, track, c.fail), c.expected);
    const bool ok = c.expected == Err_OK;
    // Published: the new track, the moved reference and the core's structure.
    EXPECT_EQ(DocToolboxPriv::is_plugin_referenced_in_seq(t.doc(), t.id(t._p2), false), true);
    DocToolbox::IdList ids;
    EXPECT_EQ(dynamic_cast<const DataSequence &>(t.seq().get_handle().use_safe()).get_nbr_tracks(), ok ? 3 : 2);
    EXPECT_EQ(dynamic_cast<const TestPatRef &>(t._r1->use_safe())._pat_id, ok ? t.id(t._c) : t.id(t._a));
    EXPECT_EQ(t._core._derived.use_safe(), ok ? 1 : 0);
    // One publishing step, under the real-time lock.
    EXPECT_EQ(t._core._nbr_publish, ok ? 1 : 0);
    EXPECT_EQ(t._core._nbr_publish_unlocked, 0);
    EXPECT_EQ(log.contains("data_write(): Exception."), c.fail == Fail::CORE);
    expect_idle(t);
  }
}

TEST(DataDocument, NestedWritesInAPatternTransactionWaitForItsEnd) {
  for (const bool commit_flag : {true, false}) {
    for (const auto &c : NESTED_CASES) {
      SCOPED_TRACE(std::string(c.name) + (commit_flag ? ", ended with commit when it succeeded" : ", ended without"));
      kiv::test::LogCapture log;
      DocTestDoc t;
      ASSERT_EQ(t._core.beg_pat_trans(t.id(t._a)), Err_OK);
      EXPECT_EQ(note_write(t, 3.0, c.fail), c.expected);
      const bool ok = c.expected == Err_OK;
      if (ok) {
        EXPECT_EQ(note_write(t, 4.0, Fail::NONE), Err_OK);
      }
      // Nothing published before the end.
      EXPECT_DOUBLE_EQ(dynamic_cast<const TestNote &>(t._n1->use_safe())._note_on_ts, 2.0);
      EXPECT_DOUBLE_EQ(dynamic_cast<const TestPattern &>(t._a->use_safe())._duration, 16.0);
      EXPECT_EQ(t._core._nbr_publish, 0);
      // A client that saw a write fail ends the pattern transaction
      // without commit: the failed write may have left working versions.
      const bool published = ok && commit_flag;
      EXPECT_EQ(t._core.end_pat_trans(t.id(t._a), published), Err_OK);
      EXPECT_DOUBLE_EQ(dynamic_cast<const TestNote &>(t._n1->use_safe())._note_on_ts, published ? 4.0 : 2.0);
      EXPECT_DOUBLE_EQ(dynamic_cast<const TestPattern &>(t._a->use_safe())._duration, published ? 8.0 : 16.0);
      EXPECT_EQ(t._core._derived.use_safe(), published ? 2 : 0);
      EXPECT_EQ(t._core._nbr_publish, published ? 1 : 0);
      EXPECT_EQ(t._core._nbr_publish_unlocked, 0);
      EXPECT_EQ(t._core._last_pat_chg_plug_id, published ? t.id(t._p1) : -1);
      expect_idle(t);
    }
  }
}

TEST(DataDocument, NestedWritesInAPatternWithoutItsTransactionPublishAtOnce) {
  for (const auto &c : NESTED_CASES) {
    SCOPED_TRACE(c.name);
    kiv::test::LogCapture log;
    DocTestDoc t;
    EXPECT_EQ(note_write(t, 3.0, c.fail), c.expected);
    const bool ok = c.expected == Err_OK;
    EXPECT_DOUBLE_EQ(dynamic_cast<const TestNote &>(t._n1->use_safe())._note_on_ts, ok ? 3.0 : 2.0);
    EXPECT_DOUBLE_EQ(dynamic_cast<const TestPattern &>(t._a->use_safe())._duration, ok ? 6.0 : 16.0);
    EXPECT_EQ(t._core._derived.use_safe(), ok ? 1 : 0);
    EXPECT_EQ(t._core._nbr_publish, ok ? 1 : 0);
    EXPECT_EQ(t._core._nbr_publish_unlocked, 0);
    expect_idle(t);
  }
}

TEST(DataDocument, ManyWritesOnOneNoteInItsPatternTransactionMakeOneWorkingVersion) {
  DocTestDoc t;
  ASSERT_EQ(t._core.beg_pat_trans(t.id(t._a)), Err_OK);
  ASSERT_EQ(note_write(t, 3.0, Fail::NONE), Err_OK);
  const auto *working_version = &t._n1->use_latest();
  EXPECT_NE(working_version, &t._n1->use_safe());
  ASSERT_EQ(note_write(t, 3.5, Fail::NONE), Err_OK);
  ASSERT_EQ(note_write(t, 4.5, Fail::NONE), Err_OK);
  EXPECT_EQ(&t._n1->use_latest(), working_version);
  // The toolbox reads the note's latest version through the tree.
  std::int32_t plug_id = 0;
  std::int32_t pat_id = 0;
  EXPECT_DOUBLE_EQ(DocToolbox::find_note(t.doc(), t.id(t._n1), plug_id, pat_id).get_note_on_ts(), 4.5);
  EXPECT_DOUBLE_EQ(dynamic_cast<const TestNote &>(t._n1->use_safe())._note_on_ts, 2.0);
  ASSERT_EQ(t._core.end_pat_trans(t.id(t._a), true), Err_OK);
  EXPECT_DOUBLE_EQ(dynamic_cast<const TestNote &>(t._n1->use_safe())._note_on_ts, 4.5);
  EXPECT_EQ(t._core._nbr_publish, 1);
  expect_idle(t);
}

TEST(DataDocument, ProtocolOIsRefusedDuringAnyPatternTransaction) {
  kiv::test::LogCapture log;
  DocTestDoc t;
  ASSERT_EQ(t._core.beg_pat_trans(t.id(t._c)), Err_OK);
  const HandleSPtr track = make_node<TestTrack>(t.id(t._p2));
  EXPECT_EQ(seq_write(t, track, Fail::NONE), Err_TRANSACTION_ONGOING);
  EXPECT_EQ(t._core.use_transaction().get_nbr_trans(), 0);
  EXPECT_FALSE(t.seq().get_handle().has_transaction_started());
  EXPECT_FALSE(t._r1->has_transaction_started());
  EXPECT_EQ(t._core.end_pat_trans(t.id(t._c), true), Err_OK);
  EXPECT_EQ(dynamic_cast<const DataSequence &>(t.seq().get_handle().use_safe()).get_nbr_tracks(), 2);
  EXPECT_EQ(t._core._nbr_publish, 0);
}

TEST(DataDocument, ProtocolPInAnotherPatternsTransactionIsRefusedAndLoggedOnce) {
  kiv::test::LogCapture log;
  DocTestDoc t;
  ASSERT_EQ(t._core.beg_pat_trans(t.id(t._b)), Err_OK);
  EXPECT_EQ(note_write(t, 3.0, Fail::NONE), Err_WRONG_PATTERN);
  int nbr = 0;
  for (const auto &line : log.lines()) {
    nbr += line.text.find("check_transaction(): Transaction started on another pattern.") != std::string::npos;
  }
  EXPECT_EQ(nbr, 1);
  EXPECT_EQ(t._core.use_transaction().get_nbr_trans(), 0);
  EXPECT_FALSE(t._n1->has_transaction_started());
  EXPECT_FALSE(t._a->has_transaction_started());
  // Pattern A's own end is refused too; B's ends.
  EXPECT_EQ(t._core.end_pat_trans(t.id(t._a), true), Err_WRONG_PATTERN);
  EXPECT_EQ(t._core.end_pat_trans(t.id(t._b), true), Err_OK);
  EXPECT_DOUBLE_EQ(dynamic_cast<const TestNote &>(t._n1->use_safe())._note_on_ts, 2.0);
}

TEST(DataDocument, ACommitThatThrowsFreesTheRealTimeLock) {
  kiv::test::LogCapture log;
  DocTestDoc t;
  t._core._throw_on_commit = true;
  const HandleSPtr track = make_node<TestTrack>(t.id(t._p2));
  EXPECT_THROW(seq_write(t, track, Fail::NONE), std::runtime_error);
  EXPECT_EQ(t._core._nbr_publish, 1);
  EXPECT_EQ(t._core._derived.use_safe(), 0);
  EXPECT_TRUE(rt_lock_free(t._core));
  // The next write goes through.
  t._core._throw_on_commit = false;
  t._core.use_transaction().clean();
  EXPECT_EQ(seq_write(t, make_node<TestTrack>(t.id(t._p2)), Fail::NONE), Err_OK);
  EXPECT_TRUE(rt_lock_free(t._core));
}

} // namespace
