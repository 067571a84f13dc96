// A user's own edits of his client data: tools as cue firings in one
// transaction, joining a drag, snapping, the click gain, arming tracks, going
// to another user, and the client data's local signals.

#include "ModelTestKit.h"

#include "kiv/tessor/model/SchemaObserver.h"
#include "kiv/tessor/model/Tape.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/vorl/object/Args.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using kiv::vorl::Args;

struct EditDoc {
  RecordingSlot slot;
  ModelClient client;
  ClientData *self = nullptr;

  explicit EditDoc(int user_id = 3, const std::string &name = "tester")
      : client(slot, ModelClient::Start::with_root, user_id, 0, name) {
    client.session([&](Root &root) { self = &*root.ext_add_client_data(); });
  }
  Root &root() { return client.use_root(); }
  std::size_t sent() { return slot.network_txs().size(); }
  void edit(const std::function<void(ClientData &)> &op) {
    client.input([&](Root &) { op(*self); });
  }
  // What this replica sent, played into another replica as the server would.
  void carry_to(ModelClient &other, std::size_t from = 0) {
    std::int64_t rev = 100;
    const auto txs = slot.network_txs();
    for (std::size_t i = from; i < txs.size(); ++i) {
      other.incoming_transaction(kiv::vorl::test::data_of(txs[i]._bytes), txs[i]._desc.get_tx_id(), ++rev);
    }
  }
};

TEST(ClientDataEdit, AFixedSnapStepLeavesAdaptiveSnapping) {
  EditDoc doc;
  doc.edit([](ClientData &c) { c.tx_set_snap_adaptative(true); });
  ASSERT_TRUE(doc.self->is_snap_adaptative());
  doc.edit([](ClientData &c) { c.tx_set_snap_time(0.5); });
  EXPECT_DOUBLE_EQ(static_cast<double>(doc.self->_snap_time), 0.5);
  EXPECT_FALSE(doc.self->is_snap_adaptative());
  doc.edit([](ClientData &c) { c.tx_set_snap_adaptative(true); });
  EXPECT_TRUE(doc.self->is_snap_adaptative());
  EXPECT_DOUBLE_EQ(static_cast<double>(doc.self->_snap_time), 0.5);
  const bool snapped = doc.self->is_snapped();
  doc.edit([](ClientData &c) { c.tx_toggle_snap(); });
  EXPECT_EQ(doc.self->is_snapped(), !snapped);
  const bool relative = doc.self->is_snap_relative();
  doc.edit([](ClientData &c) { c.tx_toggle_snap_relative(); });
  EXPECT_EQ(doc.self->is_snap_relative(), !relative);
  doc.edit([](ClientData &c) { c.tx_set_focus_region(ClientData::FocusRegion_MIX); });
  EXPECT_EQ(doc.self->get_focus_region(), ClientData::FocusRegion_MIX);
}

TEST(ClientDataEdit, ThePrimaryToolFromAMomentaryOneIsOneTransaction) {
  EditDoc doc;
  doc.edit([](ClientData &c) { c.tx_set_momentary_tool(Tool_HAND); });
  EXPECT_EQ(doc.self->get_tool(), Tool_HAND);
  const std::size_t before = doc.sent();
  doc.edit([](ClientData &c) { c.tx_set_primary_tool(Tool_PEN); });
  EXPECT_EQ(doc.sent(), before + 1);
  EXPECT_EQ(doc.self->get_tool(), Tool_PEN);
  // Another replica sees both firings of that one transaction.
  ASSERT_EQ(doc.slot.network_txs().size(), before + 1);
  RecordingSlot bob_slot;
  ModelClient bob(bob_slot, ModelClient::Start::with_root, 5, 0, "bob");
  doc.carry_to(bob);
  const ClientData *mirror = nullptr;
  for (const ClientData &c : bob.use_root()._client_data_coll) {
    mirror = &c;
  }
  ASSERT_NE(mirror, nullptr);
  EXPECT_EQ(mirror->get_tool(), Tool_PEN);
  doc.edit([](ClientData &c) { c.tx_set_secondary_tool(); });
  EXPECT_NE(doc.self->get_tool(), Tool_PEN) << "the pen's secondary tool is the arrow";
  doc.edit([](ClientData &c) { c.tx_set_primary_tool(); });
  EXPECT_EQ(doc.self->get_tool(), Tool_PEN);
}

TEST(ClientDataEdit, AMomentaryToolJoinsAnOpenDragElseRunsItsOwn) {
  EditDoc doc;
  const std::size_t before = doc.sent();
  doc.client.input([&](Root &root) {
    kiv::vorl::TxSessionGuard &drag = root.use_session_guard();
    ASSERT_TRUE(drag.start());
    {
      kiv::vorl::TxSessionGuard::AutoWield wield(drag);
      root.ext_add_tempo(8.0, 90.0);
    }
    doc.self->join_set_momentary_tool(Tool_ERASER);
    EXPECT_EQ(doc.self->get_tool(), Tool_ERASER);
    drag.commit();
  });
  EXPECT_EQ(doc.sent(), before + 1) << "the firings travelled in the drag's transaction";
  doc.edit([](ClientData &c) { c.join_set_momentary_tool(Tool_CUT); });
  EXPECT_EQ(doc.sent(), before + 2);
  EXPECT_EQ(doc.self->get_tool(), Tool_CUT);
  doc.edit([](ClientData &c) { c.join_set_primary_tool(); });
  EXPECT_EQ(doc.self->get_tool(), Tool_ARROW);
}

TEST(ClientDataEdit, NoTransactionRunsWhileAnotherSessionIsOpen) {
  EditDoc doc;
  const std::vector<std::function<void(ClientData &)>> ops = {
      [](ClientData &c) { c.tx_set_snap_time(2.0); },
      [](ClientData &c) { c.tx_set_snap(true); },
      [](ClientData &c) { c.tx_activate_click(true); },
      [](ClientData &c) { c.tx_set_click_volume(0.2f); },
      [](ClientData &c) { c.tx_set_primary_tool(Tool_QUIET); },
      [](ClientData &c) { c.tx_set_focus_region(ClientData::FocusRegion_INSPECTOR); },
      [](ClientData &c) { c.tx_toggle_record({}); },
  };
  const std::size_t before = doc.sent();
  const double snap_time = doc.self->_snap_time;
  for (const auto &op : ops) {
    doc.client.input([&](Root &root) {
      ASSERT_TRUE(root.use_session_guard().start());
      op(*doc.self);
      root.use_session_guard().revert();
    });
  }
  EXPECT_EQ(doc.sent(), before);
  EXPECT_DOUBLE_EQ(static_cast<double>(doc.self->_snap_time), snap_time);
  EXPECT_FALSE(doc.self->is_click_activated());
  EXPECT_NE(doc.self->get_tool(), Tool_QUIET);
  EXPECT_NE(doc.self->get_focus_region(), ClientData::FocusRegion_INSPECTOR);
}

TEST(ClientDataEdit, TheClickGainFollowsAFortyDecibelCurve) {
  EditDoc doc;
  doc.edit([](ClientData &c) { c.tx_set_click_volume(1.0f); });
  EXPECT_DOUBLE_EQ(doc.self->get_click_gain(), 0.0) << "off";
  doc.edit([](ClientData &c) { c.tx_toggle_click(); });
  ASSERT_TRUE(doc.self->is_click_activated());
  EXPECT_NEAR(doc.self->get_click_gain(), 1.0, 1e-12);
  doc.edit([](ClientData &c) { c.tx_set_click_volume(0.5f); });
  EXPECT_NEAR(doc.self->get_click_gain(), 9.0 / 99.0, 1e-9);
  doc.edit([](ClientData &c) { c.tx_set_click_volume(0.0f); });
  EXPECT_NEAR(doc.self->get_click_gain(), 0.0, 1e-12);
}

struct ArmDoc : EditDoc {
  Track *armed = nullptr;
  Track *unarmed = nullptr;
  Track *deaf = nullptr;

  ArmDoc() {
    client.session([&](Root &root) {
      root.ext_init();
      Args none;
      Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
      Args synth_args;
      synth_args.push(std::string("Synth")).push(std::string("X#Synth"));
      Plugin &synth = *rack._plugin_arr.insert(rack._plugin_arr.end(), synth_args);
      armed = &*synth.ext_insert_track(3.0, false);
      armed->ext_use_self_client_data()._record_triggered_flag = true;
      unarmed = &*synth.ext_insert_track(3.0, false);
      Args tape_args;
      tape_args.push(std::string("Audio")).push(std::string(Rack::TAPE_DSP_ID));
      Plugin &tape = *rack._plugin_arr.insert<Tape>(rack._plugin_arr.end(), tape_args);
      deaf = &*tape.ext_insert_track(3.0, false);
    });
  }
};

TEST(ClientDataEdit, ToggleRecordSwapsArmingAndSkipsATapeWithoutInput) {
  ArmDoc doc;
  ASSERT_FALSE(ClientData::can_record(*doc.deaf));
  ASSERT_TRUE(ClientData::can_record(*doc.armed));
  doc.edit([&](ClientData &c) { c.tx_toggle_record({doc.armed, doc.unarmed, doc.deaf}); });
  EXPECT_FALSE(doc.armed->is_record_triggered());
  EXPECT_TRUE(doc.unarmed->is_record_triggered());
  EXPECT_FALSE(doc.deaf->is_record_triggered());
  std::string label;
  doc.root().get_undo_annotation(label);
  EXPECT_EQ(label, "Toggle Tracks Record");
  std::string selection;
  doc.client.input([&](Root &root) { EXPECT_EQ(root.undo(label, selection), 0); });
  EXPECT_TRUE(doc.armed->is_record_triggered());
  EXPECT_FALSE(doc.unarmed->is_record_triggered());
}

TEST(ClientDataEdit, ToggleRecordDoesNothingWhileRecording) {
  ArmDoc doc;
  doc.client.session([&](Root &) {
    const std::uint8_t one = 1;
    doc.self->use_playhead_info()._play_state_cue.fire(&one, 1);
    doc.self->use_playhead_info()._record_trigger_cue.fire(&one, 1);
  });
  ASSERT_TRUE(doc.self->use_playhead_info().is_recording());
  const std::size_t before = doc.sent();
  doc.edit([&](ClientData &c) { c.tx_toggle_record({doc.armed, doc.unarmed}); });
  EXPECT_EQ(doc.sent(), before);
  EXPECT_TRUE(doc.armed->is_record_triggered());
  EXPECT_FALSE(doc.unarmed->is_record_triggered());
}

TEST(ClientDataEdit, GoingToAnotherUserTakesHisRackShrinking) {
  EditDoc bob(5, "bob");
  bob.client.session([](Root &root) {
    for (int i = 0; i < 2; ++i) {
      Args none;
      root._rack_arr.insert(root._rack_arr.end(), none);
    }
  });
  bob.client.input([](Root &root) { root._rack_arr.front().tx_shrink(true); });
  EditDoc alice;
  bob.carry_to(alice.client);
  Root &root = alice.root();
  ASSERT_EQ(root._rack_arr.size(), 2u);
  const ClientData *bob_data = nullptr;
  for (const ClientData &c : root._client_data_coll) {
    if (c.get_user_id() == 5) {
      bob_data = &c;
    }
  }
  ASSERT_NE(bob_data, nullptr);
  alice.edit([&](ClientData &c) { c.tx_go_to(*bob_data); });
  EXPECT_TRUE(root._rack_arr.front().is_shrink());
  EXPECT_FALSE(root._rack_arr.back().is_shrink()) << "bob never touched it";
  EXPECT_EQ(root._rack_arr.front()._client_data_coll.size(), 2u) << "alice's own record now";
}

TEST(ClientDataEdit, SignalsCarryTheirPayloadsToTheLocalReplicasOnly) {
  EditDoc doc;
  Rack *rack = nullptr;
  doc.client.session([&](Root &root) {
    Args none;
    rack = &*root._rack_arr.insert(root._rack_arr.end(), none);
  });
  kiv::tessor::model::test::take_signals(doc.slot);
  doc.edit([&](ClientData &c) {
    c.signal_presence_changed_session(2, 3, 1);
    c.signal_highlight();
    c.signal_follow_all(*rack);
    c.signal_follow_mix(*rack);
  });
  const auto signals = kiv::tessor::model::test::take_signals(doc.slot);
  ASSERT_EQ(signals.size(), 4u);
  EXPECT_EQ(signals[0]._type, 0u);
  EXPECT_EQ(signals[0]._payload, (std::vector<std::uint8_t>{2, 3, 1}));
  EXPECT_EQ(signals[1]._type, 1u);
  EXPECT_TRUE(signals[1]._payload.empty());
  for (int i : {2, 3}) {
    EXPECT_EQ(signals[i]._type, 2u);
    EXPECT_TRUE(signals[i]._local_flag);
    EXPECT_FALSE(signals[i]._network_flag);
    kiv::util::BinaryStreamInput in(signals[i]._payload);
    std::int64_t ref = 0;
    std::uint8_t region = 0;
    ASSERT_EQ(in.read(ref), 0);
    ASSERT_EQ(in.read(region), 0);
    EXPECT_EQ(ref, rack->get_ref());
    EXPECT_EQ(region, i == 2 ? 4 : 3);
  }
}

class CountingObserver : public SchemaObserver {
public:
  std::vector<std::uint32_t> _handled;

protected:
  void do_notify_document_changed(kiv::vorl::Object &) override {}
  void do_signal(kiv::vorl::Object *, std::uint32_t type, const kiv::vorl::DataMaster &) override {
    _handled.push_back(type);
  }
};

TEST(ClientDataEdit, AClientDataSignalFromTheServerIsDropped) {
  EditDoc doc;
  CountingObserver observer;
  kiv::test::LogCapture cap;
  for (std::uint32_t type : {0u, 1u, 2u}) {
    observer.signal_server(doc.self, type, kiv::vorl::test::data_of({1, 2, 3}));
  }
  EXPECT_TRUE(observer._handled.empty());
  EXPECT_TRUE(cap.contains("from the server dropped."));
}

} // namespace
