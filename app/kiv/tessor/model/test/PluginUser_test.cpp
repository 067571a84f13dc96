// Each user's settings of a plug-in: defaults without a record, the record
// made by the first change, undo labels, and the current event.

#include "ModelTestKit.h"

#include "kiv/tessor/model/NoteKbd.h"
#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/tessor/model/TemporalEventGroupKbdNote.h"
#include "kiv/vorl/object/Args.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using kiv::vorl::Args;

// A plug-in made by user 5 ("bob", who also set his own record), carried to
// the local replica of user 3 as the server would.
struct SharedPlugin {
  RecordingSlot bob_slot;
  ModelClient bob{bob_slot, ModelClient::Start::with_root, 5, 0, "bob"};
  RecordingSlot slot;
  ModelClient client{slot};
  Plugin *plugin = nullptr;

  SharedPlugin() {
    bob.session([](Root &root) {
      Args none;
      Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
      Args plugin_args;
      plugin_args.push(std::string("Synth")).push(std::string("Dranvek#Genkiv.Squell.dsp"));
      Plugin &p = *rack._plugin_arr.insert(rack._plugin_arr.end(), plugin_args);
      p.ext_enable(false);
      p.ext_set_monitoring(ClientPluginData::Monitoring_ON);
      p.ext_set_no_midi_device();
    });
    std::int64_t rev = 0;
    for (const RecordingSlot::Tx &tx : bob_slot.network_txs()) {
      client.incoming_transaction(kiv::vorl::test::data_of(tx._bytes), tx._desc.get_tx_id(), ++rev);
    }
    client.session([](Root &root) { root.ext_add_client_data(); });
    plugin = &*client.use_root()._rack_arr.begin()->_plugin_arr.begin();
  }
};

TEST(PluginUser, WithOnlyAnotherUsersRecordTheDefaultsApply) {
  SharedPlugin doc;
  ASSERT_EQ(doc.plugin->_client_data_coll.size(), 1u);
  EXPECT_EQ(doc.plugin->use_self_client_data(), nullptr);
  EXPECT_TRUE(doc.plugin->is_enabled());
  EXPECT_TRUE(doc.plugin->is_raw_cc_record_enabled());
  EXPECT_EQ(doc.plugin->get_monitoring(), ClientPluginData::Monitoring_AUTO);
  EXPECT_EQ(doc.plugin->get_virtual_midi_port_type(), VirtualMidiPort::Type_ALL);
  EXPECT_EQ(doc.plugin->get_current_event_ptr(), nullptr);
  EXPECT_FALSE(doc.plugin->has_private_state());
  EXPECT_EQ(&doc.plugin->get_private_state(), &doc.plugin->get_public_state());
}

TEST(PluginUser, TheFirstToggleMakesTheLocalRecordDisabled) {
  SharedPlugin doc;
  Root &root = doc.client.use_root();
  doc.client.input([&](Root &) { doc.plugin->tx_toggle_enable(); });
  ASSERT_EQ(doc.plugin->_client_data_coll.size(), 2u);
  ClientPluginData *self = doc.plugin->use_self_client_data();
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(static_cast<std::int64_t>(self->_user_id), 3);
  EXPECT_FALSE(doc.plugin->is_enabled());
  std::string label;
  root.get_undo_annotation(label);
  EXPECT_EQ(label, "Disable Plugin");
  doc.client.input([&](Root &) { doc.plugin->tx_toggle_enable(); });
  root.get_undo_annotation(label);
  EXPECT_EQ(label, "Enable Plugin");
  EXPECT_TRUE(doc.plugin->is_enabled());
  std::string selection;
  doc.client.input([&](Root &r) { EXPECT_EQ(r.undo(label, selection), 0); });
  EXPECT_FALSE(doc.plugin->is_enabled());
}

TEST(PluginUser, EachChangeCarriesItsLabel) {
  SharedPlugin doc;
  Root &root = doc.client.use_root();
  std::string label;
  doc.client.input([&](Root &) { doc.plugin->tx_set_monitoring(ClientPluginData::Monitoring_OFF); });
  root.get_undo_annotation(label);
  EXPECT_EQ(label, "Change Monitoring");
  EXPECT_EQ(doc.plugin->get_monitoring(), ClientPluginData::Monitoring_OFF);
  doc.client.input([&](Root &) { doc.plugin->tx_set_no_midi_device(); });
  root.get_undo_annotation(label);
  EXPECT_EQ(label, "Remove Midi Port");
  EXPECT_EQ(doc.plugin->get_virtual_midi_port_type(), VirtualMidiPort::Type_NONE);
  doc.client.input([&](Root &) { doc.plugin->tx_set_all_midi_devices(); });
  root.get_undo_annotation(label);
  EXPECT_EQ(label, "Change Midi Port");
  EXPECT_EQ(doc.plugin->get_virtual_midi_port_type(), VirtualMidiPort::Type_ALL);
  doc.client.input([&](Root &) { doc.plugin->tx_enable_raw_cc_record(false); });
  root.get_undo_annotation(label);
  EXPECT_EQ(label, "Disable Plugin Raw CC Record");
  EXPECT_EQ(doc.plugin->_client_data_coll.size(), 2u) << "one record per user";
}

TEST(PluginUser, TheCurrentEventIsSharedButNotUndoable) {
  SharedPlugin doc;
  Root &root = doc.client.use_root();
  NoteKbd *note = nullptr;
  doc.client.session([&](Root &) {
    PatternClass &pattern_class = *doc.plugin->ext_add_pattern_class();
    TemporalEventGroup &group = *pattern_class._temporal_event_group_coll.begin();
    Args none;
    note = &static_cast<NoteKbd &>(*group._temporal_event_coll.insert<NoteKbd>(none));
  });
  doc.client.input([&](Root &) { doc.plugin->tx_set_monitoring(ClientPluginData::Monitoring_ON); });
  const std::size_t undo_pages = root.use_scribe().use_undo_book().size();
  doc.slot.clear();
  doc.client.input([&](Root &) { doc.plugin->tx_update_current_event(*note); });
  EXPECT_EQ(doc.plugin->get_current_event_ptr(), note);
  EXPECT_EQ(root.use_scribe().use_undo_book().size(), undo_pages);
  EXPECT_EQ(doc.slot.network_txs().size(), 1u) << "shared with the others";
  std::string label;
  root.get_undo_annotation(label);
  EXPECT_EQ(label, "Change Monitoring");
  doc.client.input([&](Root &) { doc.plugin->tx_clear_current_event(); });
  EXPECT_EQ(doc.plugin->get_current_event_ptr(), nullptr);
}

TEST(PluginUser, AnEventOfAnotherPluginIsNotTaken) {
  SharedPlugin doc;
  NoteKbd *foreign = nullptr;
  doc.client.session([&](Root &root) {
    Rack &rack = *root._rack_arr.begin();
    Args plugin_args;
    plugin_args.push(std::string("Other")).push(std::string("Dranvek#Genkiv.PEq.dsp"));
    Plugin &other = *rack._plugin_arr.insert(rack._plugin_arr.end(), plugin_args);
    PatternClass &pattern_class = *other.ext_add_pattern_class();
    Args none;
    foreign = &static_cast<NoteKbd &>(
        *pattern_class._temporal_event_group_coll.begin()->_temporal_event_coll.insert<NoteKbd>(none));
  });
  doc.client.session([&](Root &) { doc.plugin->ext_update_current_event(*foreign); });
  EXPECT_EQ(doc.plugin->get_current_event_ptr(), nullptr);
}

} // namespace
