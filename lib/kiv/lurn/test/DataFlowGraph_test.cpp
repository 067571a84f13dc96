#include "DataCoreStandIn.h"
#include "DocTestTree.h"

#include "kiv/lurn/DataDocument.h"
#include "kiv/lurn/DataFlowGraph.h"
#include "kiv/lurn/DataFlowGraphCnx.h"
#include "kiv/lurn/DataPluginList.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/FlowGraph.h"
#include "kiv/lurn/FlowGraphCnxTypeAudio.h"
#include "kiv/lurn/LlciFlowGraph.h"
#include "kiv/lurn/LlciFlowGraphCnx.h"
#include "kiv/lurn/LlciWrite.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace kiv::lurn;
using namespace kiv::lurn::test;

// A connection type the graph does not carry.
class OtherCnxType : public FlowGraphCnxTypeInterface {
protected:
  Type do_get_type() const override { return Type_NBR_ELT; }
  FlowGraphCnxTypeInterface *do_clone() const override { return new OtherCnxType(*this); }
};

// Plug-ins A, B and C (two audio pins each way) on the data-core stand-in;
// the graph is written the way its client writes it.
struct GraphDoc {
  DataCore _core;
  HandleSPtr _a = add_plugin();
  HandleSPtr _b = add_plugin();
  HandleSPtr _c = add_plugin();

  HandleSPtr add_plugin() {
    HandleSPtr hnd = make_node<TestPlugin>();
    dynamic_cast<DataPluginList &>(_core.use_doc().use_plugin_list()).use_plugin_list().add_elt(hnd);
    return hnd;
  }
  static std::int32_t id(const HandleSPtr &hnd_sptr) {
    return dynamic_cast<const DocObjectInterface &>(hnd_sptr->use_latest()).get_id();
  }
  ObjectHandle &graph_hnd() { return dynamic_cast<DataFlowGraph &>(_core.use_doc().use_flow_graph()).get_handle(); }
  const DataFlowGraph &published() { return dynamic_cast<const DataFlowGraph &>(graph_hnd().use_safe()); }
  const FlowGraph &flat() { return _core._flow_graph.use_safe(); }

  int add(std::int32_t &cnx_id, const FlowGraphCnxTypeInterface &type, std::int32_t src, int src_pin,
          std::int32_t dest, int dest_pin) {
    return LlciWrite::write_outside_pattern<DataFlowGraph>(
        _core, graph_hnd(), _core.use_transaction(), [&](DataFlowGraph &graph) {
          return graph.add_cnx(cnx_id, type, FlowGraphCnxEnd(src, src_pin), FlowGraphCnxEnd(dest, dest_pin));
        });
  }
  int add(std::int32_t &cnx_id, std::int32_t src, int src_pin, std::int32_t dest, int dest_pin, float gain = 1.0f) {
    FlowGraphCnxTypeAudio type;
    type.set_gain(gain);
    return add(cnx_id, type, src, src_pin, dest, dest_pin);
  }
  int remove(std::int32_t cnx_id) {
    return LlciWrite::write_outside_pattern<DataFlowGraph>(
        _core, graph_hnd(), _core.use_transaction(), [&](DataFlowGraph &graph) { return graph.remove_cnx(cnx_id); });
  }
  kiv::mem::SharedPtr<ObjectHandle> cnx_handle(std::int32_t cnx_id) {
    const DataFlowGraph::CnxList &list = published().use_cnx_list();
    for (long pos = 0; pos < list.get_nbr_elt(); ++pos) {
      if (list.get_id_at(pos) == cnx_id) {
        return list.use_handle_sptr_by_pos(pos);
      }
    }
    return {};
  }

  // Nothing open, nothing left locked.
  void expect_idle() {
    EXPECT_EQ(_core.use_transaction().get_nbr_trans(), 0);
    EXPECT_FALSE(graph_hnd().has_transaction_started());
    EXPECT_FALSE(_core._flow_graph.has_transaction_started());
  }
};

const FlowGraph::Cnx *find_flat(const FlowGraph &flat, std::int32_t cnx_id) {
  for (int i = 0; i < flat.get_nbr_cnx(); ++i) {
    if (flat.use_cnx(i)._id == cnx_id) {
      return &flat.use_cnx(i);
    }
  }
  return nullptr;
}

TEST(DataFlowGraph, AddingChecksPlugInsPinsAndCyclesInThatOrderEachRefusalLogged) {
  enum End { A, B, C, MISSING };
  struct Case {
    const char *name;
    End src;
    int src_pin;
    End dest;
    int dest_pin;
    bool audio;
    int expected;
    const char *logged; // %S, %D: source and destination plug-in ids
  };
  const Case cases[] = {
      {"missing source", MISSING, 0, B, 0, true, Err_PLUGIN_ID_NOT_FOUND, "do_add_cnx(): Source plug-in %S does not exist."},
      {"missing destination", A, 0, MISSING, 0, true, Err_PLUGIN_ID_NOT_FOUND,
       "do_add_cnx(): Destination plug-in %D does not exist."},
      {"missing source before a negative pin", MISSING, -1, B, 0, true, Err_PLUGIN_ID_NOT_FOUND,
       "do_add_cnx(): Source plug-in %S does not exist."},
      {"negative source pin", A, -1, B, 0, true, Err_PIN_INDEX_OUT_OF_RANGE,
       "do_add_cnx(): Pin -1 out of range (source plug-in %S)."},
      {"negative destination pin", A, 0, B, -3, true, Err_PIN_INDEX_OUT_OF_RANGE,
       "do_add_cnx(): Pin -3 out of range (destination plug-in %D)."},
      {"negative pin before a cycle", A, -1, A, 0, true, Err_PIN_INDEX_OUT_OF_RANGE,
       "do_add_cnx(): Pin -1 out of range (source plug-in %S)."},
      {"self connection", A, 0, A, 1, true, Err_CYCLE_NOT_ALLOWED,
       "do_add_cnx(): Connecting plug-ins %S to %D causes a cycle in the plug-in graph."},
      {"cycle before a pin beyond the count", A, 0, A, 2, true, Err_CYCLE_NOT_ALLOWED,
       "do_add_cnx(): Connecting plug-ins %S to %D causes a cycle in the plug-in graph."},
      {"destination pin at the input count", A, 0, B, 2, true, Err_PIN_INDEX_OUT_OF_RANGE,
       "check_audio_pin(): Pin 2 out of range (plug-in id=%D, pins=2, type=test.plugin)."},
      {"source pin at the output count", A, 2, B, 0, true, Err_PIN_INDEX_OUT_OF_RANGE,
       "check_audio_pin(): Pin 2 out of range (plug-in id=%S, pins=2, type=test.plugin)."},
      {"non-audio type", A, 0, B, 0, false, Err_NON_AUDIO_CONNECTION, nullptr},
      {"last pins", A, 1, B, 1, true, Err_OK, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    kiv::test::LogCapture log;
    GraphDoc t;
    const std::int32_t ids[] = {t.id(t._a), t.id(t._b), t.id(t._c), 999999};
    const std::int32_t src = ids[c.src];
    const std::int32_t dest = ids[c.dest];
    std::int32_t cnx_id = 12345;
    int ret = 0;
    if (c.audio) {
      ret = t.add(cnx_id, src, c.src_pin, dest, c.dest_pin);
    } else {
      ret = t.add(cnx_id, OtherCnxType(), src, c.src_pin, dest, c.dest_pin);
    }
    EXPECT_EQ(ret, c.expected);
    const bool ok = c.expected == Err_OK;
    EXPECT_EQ(cnx_id > 0, ok);
    if (!ok) {
      EXPECT_EQ(cnx_id, -1);
    }
    EXPECT_EQ(t.published().get_nbr_cnx(), ok ? 1 : 0);
    EXPECT_EQ(t.flat().get_nbr_cnx(), ok ? 1 : 0);
    EXPECT_EQ(t._core._nbr_publish, ok ? 1 : 0);
    if (c.logged != nullptr) {
      std::string text = c.logged;
      for (const auto &[mark, val] : {std::pair<std::string, std::int32_t>{"%S", src}, {"%D", dest}}) {
        for (auto pos = text.find(mark); pos != std::string::npos; pos = text.find(mark)) {
          text.replace(pos, mark.size(), std::to_string(val));
        }
      }
      EXPECT_TRUE(log.contains(text)) << text;
      // One refusal, one line.
      EXPECT_EQ(log.lines().size(), 1u);
    }
    t.expect_idle();
  }
}

TEST(DataFlowGraph, AConnectionOneWayRefusesTheReverseButAcceptsTheSameWayOnOtherPins) {
  kiv::test::LogCapture log;
  GraphDoc t;
  const std::int32_t a = t.id(t._a);
  const std::int32_t b = t.id(t._b);
  const std::int32_t c = t.id(t._c);
  std::int32_t ab = -1;
  std::int32_t id = -1;
  ASSERT_EQ(t.add(ab, a, 0, b, 0), Err_OK);
  EXPECT_EQ(t.add(id, b, 0, a, 0), Err_CYCLE_NOT_ALLOWED);
  EXPECT_EQ(id, -1);
  std::int32_t ab2 = -1;
  EXPECT_EQ(t.add(ab2, a, 1, b, 1), Err_OK);
  EXPECT_NE(ab2, ab);
  // A longer loop is caught as well: A → B → C → A.
  std::int32_t bc = -1;
  ASSERT_EQ(t.add(bc, b, 0, c, 0), Err_OK);
  EXPECT_EQ(t.add(id, c, 1, a, 1), Err_CYCLE_NOT_ALLOWED);
  EXPECT_EQ(t.published().get_nbr_cnx(), 3);
  EXPECT_EQ(t.flat().get_nbr_cnx(), 3);
  // Once A → B is gone in both forms, B → A is fine.
  ASSERT_EQ(t.remove(ab), Err_OK);
  EXPECT_EQ(t.add(id, c, 1, a, 1), Err_CYCLE_NOT_ALLOWED);
  ASSERT_EQ(t.remove(ab2), Err_OK);
  EXPECT_EQ(t.add(id, c, 1, a, 1), Err_OK);
  t.expect_idle();
}

TEST(DataFlowGraph, TheCommitPublishesTheConnectionWithItsGainInTheFlatGraph) {
  GraphDoc t;
  const std::int32_t a = t.id(t._a);
  const std::int32_t b = t.id(t._b);
  const auto *before = &t.published();
  std::int32_t cnx_id = -1;
  ASSERT_EQ(t.add(cnx_id, a, 1, b, 0, 0.25f), Err_OK);
  EXPECT_NE(&t.published(), before);
  ASSERT_EQ(t.published().get_nbr_cnx(), 1);
  EXPECT_EQ(t.published().get_cnx_id(0), cnx_id);
  const FlowGraphCnxInterface &cnx = t.published().use_cnx(cnx_id);
  EXPECT_EQ(cnx.get_src_end(), FlowGraphCnxEnd(a, 1));
  EXPECT_EQ(cnx.get_dest_end(), FlowGraphCnxEnd(b, 0));
  EXPECT_EQ(cnx.get_type(), FlowGraphCnxTypeInterface::Type_AUDIO);
  EXPECT_FLOAT_EQ(dynamic_cast<const FlowGraphCnxTypeAudio &>(cnx.get_spec_part()).get_gain(), 0.25f);
  const FlowGraph::Cnx *flat = find_flat(t.flat(), cnx_id);
  ASSERT_NE(flat, nullptr);
  EXPECT_EQ(flat->_src._id, a);
  EXPECT_EQ(flat->_src._pin, 1);
  EXPECT_EQ(flat->_dest._id, b);
  EXPECT_EQ(flat->_dest._pin, 0);
  EXPECT_FLOAT_EQ(flat->_volume, 0.25f);
  // One step: one publishing under the real-time lock, one rebuild.
  EXPECT_EQ(t._core._nbr_publish, 1);
  EXPECT_EQ(t._core._nbr_publish_unlocked, 0);
  EXPECT_EQ(t._core._nbr_audio_proc_builds, 1);
  t.expect_idle();
}

TEST(DataFlowGraph, RemovingMovesTheLastConnectionIntoTheGapAndAnUnknownIdIsRefused) {
  GraphDoc t;
  const std::int32_t a = t.id(t._a);
  const std::int32_t b = t.id(t._b);
  const std::int32_t c = t.id(t._c);
  std::int32_t x1 = -1;
  std::int32_t x2 = -1;
  std::int32_t x3 = -1;
  ASSERT_EQ(t.add(x1, a, 0, b, 0), Err_OK);
  ASSERT_EQ(t.add(x2, b, 0, c, 0), Err_OK);
  ASSERT_EQ(t.add(x3, a, 1, c, 1), Err_OK);
  const int nbr_publish = t._core._nbr_publish;
  EXPECT_EQ(t.remove(424242), Err_UNKNOWN_ID);
  EXPECT_EQ(t._core._nbr_publish, nbr_publish);
  EXPECT_EQ(t.published().get_nbr_cnx(), 3);
  ASSERT_EQ(t.remove(x1), Err_OK);
  ASSERT_EQ(t.published().get_nbr_cnx(), 2);
  EXPECT_EQ(t.published().get_cnx_id(0), x3);
  EXPECT_EQ(t.published().get_cnx_id(1), x2);
  EXPECT_EQ(find_flat(t.flat(), x1), nullptr);
  EXPECT_NE(find_flat(t.flat(), x2), nullptr);
  EXPECT_NE(find_flat(t.flat(), x3), nullptr);
  EXPECT_EQ(t._core._nbr_publish, nbr_publish + 1);
  EXPECT_EQ(t._core._nbr_audio_proc_builds, 4);
  // Removed once, unknown after.
  EXPECT_EQ(t.remove(x1), Err_UNKNOWN_ID);
  t.expect_idle();
}

TEST(DataFlowGraph, WritesThroughTheClientWaitForNoPatternTransaction) {
  GraphDoc t;
  const std::int32_t a = t.id(t._a);
  const std::int32_t b = t.id(t._b);
  std::int32_t x1 = -1;
  ASSERT_EQ(t.add(x1, a, 0, b, 0), Err_OK);
  ASSERT_EQ(t._core.beg_pat_trans(55), Err_OK);
  std::int32_t id = 3;
  EXPECT_EQ(t.add(id, a, 1, b, 1), Err_TRANSACTION_ONGOING);
  EXPECT_EQ(t.remove(x1), Err_TRANSACTION_ONGOING);
  ASSERT_EQ(t._core.end_pat_trans(55, true), Err_OK);
  EXPECT_EQ(t.published().get_nbr_cnx(), 1);
  EXPECT_EQ(t.flat().get_nbr_cnx(), 1);
  EXPECT_EQ(t._core._nbr_publish, 1);
  t.expect_idle();
}

TEST(DataFlowGraph, AnExceptionInsideAWriteIsLoggedAndChangesNothing) {
  kiv::test::LogCapture log;
  GraphDoc t;
  const std::int32_t a = t.id(t._a);
  const std::int32_t b = t.id(t._b);
  std::int32_t x1 = -1;
  ASSERT_EQ(t.add(x1, a, 0, b, 0), Err_OK);
  t._core._throw_on_flow_graph_edit = true;
  std::int32_t id = 7;
  EXPECT_EQ(t.add(id, a, 1, b, 1), Err_EXCEPTION);
  EXPECT_EQ(id, -1);
  EXPECT_TRUE(log.contains("do_add_cnx(): Exception."));
  EXPECT_EQ(t.published().get_nbr_cnx(), 1);
  EXPECT_EQ(t.flat().get_nbr_cnx(), 1);
  EXPECT_EQ(t._core._nbr_publish, 1);
  t.expect_idle();
}

TEST(DataFlowGraphCnx, TheClientChangesTheGainInOneStepUnlessAPatternTransactionIsOpen) {
  kiv::test::LogCapture log;
  GraphDoc t;
  const std::int32_t a = t.id(t._a);
  const std::int32_t b = t.id(t._b);
  std::int32_t cnx_id = -1;
  ASSERT_EQ(t.add(cnx_id, a, 0, b, 1, 0.5f), Err_OK);
  LlciFlowGraphCnx client(t._core, t.cnx_handle(cnx_id));
  EXPECT_EQ(client.get_id(), cnx_id);
  EXPECT_EQ(client.get_src_end(), FlowGraphCnxEnd(a, 0));
  EXPECT_EQ(client.get_dest_end(), FlowGraphCnxEnd(b, 1));
  EXPECT_EQ(client.get_type(), FlowGraphCnxTypeInterface::Type_AUDIO);

  FlowGraphCnxTypeAudio louder;
  louder.set_gain(2.0f);
  ASSERT_EQ(t._core.beg_pat_trans(12), Err_OK);
  EXPECT_EQ(client.set_spec_part(louder), Err_TRANSACTION_ONGOING);
  EXPECT_EQ(t._core.end_pat_trans(12, true), Err_OK);
  const auto gain_of = [&t, cnx_id]() {
    return dynamic_cast<const FlowGraphCnxTypeAudio &>(t.published().use_cnx(cnx_id).get_spec_part()).get_gain();
  };
  EXPECT_FLOAT_EQ(gain_of(), 0.5f);
  EXPECT_FLOAT_EQ(find_flat(t.flat(), cnx_id)->_volume, 0.5f);
  EXPECT_EQ(t._core._nbr_publish, 1);

  const ObjectHandle &hnd = *t.cnx_handle(cnx_id);
  const auto *before = &hnd.use_safe();
  EXPECT_EQ(client.set_spec_part(louder), Err_OK);
  EXPECT_NE(&hnd.use_safe(), before);
  EXPECT_FLOAT_EQ(gain_of(), 2.0f);
  EXPECT_FLOAT_EQ(dynamic_cast<const FlowGraphCnxTypeAudio &>(client.get_spec_part()).get_gain(), 2.0f);
  ASSERT_EQ(t.flat().get_nbr_cnx(), 1);
  EXPECT_FLOAT_EQ(find_flat(t.flat(), cnx_id)->_volume, 2.0f);
  EXPECT_EQ(t._core._nbr_publish, 2);
  EXPECT_EQ(t._core._nbr_publish_unlocked, 0);
  // The type given is copied, not kept.
  louder.set_gain(3.0f);
  EXPECT_FLOAT_EQ(gain_of(), 2.0f);

  t._core._throw_on_flow_graph_edit = true;
  EXPECT_EQ(client.set_spec_part(louder), Err_EXCEPTION);
  EXPECT_TRUE(log.contains("do_set_spec_part(): Exception."));
  EXPECT_FLOAT_EQ(gain_of(), 2.0f);
  EXPECT_FLOAT_EQ(find_flat(t.flat(), cnx_id)->_volume, 2.0f);
  EXPECT_EQ(t._core._nbr_publish, 2);
  t.expect_idle();
}

} // namespace

namespace {

TEST(DataFlowGraph, TheClientKeepsAClientPerCommittedConnection) {
  kiv::test::LogCapture log;
  GraphDoc t;
  const std::int32_t a = t.id(t._a);
  const std::int32_t b = t.id(t._b);
  LlciFlowGraph client(t._core, t._core.use_doc().use_flow_graph_handle_sptr());
  EXPECT_EQ(client.get_id(), t.published().get_id());
  FlowGraphCnxTypeAudio type;
  type.set_gain(0.5f);
  std::int32_t x1 = -1;
  ASSERT_EQ(client.add_cnx(x1, type, FlowGraphCnxEnd(a, 0), FlowGraphCnxEnd(b, 1)), Err_OK);
  EXPECT_EQ(t.published().get_nbr_cnx(), 1);
  ASSERT_NE(find_flat(t.flat(), x1), nullptr);
  EXPECT_EQ(client.get_nbr_cnx(), 1);
  EXPECT_EQ(client.get_cnx_id(0), x1);
  EXPECT_EQ(client.use_cnx(x1).get_dest_end(), FlowGraphCnxEnd(b, 1));

  // Refused: no client, nothing published.
  std::int32_t bad = -1;
  EXPECT_EQ(client.add_cnx(bad, type, FlowGraphCnxEnd(b, 0), FlowGraphCnxEnd(a, 0)), Err_CYCLE_NOT_ALLOWED);
  EXPECT_EQ(bad, -1);
  EXPECT_THROW(client.use_cnx(bad), std::runtime_error);
  ASSERT_EQ(t._core.beg_pat_trans(9), Err_OK);
  EXPECT_EQ(client.remove_cnx(x1), Err_TRANSACTION_ONGOING);
  std::int32_t during = -1;
  EXPECT_EQ(client.add_cnx(during, type, FlowGraphCnxEnd(a, 1), FlowGraphCnxEnd(b, 0)), Err_TRANSACTION_ONGOING);
  ASSERT_EQ(t._core.end_pat_trans(9, true), Err_OK);
  EXPECT_EQ(client.get_nbr_cnx(), 1);

  // The gain through the connection's client, then the removal.
  FlowGraphCnxTypeAudio louder;
  louder.set_gain(2.0f);
  ASSERT_EQ(client.use_cnx(x1).set_spec_part(louder), Err_OK);
  EXPECT_FLOAT_EQ(find_flat(t.flat(), x1)->_volume, 2.0f);
  ASSERT_EQ(client.remove_cnx(x1), Err_OK);
  EXPECT_EQ(t.published().get_nbr_cnx(), 0);
  EXPECT_EQ(find_flat(t.flat(), x1), nullptr);
  EXPECT_THROW(client.use_cnx(x1), std::runtime_error);
  EXPECT_EQ(client.remove_cnx(x1), Err_UNKNOWN_ID);

  // A client made over an existing graph lists its connections.
  std::int32_t x2 = -1;
  ASSERT_EQ(t.add(x2, a, 0, t.id(t._c), 0), Err_OK);
  LlciFlowGraph later(t._core, t._core.use_doc().use_flow_graph_handle_sptr());
  EXPECT_EQ(later.use_cnx(x2).get_src_end(), FlowGraphCnxEnd(a, 0));
  t.expect_idle();
}

} // namespace
