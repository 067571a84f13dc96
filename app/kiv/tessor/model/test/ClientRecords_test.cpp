// Each user's own records of tracks, tapes, racks and plug-ins: whose they
// are, what a new one holds, the rack's shrink factor, the plug-in's
// current event and private state.

#include "ModelTestKit.h"

#include "kiv/tessor/model/ClientPluginData.h"
#include "kiv/tessor/model/ClientRackData.h"
#include "kiv/tessor/model/ClientTapeData.h"
#include "kiv/tessor/model/ClientTrackData.h"
#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/tessor/model/PatternInstance.h"
#include "kiv/tessor/model/Plugin.h"
#include "kiv/tessor/model/Tape.h"
#include "kiv/tessor/model/Track.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/vorl/object/Args.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using kiv::vorl::Args;
using Bytes = std::vector<std::uint8_t>;

Plugin &add_plugin(Rack &rack, const char *identifier) {
  Args plugin_args;
  plugin_args.push(std::string("P")).push(std::string(identifier));
  return *rack._plugin_arr.insert(rack._plugin_arr.end(), plugin_args);
}

Track &add_track(Plugin &plugin) {
  Args track_args;
  track_args.push(false);
  return *plugin._track_arr.insert(plugin._track_arr.end(), track_args);
}

struct RecordDoc {
  RecordingSlot slot;
  ModelClient client;
  Rack *rack = nullptr;
  Plugin *plugin = nullptr;

  explicit RecordDoc(int user_id = 3) : client(slot, ModelClient::Start::with_root, user_id) {
    client.session([&](Root &root) {
      root.ext_add_client_data();
      Args none;
      rack = &*root._rack_arr.insert(root._rack_arr.end(), none);
      plugin = &add_plugin(*rack, "Dranvek#Genkiv.Squell.dsp");
    });
  }
  void session(const std::function<void(Root &)> &edit) { client.session(edit); }
  // Another user's replica of the document as it stands.
  void copy_to(ModelClient &other) {
    client.approve_all(10);
    const auto written = client.write_document();
    ASSERT_EQ(other.read_document(kiv::vorl::test::data_of(Bytes(written->begin(), written->end()))), 0);
  }
};

TEST(ClientRecords, ARecordMadeByUser7AnswersUser7ToEveryReader) {
  RecordDoc doc(7);
  doc.session([&](Root &) {
    doc.rack->ext_mute(true);
    doc.plugin->ext_enable(false);
    add_track(*doc.plugin).ext_set_nbr_track_unit(5.0);
  });
  RecordingSlot bob_slot;
  ModelClient bob(bob_slot, ModelClient::Start::empty, 5, 0, "bob");
  doc.copy_to(bob);
  Rack &rack = *bob.use_root()._rack_arr.begin();
  Plugin &plugin = *rack._plugin_arr.begin();
  ASSERT_EQ(rack._client_data_coll.size(), 1u);
  EXPECT_EQ(rack._client_data_coll.begin()->get_represented_user_id(), 7);
  EXPECT_EQ(plugin._client_data_coll.begin()->get_represented_user_id(), 7);
  EXPECT_EQ(plugin._track_arr.begin()->_client_data_coll.begin()->get_represented_user_id(), 7);
  EXPECT_EQ(doc.rack->_client_data_coll.begin()->get_represented_user_id(), 7);
  // Bob reads his own defaults, not user 7's settings.
  EXPECT_FALSE(rack.is_mute());
  EXPECT_TRUE(plugin.is_enabled());
  EXPECT_EQ(plugin._track_arr.begin()->get_nbr_track_unit(), 3.0);
  EXPECT_TRUE(doc.rack->is_mute());
}

TEST(ClientRecords, ARecordWhoseStoredUserIsNotItsMakerCountsForNobody) {
  RecordDoc doc(7);
  RecordingSlot bob_slot;
  ModelClient bob(bob_slot, ModelClient::Start::empty, 5, 0, "bob");
  doc.copy_to(bob);
  // Bob plants a record in user 7's name.
  bob.session([](Root &root) {
    Rack &rack = *root._rack_arr.begin();
    Args none;
    ClientRackData &forged = *rack._client_data_coll.insert(none);
    forged._user_id = 7;
    forged._mute_flag = true;
  });
  std::int64_t rev = 20;
  for (const RecordingSlot::Tx &tx : bob_slot.network_txs()) {
    doc.client.incoming_transaction(kiv::vorl::test::data_of(tx._bytes), tx._desc.get_tx_id(), ++rev);
  }
  ASSERT_EQ(doc.rack->_client_data_coll.size(), 1u);
  const ClientRackData &forged = *doc.rack->_client_data_coll.begin();
  EXPECT_EQ(forged.get_represented_user_id(), 7);
  EXPECT_FALSE(forged.represents(7));
  EXPECT_FALSE(forged.represents(5));
  EXPECT_EQ(doc.rack->use_self_client_data(), nullptr);
  EXPECT_FALSE(doc.rack->is_mute());
  // User 7's own edit makes a record of his own beside it.
  doc.session([&](Root &) { doc.rack->ext_solo(true); });
  EXPECT_EQ(doc.rack->_client_data_coll.size(), 2u);
  EXPECT_TRUE(doc.rack->is_solo());
  EXPECT_FALSE(doc.rack->is_mute());
}

TEST(ClientRecords, ANewPluginRecordIsEnabledRecordsRawCcMonitorsAutoAndTakesAllMidi) {
  RecordDoc doc;
  bool enable_changed = false;
  bool raw_cc_changed = false;
  kiv::vorl::test::FunctionObserver observer;
  observer._on_changed = [&](kiv::vorl::Object &) {
    // Told more than once per edit (its run, then its acknowledgement).
    if (const ClientPluginData *record = doc.plugin->use_self_client_data()) {
      enable_changed = enable_changed || record->enable_changed();
      raw_cc_changed = raw_cc_changed || record->raw_cc_record_enable_changed();
    }
  };
  doc.client.bind(observer);
  doc.session([&](Root &) { doc.plugin->ext_set_monitoring(ClientPluginData::Monitoring_AUTO); });
  const ClientPluginData &record = *doc.plugin->use_self_client_data();
  EXPECT_TRUE(enable_changed);
  EXPECT_TRUE(raw_cc_changed);
  EXPECT_TRUE(record.is_enabled());
  EXPECT_TRUE(record.is_raw_cc_record_enabled());
  EXPECT_EQ(record.get_monitoring(), ClientPluginData::Monitoring_AUTO);
  EXPECT_EQ(record.use_virtual_midi_port().get_type(), VirtualMidiPort::Type_ALL);
  EXPECT_EQ(record.get_represented_user_id(), 3);
  EXPECT_EQ(record.get_current_event_ref(), 0);
  EXPECT_FALSE(record.enable_changed()) << "after the change";
  enable_changed = false;
  doc.session([&](Root &) { doc.plugin->ext_set_monitoring(ClientPluginData::Monitoring_ON); });
  EXPECT_FALSE(enable_changed);
  EXPECT_EQ(record.get_monitoring(), ClientPluginData::Monitoring_ON);
  static kiv::vorl::test::FunctionObserver idle;
  doc.client.bind(idle);
}

TEST(ClientRecords, NewTapeAndRackRecordsStartWithNoInputAndFactorOne) {
  RecordDoc doc;
  Tape *tape = nullptr;
  doc.session([&](Root &root) {
    Args none;
    Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
    Args tape_args;
    tape_args.push(std::string("Tape")).push(std::string("Dranvek#Genkiv.Tape.dsp"));
    tape = &dynamic_cast<Tape &>(*rack._plugin_arr.insert<Tape>(rack._plugin_arr.end(), tape_args));
    Args record_args;
    tape->_client_tape_data_coll.insert(record_args);
    doc.rack->ext_mute(false);
  });
  const ClientTapeData &tape_record = *tape->_client_tape_data_coll.begin();
  EXPECT_EQ(tape_record.get_input_pin_nbr(), -1);
  EXPECT_EQ(tape->get_input_pin_nbr(), -1);
  const ClientRackData &rack_record = *doc.rack->_client_data_coll.begin();
  EXPECT_EQ(rack_record.get_shrink_factor(), 1.0);
  EXPECT_FALSE(rack_record.is_shrink());
}

TEST(ClientRecords, ShrinkingTakesHalfATrackUnitForAllTheRacksTracks) {
  RecordDoc doc;
  doc.session([&](Root &) {
    add_track(*doc.plugin).ext_set_nbr_track_unit(2.0);
    add_track(*doc.plugin).ext_set_nbr_track_unit(3.0);
  });
  doc.session([&](Root &) { doc.rack->ext_shrink(true); });
  EXPECT_DOUBLE_EQ(doc.rack->get_shrink_factor(), 0.1);
  EXPECT_TRUE(doc.rack->is_shrink());
  doc.session([&](Root &) { doc.rack->ext_shrink(false); });
  EXPECT_FALSE(doc.rack->is_shrink());
  EXPECT_DOUBLE_EQ(doc.rack->get_shrink_factor(), 0.1) << "unshrinking keeps the factor";

  RecordDoc empty;
  empty.session([&](Root &root) {
    Args none;
    Rack &bare = *root._rack_arr.insert(root._rack_arr.end(), none);
    bare.ext_shrink(true);
    empty.rack = &bare;
  });
  EXPECT_DOUBLE_EQ(empty.rack->get_shrink_factor(), 0.5);
}

TEST(ClientRecords, TheCurrentEventIsANoteMidiEventOrPointOfTheRecordsOwnPlugin) {
  RecordDoc doc;
  Plugin *other = nullptr;
  NoteKbd *note = nullptr;
  NoteKbd *other_note = nullptr;
  PatternInstance *instance = nullptr;
  doc.session([&](Root &) {
    other = &add_plugin(*doc.rack, "Dranvek#Genkiv.Squell.dsp");
    auto &pattern_class = dynamic_cast<PatternClassKbd &>(*doc.plugin->ext_add_pattern_class());
    note = &dynamic_cast<NoteKbd &>(*pattern_class.ext_add_note(1.0, 1.0, 60, 0.5));
    auto &other_class = dynamic_cast<PatternClassKbd &>(*other->ext_add_pattern_class());
    other_note = &dynamic_cast<NoteKbd &>(*other_class.ext_add_note(1.0, 1.0, 62, 0.5));
    Track &track = add_track(*doc.plugin);
    instance = &dynamic_cast<PatternInstance &>(*track.ext_add_pattern_instance(pattern_class, 0.0, 4.0, 0.0, 0.0));
    doc.plugin->ext_enable(true);
  });
  ClientPluginData &record = *doc.plugin->use_self_client_data();
  bool changed = false;
  kiv::vorl::test::FunctionObserver observer;
  observer._on_changed = [&](kiv::vorl::Object &) { changed = changed || record.current_event_changed(); };
  doc.client.bind(observer);
  doc.session([&](Root &) { record.ext_update_current_event(*note); });
  EXPECT_TRUE(changed);
  EXPECT_EQ(record.get_current_event_ref(), note->get_ref());
  EXPECT_EQ(record.get_current_event_ptr(), note);
  changed = false;
  doc.session([&](Root &) {
    record.ext_update_current_event(*other_note);
    record.ext_update_current_event(*instance);
  });
  EXPECT_FALSE(changed);
  EXPECT_EQ(record.get_current_event_ref(), note->get_ref());
  doc.session([&](Root &) { record.ext_clear_current_event(); });
  EXPECT_EQ(record.get_current_event_ptr(), nullptr);
  static kiv::vorl::test::FunctionObserver idle;
  doc.client.bind(idle);
}

TEST(ClientRecords, ThePrivateStateKeepsTheNodesWithBitZero) {
  RecordDoc doc;
  doc.session([&](Root &) { doc.plugin->ext_enable(true); });
  ClientPluginData &record = *doc.plugin->use_self_client_data();
  std::vector<Plugin::StateNode> nodes = {
      {1, 1, "a", "1", nullptr, 0},
      {1, 2, "b", "22", nullptr, 1},
      {1, 1, "c", "3", nullptr, 2},
  };
  nodes[0].next_ptr = &nodes[1];
  nodes[1].next_ptr = &nodes[2];
  const std::size_t before = doc.slot.network_txs().size();
  doc.client.input([&](Root &) { record.join_set_state(nodes.data()); });
  EXPECT_EQ(doc.slot.network_txs().size(), before + 1) << "its own transaction";
  const Bytes expected = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 'b', 0, 0, 0, 2, '2', '2'};
  EXPECT_EQ(record.get_state().get(), expected);
  // Inside an open session it joins it.
  nodes[0].flags = 1;
  doc.session([&](Root &) { record.join_set_state(nodes.data()); });
  EXPECT_EQ(record.get_state().get()[3], 2);
}

TEST(ClientRecords, TrackRecordsStoreWhatTheyAreGiven) {
  RecordDoc doc;
  ClientTrackData *record = nullptr;
  doc.session([&](Root &) {
    Track &track = add_track(*doc.plugin);
    Args none;
    record = &*track._client_data_coll.insert(none);
    record->ext_set_nbr_track_unit(200.0);
    record->ext_set_velocity_lane_height_norm(-1.0);
    record->ext_show_velocity_lane(true);
    record->ext_set_record_trigger(true);
  });
  EXPECT_EQ(record->get_nbr_track_unit(), 200.0);
  EXPECT_EQ(record->get_velocity_lane_height_norm(), -1.0);
  EXPECT_TRUE(record->is_velocity_lane_visible());
  EXPECT_TRUE(record->is_record_triggered());
  EXPECT_FALSE(record->velocity_lane_changed());
}

} // namespace
