// Each user's client data: what a new one holds, the selections by type and
// focus, tools mirrored from cues, and what survives a save.

#include "ModelTestKit.h"

#include "kiv/vorl/object/Args.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using Bytes = std::vector<std::uint8_t>;

// A replica with the local user's client data.
struct WithClientData {
  RecordingSlot slot;
  ModelClient client{slot};

  WithClientData() {
    client.session([](Root &root) { root.ext_add_client_data(); });
  }
  ClientData &self() { return *client.use_root().use_self_client_data(); }
};

void fire_byte(kiv::vorl::Cue &cue, std::uint8_t value) { cue.fire(&value, 1); }

TEST(ClientDataNew, StartsWithTheDefaultSettings) {
  WithClientData doc;
  ClientData &cd = doc.self();
  EXPECT_EQ(cd.get_focus_region(), ClientData::FocusRegion_SEQUENCE);
  EXPECT_TRUE(cd.is_snapped());
  EXPECT_EQ(static_cast<double>(cd._snap_time), 0.25);
  EXPECT_TRUE(cd.is_snap_relative());
  EXPECT_TRUE(cd.is_snap_adaptative());
  EXPECT_FALSE(cd.is_click_activated());
  EXPECT_EQ(static_cast<std::int64_t>(cd._click_freq), 4);
  EXPECT_EQ(cd.get_click_volume(), 1.0);
  EXPECT_EQ(cd.get_tool(), Tool_ARROW);
  EXPECT_EQ(cd.use_selection_sequence()._coll.size(), 0u);
  EXPECT_EQ(cd.get_current_pattern_instance_ptr(), nullptr);
  EXPECT_FALSE(cd.tool_changed());
}

TEST(ClientDataTools, TheSecondaryToolIsThePenWhileTheArrowIsPrimaryElseTheArrow) {
  WithClientData doc;
  doc.client.session([](Root &root) { fire_byte(root.use_self_client_data()->_tool_state_cue, 1); });
  EXPECT_EQ(doc.self().get_tool(), Tool_PEN);
  for (Tool primary : {Tool_PEN, Tool_ERASER, Tool_CUT, Tool_HAND, Tool_QUIET}) {
    doc.client.session([primary](Root &root) {
      fire_byte(root.use_self_client_data()->_primary_tool_cue, static_cast<std::uint8_t>(primary));
    });
    EXPECT_EQ(doc.self().get_tool(), Tool_ARROW) << primary;
  }
}

TEST(ClientDataTools, TheLastFiringOfAChangeWinsAndTheChangeEndsAtSynchronisation) {
  WithClientData doc;
  bool changed_seen = false;
  Tool tool_seen = Tool_ARROW;
  kiv::vorl::test::FunctionObserver observer;
  observer._on_changed = [&](kiv::vorl::Object &root) {
    ClientData *cd = dynamic_cast<Root &>(root).use_self_client_data();
    // Told once per post phase; the one of the firing's change sees it.
    if (cd->tool_changed()) {
      changed_seen = true;
      tool_seen = cd->get_tool();
    }
  };
  doc.client.bind(observer);
  doc.client.session([](Root &root) {
    fire_byte(root.use_self_client_data()->_primary_tool_cue, Tool_ERASER);
    fire_byte(root.use_self_client_data()->_primary_tool_cue, Tool_CUT);
  });
  EXPECT_TRUE(changed_seen);
  EXPECT_EQ(tool_seen, Tool_CUT);
  EXPECT_FALSE(doc.self().tool_changed());
  EXPECT_EQ(doc.self().get_tool(), Tool_CUT);
  // The observer goes before the client: unbind by binding one that lives on.
  static kiv::vorl::test::FunctionObserver idle;
  doc.client.bind(idle);
}

TEST(ClientDataSelection, MixFocusesThePluginRackSelection) {
  WithClientData doc;
  const struct {
    ClientData::FocusRegion region;
    Selection ClientData::*selection;
  } cases[] = {
      {ClientData::FocusRegion_SEQUENCE, &ClientData::_selection_sequence},
      {ClientData::FocusRegion_PLUGIN_RACK, &ClientData::_selection_plugin_rack},
      {ClientData::FocusRegion_INSPECTOR, &ClientData::_selection_inspector},
      {ClientData::FocusRegion_MIX, &ClientData::_selection_plugin_rack},
  };
  for (const auto &c : cases) {
    doc.client.session([&](Root &root) { root.use_self_client_data()->_focus_region = c.region; });
    EXPECT_EQ(doc.self().use_focus_selection(), &(doc.self().*c.selection)) << c.region;
  }
  EXPECT_EQ(&doc.self().use_selection(ClientData::SelectionType_SEQUENCE), &doc.self()._selection_sequence);
  EXPECT_EQ(&doc.self().use_selection(ClientData::SelectionType_PLUGIN_RACK), &doc.self()._selection_plugin_rack);
}

TEST(ClientDataSelection, AnUnknownSelectionTypeThrows) {
  WithClientData doc;
  kiv::test::LogCapture cap;
  try {
    doc.self().use_selection(static_cast<ClientData::SelectionType>(7));
    FAIL() << "no exception";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "ClientData::use_selection: unknown selection type");
  }
  EXPECT_TRUE(cap.contains("ClientData::use_selection: unknown selection type"));
}

TEST(ClientDataSelection, UseSelfWithoutClientDataLogsAndThrowsBadCast) {
  RecordingSlot slot;
  ModelClient client(slot);
  kiv::test::LogCapture cap;
  EXPECT_THROW(ClientData::use_self(client.use_root()), std::bad_cast);
  EXPECT_TRUE(cap.contains("ClientData::use_self () : bad cast"));

  WithClientData doc;
  EXPECT_EQ(&ClientData::use_self(doc.client.use_root()._tempo_coll), &doc.self());
}

TEST(ClientDataFile, SavedAndReopenedKeepsSettingsAndSelectionsButNotTools) {
  WithClientData doc;
  doc.client.session([](Root &root) {
    ClientData &cd = *root.use_self_client_data();
    cd._snap_flag = false;
    cd._snap_time = 0.5;
    cd._click_flag = true;
    cd._focus_region = ClientData::FocusRegion_MIX;
    kiv::vorl::Args select;
    select.push(root.get_ref());
    cd._selection_sequence._coll.insert(select);
    fire_byte(cd._primary_tool_cue, Tool_PEN);
    fire_byte(cd._tool_state_cue, ClientData::ToolState_MOMENTARY);
  });
  ASSERT_EQ(doc.self().get_tool(), Tool_ARROW) << "momentary tool not set: the arrow";
  doc.client.approve_all(3);
  const auto written = doc.client.write_document();
  ASSERT_NE(written.get(), nullptr);

  RecordingSlot slot;
  ModelClient reader(slot, ModelClient::Start::empty);
  ASSERT_EQ(reader.read_document(kiv::vorl::test::data_of(Bytes(written->begin(), written->end()))), 0);
  ClientData *cd = reader.use_root().use_self_client_data();
  ASSERT_NE(cd, nullptr);
  EXPECT_FALSE(cd->is_snapped());
  EXPECT_EQ(static_cast<double>(cd->_snap_time), 0.5);
  EXPECT_TRUE(cd->is_click_activated());
  EXPECT_EQ(cd->get_focus_region(), ClientData::FocusRegion_MIX);
  EXPECT_EQ(cd->_selection_sequence._coll.size(), 1u);
  EXPECT_EQ(cd->get_tool(), Tool_ARROW);
  EXPECT_FALSE(cd->tool_changed());
}

TEST(ClientDataOrder, OrdersByReference) {
  RecordingSlot other_slot;
  ModelClient other(other_slot, ModelClient::Start::with_root, 5, 0, "bob");
  other.session([](Root &root) { root.ext_add_client_data(); });
  WithClientData doc;
  for (const RecordingSlot::Tx &tx : other_slot.network_txs()) {
    doc.client.incoming_transaction(kiv::vorl::test::data_of(tx._bytes), tx._desc.get_tx_id(), 1);
  }
  auto &coll = doc.client.use_root()._client_data_coll;
  ASSERT_EQ(coll.size(), 2u);
  auto it = coll.begin();
  const ClientData &first = *it;
  ++it;
  const ClientData &second = *it;
  EXPECT_LT(first.get_ref(), second.get_ref());
  EXPECT_TRUE(first < second);
  EXPECT_FALSE(second < first);
}

} // namespace
