// The local user's selections saved as text with each undo step and given
// back by undo and redo; bad and short selection texts.

#include "ModelTestKit.h"

#include "kiv/util/Base64.h"
#include "kiv/vorl/object/Args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using kiv::vorl::Args;

struct SelectDoc {
  RecordingSlot slot;
  ModelClient client{slot};
  ClientData *self = nullptr;
  std::vector<Rack *> racks;

  SelectDoc() {
    client.session([&](Root &root) {
      self = &*root.ext_add_client_data();
      for (int i = 0; i < 3; ++i) {
        Args none;
        racks.push_back(&*root._rack_arr.insert(root._rack_arr.end(), none));
      }
    });
  }
  void select(ClientData::SelectionType type, std::vector<const kiv::vorl::Object *> objects) {
    client.session([&](Root &) { self->use_selection(type).ext_replace(objects); });
  }
  std::set<std::int64_t> refs(ClientData::SelectionType type) {
    return self->use_selection(type).get_object_ref_set();
  }
};

std::vector<std::uint8_t> decoded(const std::string &text) {
  std::vector<std::uint8_t> bytes;
  kiv::util::Base64::decode(bytes, text);
  return bytes;
}

TEST(ClipboardSelections, TwoSequencerReferencesMakeATwentyFourByteText) {
  SelectDoc doc;
  doc.select(ClientData::SelectionType_SEQUENCE, {doc.racks[1], doc.racks[0]});
  std::string text;
  doc.self->save_selections(text);
  const std::vector<std::uint8_t> bytes = decoded(text);
  ASSERT_EQ(bytes.size(), 24u);
  EXPECT_EQ(bytes[3], 2u) << "count 0";
  std::int64_t first = 0;
  for (int i = 4; i < 12; ++i) {
    first = (first << 8) | bytes[static_cast<std::size_t>(i)];
  }
  EXPECT_EQ(first, std::min(doc.racks[0]->get_ref(), doc.racks[1]->get_ref())) << "ascending";
  EXPECT_EQ(bytes[23], 0u) << "count 1";
}

TEST(ClipboardSelections, UndoGivesBackTheSelectionsSavedWithTheStep) {
  SelectDoc doc;
  doc.select(ClientData::SelectionType_SEQUENCE, {doc.racks[0]});
  doc.select(ClientData::SelectionType_PLUGIN_RACK, {doc.racks[2]});
  doc.client.input([&](Root &) { doc.racks[1]->tx_set_display_name("Kept"); });
  // The user selects something else after the step.
  doc.select(ClientData::SelectionType_SEQUENCE, {doc.racks[1]});
  doc.select(ClientData::SelectionType_PLUGIN_RACK, {});
  std::string label;
  doc.client.input([&](Root &) { doc.self->undo(label); });
  EXPECT_EQ(label, "Change Rack Name");
  EXPECT_EQ(doc.racks[1]->get_display_name(), "");
  EXPECT_EQ(doc.refs(ClientData::SelectionType_SEQUENCE), std::set<std::int64_t>{doc.racks[0]->get_ref()});
  EXPECT_EQ(doc.refs(ClientData::SelectionType_PLUGIN_RACK), std::set<std::int64_t>{doc.racks[2]->get_ref()});
  EXPECT_TRUE(doc.self->use_selection_inspector()._coll.empty());
  doc.client.input([&](Root &) { doc.self->redo(label); });
  EXPECT_EQ(label, "Change Rack Name");
  EXPECT_EQ(doc.racks[1]->get_display_name(), "Kept");
}

TEST(ClipboardSelections, WithAnEmptyHistoryUndoCannotAndTheSelectionsStayEmpty) {
  SelectDoc doc;
  doc.select(ClientData::SelectionType_SEQUENCE, {doc.racks[0], doc.racks[1]});
  std::string label = "before";
  doc.client.input([&](Root &) { doc.self->undo(label); });
  EXPECT_EQ(label, "Cannot Undo");
  EXPECT_TRUE(doc.refs(ClientData::SelectionType_SEQUENCE).empty());
  EXPECT_TRUE(doc.refs(ClientData::SelectionType_PLUGIN_RACK).empty());
  doc.client.input([&](Root &) { doc.self->redo(label); });
  EXPECT_EQ(label, "Cannot Redo");
}

TEST(ClipboardSelections, BadShortAndStaleTextsRestoreOnlyWhatTheyHold) {
  SelectDoc doc;
  doc.select(ClientData::SelectionType_SEQUENCE, {doc.racks[0], doc.racks[2]});
  doc.select(ClientData::SelectionType_PLUGIN_RACK, {doc.racks[1]});
  std::string text;
  doc.self->save_selections(text);
  doc.client.input([&](Root &) { doc.self->tx_clear_all_selections(); });
  ASSERT_TRUE(doc.refs(ClientData::SelectionType_SEQUENCE).empty());

  doc.client.input([&](Root &) { doc.self->restore_selections(std::string("not*base64!")); });
  EXPECT_TRUE(doc.refs(ClientData::SelectionType_SEQUENCE).empty()) << "not Base64: nothing";

  // Cut inside the second reference of the sequencer set.
  std::vector<std::uint8_t> bytes = decoded(text);
  bytes.resize(4 + 8 + 4);
  std::string short_text;
  kiv::util::Base64::encode(short_text, bytes, 0, "");
  doc.client.input([&](Root &) { doc.self->restore_selections(short_text); });
  EXPECT_EQ(doc.refs(ClientData::SelectionType_SEQUENCE).size(), 1u);
  EXPECT_TRUE(doc.refs(ClientData::SelectionType_PLUGIN_RACK).empty());

  // A reference of an object gone is dropped.
  doc.client.session([&](Root &root) { root._rack_arr.erase(root._rack_arr.find(*doc.racks[2])); });
  doc.client.input([&](Root &) { doc.self->restore_selections(text); });
  EXPECT_EQ(doc.refs(ClientData::SelectionType_SEQUENCE), std::set<std::int64_t>{doc.racks[0]->get_ref()});
  EXPECT_EQ(doc.refs(ClientData::SelectionType_PLUGIN_RACK), std::set<std::int64_t>{doc.racks[1]->get_ref()});
}

} // namespace
