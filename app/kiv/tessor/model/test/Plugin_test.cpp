// Plug-ins: creation, identifiers, pattern classes, parameters in 16-byte
// chunks, the parameter gesture and the state nodes.

#include "ModelTestKit.h"

#include "kiv/tessor/model/NoteKbd.h"
#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/tessor/model/PatternInstanceKbd.h"
#include "kiv/tessor/model/TemporalEventGroupKbdNote.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/tx/MachineCode.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using kiv::vorl::Args;
using Bytes = std::vector<std::uint8_t>;

// A replica with one rack holding one plug-in made with args.
struct PluginDoc {
  RecordingSlot slot;
  ModelClient client{slot};
  Plugin *plugin = nullptr;

  explicit PluginDoc(std::vector<std::string> args = {"Synth", "Dranvek#Genkiv.Squell.dsp"}) {
    client.session([&](Root &root) {
      root.ext_add_client_data();
      Args none;
      Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
      Args plugin_args;
      for (const std::string &arg : args) {
        plugin_args.push(arg);
      }
      plugin = &*rack._plugin_arr.insert(rack._plugin_arr.end(), plugin_args);
    });
  }
  void edit(const std::function<void(Plugin &)> &change) {
    client.session([&](Root &) { change(*plugin); });
  }
};

TEST(PluginCreate, TakesTheDisplayNameThenTheIdentifier) {
  PluginDoc both;
  EXPECT_EQ(both.plugin->get_display_name(), "Synth");
  EXPECT_EQ(both.plugin->get_dsp_identifier(), "Dranvek#Genkiv.Squell.dsp");
  PluginDoc one({"Only"});
  EXPECT_EQ(one.plugin->get_display_name(), "Only");
  EXPECT_EQ(one.plugin->get_dsp_identifier(), "");
  PluginDoc none(std::vector<std::string>{});
  EXPECT_EQ(none.plugin->get_display_name(), "");
}

TEST(PluginCreate, IsVstOnlyForTheWrapperPrefixAndKeepsItsAnswer) {
  PluginDoc vst({"V", "Dranvek#WrapVST#dsp#Reverb"});
  EXPECT_TRUE(vst.plugin->is_vst());
  vst.edit([](Plugin &p) { p._dsp_identifier.set(std::string("Dranvek#Genkiv.PEq.dsp")); });
  EXPECT_TRUE(vst.plugin->is_vst());
  PluginDoc inner({"V", "X#Dranvek#WrapVST#dsp#Reverb"});
  EXPECT_FALSE(inner.plugin->is_vst());
}

TEST(PluginPatternClasses, ANewClassHasANoteGroupOfThisPlugin) {
  PluginDoc doc;
  PatternClass *pattern_class = nullptr;
  doc.edit([&](Plugin &p) { pattern_class = &*p.ext_add_pattern_class(); });
  ASSERT_NE(dynamic_cast<PatternClassKbd *>(pattern_class), nullptr);
  ASSERT_EQ(pattern_class->_temporal_event_group_coll.size(), 1u);
  auto &group = dynamic_cast<TemporalEventGroupKbdNote &>(*pattern_class->_temporal_event_group_coll.begin());
  EXPECT_EQ(group._dsp_identifier.to_string(), "Dranvek#Genkiv.Squell.dsp");
}

TEST(PluginPatternClasses, ACopiedMidiClassTakesThisPluginsIdentifier) {
  PluginDoc doc;
  Plugin *other = nullptr;
  PatternClass *copy = nullptr;
  doc.client.session([&](Root &root) {
    Args plugin_args;
    plugin_args.push(std::string("Other")).push(std::string("Dranvek#Genkiv.PEq.dsp"));
    other = &*root._rack_arr.begin()->_plugin_arr.insert(root._rack_arr.begin()->_plugin_arr.end(), plugin_args);
    PatternClass &model = *other->ext_add_pattern_class();
    model._name.set(std::string("Riff"));
    Args none;
    model._temporal_event_group_coll.begin()->_temporal_event_coll.insert<NoteKbd>(none);
  });
  const PatternClass &model = *other->_pattern_class_coll.begin();
  doc.edit([&](Plugin &p) { copy = &*p.ext_add_pattern_class(model); });
  ASSERT_NE(dynamic_cast<PatternClassKbd *>(copy), nullptr);
  EXPECT_EQ(copy->_name.to_string(), "Riff");
  ASSERT_EQ(copy->_temporal_event_group_coll.size(), 1u);
  const auto &group = dynamic_cast<const TemporalEventGroupKbdNote &>(*copy->_temporal_event_group_coll.begin());
  EXPECT_EQ(group._dsp_identifier.to_string(), "Dranvek#Genkiv.Squell.dsp");
  EXPECT_EQ(group._temporal_event_coll.size(), 1u);
  const auto &model_group = dynamic_cast<const TemporalEventGroupKbdNote &>(*model._temporal_event_group_coll.begin());
  EXPECT_EQ(model_group._dsp_identifier.to_string(), "Dranvek#Genkiv.PEq.dsp");
}

TEST(PluginPatternClasses, ErasingAClassFirstErasesItsInstances) {
  PluginDoc doc;
  PatternClass *kept = nullptr;
  PatternClass *gone = nullptr;
  Track *track = nullptr;
  doc.edit([&](Plugin &p) {
    kept = &*p.ext_add_pattern_class();
    gone = &*p.ext_add_pattern_class();
    Args track_args;
    track_args.push(false);
    track = &*p._track_arr.insert(p._track_arr.end(), track_args);
    for (PatternClass *c : {kept, gone, gone}) {
      Args instance_args;
      instance_args.push(c->get_ref()).push(0.0).push(4.0).push(0.0).push(4.0).push(0.0).push(false);
      track->_temporal_event_coll.insert<PatternInstanceKbd>(instance_args);
    }
  });
  ASSERT_EQ(track->_temporal_event_coll.size(), 3u);
  doc.edit([&](Plugin &p) { p.ext_erase(p._pattern_class_coll.find(*gone)); });
  EXPECT_EQ(doc.plugin->_pattern_class_coll.size(), 1u);
  ASSERT_EQ(track->_temporal_event_coll.size(), 1u);
  EXPECT_EQ(dynamic_cast<PatternInstance &>(*track->_temporal_event_coll.begin())._class_ref.get(), kept->get_ref());
}

// Three chunks of values 1, 2 and 3 without flag.
void init_three(PluginDoc &doc) {
  doc.edit([](Plugin &p) {
    p.ext_init_params({{PluginScope_MAIN, 0, 1.0}, {PluginScope_MAIN, 1, 2.0}, {PluginScope_MAIN, 2, 3.0}});
  });
}

TEST(PluginParams, SettingOneChangesOnlyItsSixteenBytesAsOnePartialChange) {
  PluginDoc doc;
  init_three(doc);
  const Bytes before = doc.plugin->_params_global.get();
  ASSERT_EQ(before.size(), 48u);
  doc.slot.clear();
  doc.edit([](Plugin &p) { p.ext_set_param(PluginScope_MAIN, 2, 0.5); });
  const Bytes after = doc.plugin->_params_global.get();
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 32, after.begin()));
  const Bytes chunk(after.begin() + 32, after.end());
  EXPECT_EQ(chunk, (Bytes{0x3F, 0xE0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}));
  const auto txs = doc.slot.network_txs();
  ASSERT_EQ(txs.size(), 1u);
  ASSERT_FALSE(txs[0]._bytes.empty());
  EXPECT_EQ(txs[0]._bytes[0], 0x45) << "one blob subset";
  EXPECT_EQ(doc.plugin->get_param(PluginScope_MAIN, 2), 0.5);
}

TEST(PluginParams, AnIndexOutsideTheChunksChangesNothing) {
  PluginDoc doc;
  init_three(doc);
  const Bytes before = doc.plugin->_params_global.get();
  doc.edit([](Plugin &p) {
    p.ext_set_param(PluginScope_MAIN, 3, 9.0);
    p.ext_set_param(PluginScope_MAIN, -1, 9.0);
  });
  EXPECT_EQ(doc.plugin->_params_global.get(), before);
  EXPECT_EQ(doc.plugin->get_param(PluginScope_MAIN, -1), 0.0);
  EXPECT_EQ(doc.plugin->get_param(PluginScope_MAIN, 3), 0.0);
}

TEST(PluginParams, InitialValuesGrowTheChunksWithoutFlag) {
  PluginDoc doc;
  doc.edit([](Plugin &p) { p.ext_init_params({{PluginScope_MAIN, 0, 1.0}, {PluginScope_MAIN, 2, 3.0}}); });
  ASSERT_EQ(doc.plugin->get_nbr_params_global(), 3u);
  const Bytes &bytes = doc.plugin->_params_global.get();
  EXPECT_TRUE(std::all_of(bytes.begin() + 16, bytes.begin() + 32, [](std::uint8_t b) { return b == 0; }));
  ParamDesc unused;
  (void)unused;
  for (int i = 0; i < 3; ++i) {
    Plugin::ParamChunk chunk;
    std::memcpy(&chunk, bytes.data() + 16 * i, 16);
    EXPECT_FALSE(chunk.has_value()) << i;
  }
  const Bytes before = bytes;
  doc.edit([](Plugin &p) { p.ext_init_params({{PluginScope_DRYWET, 1, 0.5}}); });
  EXPECT_EQ(doc.plugin->_params_global.get(), before);
  EXPECT_EQ(doc.plugin->get_dry_wet(), 0.5);
}

TEST(PluginParams, InitialValuesRefuseHugeAndNegativeIndices) {
  PluginDoc doc;
  kiv::test::LogCapture cap;
  doc.edit([](Plugin &p) {
    p.ext_init_params({{PluginScope_MAIN, Plugin::MAX_PARAM_INDEX, 1.0}, {PluginScope_MAIN, -4, 1.0}});
  });
  EXPECT_EQ(doc.plugin->get_nbr_params_global(), 0u);
  EXPECT_TRUE(cap.contains("Plugin::ext_init_params(): Index 65536 is out of range."));
}

TEST(PluginParams, TheBypassIsSetExactlyByOne) {
  PluginDoc doc;
  doc.edit([](Plugin &p) { p.ext_set_param(PluginScope_DRYWET, 0, 1.0); });
  EXPECT_TRUE(doc.plugin->is_bypassed());
  EXPECT_EQ(doc.plugin->get_param(PluginScope_DRYWET, 0), 1.0);
  doc.edit([](Plugin &p) { p.ext_set_param(PluginScope_DRYWET, 0, 0.999); });
  EXPECT_FALSE(doc.plugin->is_bypassed());
  doc.edit([](Plugin &p) {
    p.ext_set_param(PluginScope_DRYWET, 1, 0.25);
    p.ext_set_param(PluginScope_DRYWET, 2, 0.75);
    p.ext_set_param(PluginScope_DRYWET, 3, 0.5);
  });
  EXPECT_EQ(doc.plugin->get_param(PluginScope_DRYWET, 1), 0.25);
  EXPECT_EQ(doc.plugin->get_param(PluginScope_DRYWET, 2), 0.75);
  EXPECT_EQ(doc.plugin->get_param(PluginScope_DRYWET, 3), 0.0);
}

TEST(PluginParams, GetListsEveryChunkThenTheThreeHostControls) {
  PluginDoc doc;
  doc.edit([](Plugin &p) { p.ext_init_params({{PluginScope_MAIN, 0, 1.0}, {PluginScope_MAIN, 1, 2.0}}); });
  Plugin::ParamDescList list;
  doc.plugin->get(list);
  ASSERT_EQ(list.size(), 5u);
  auto it = list.begin();
  EXPECT_EQ(it->_value, 1.0);
  std::advance(it, 2);
  for (int i = 0; i < 3; ++i, ++it) {
    EXPECT_EQ(it->_plugin_scope, PluginScope_DRYWET);
    EXPECT_EQ(it->_index, i);
  }
}

TEST(PluginParams, AResetClearsTheFlagsAndKeepsTheValues) {
  PluginDoc doc;
  init_three(doc);
  doc.edit([](Plugin &p) { p.ext_set({{PluginScope_MAIN, 0, 7.0}, {PluginScope_MAIN, 1, 8.0}}); });
  doc.edit([](Plugin &p) { p.ext_reset_params_global(); });
  EXPECT_EQ(doc.plugin->get_param(PluginScope_MAIN, 0), 7.0);
  EXPECT_EQ(doc.plugin->get_param(PluginScope_MAIN, 1), 8.0);
  const Bytes &bytes = doc.plugin->_params_global.get();
  for (int i = 0; i < 3; ++i) {
    Plugin::ParamChunk chunk;
    std::memcpy(&chunk, bytes.data() + 16 * i, 16);
    EXPECT_FALSE(chunk.has_value());
  }
}

TEST(PluginParams, OneValueIsChangeParameterValueAndAGestureIsOneStep) {
  PluginDoc doc;
  init_three(doc);
  Root &root = doc.client.use_root();
  doc.client.input([&](Root &) { doc.plugin->tx_set_param(PluginScope_MAIN, 1, 0.5); });
  std::string label;
  root.get_undo_annotation(label);
  EXPECT_EQ(label, "Change Parameter Value");

  doc.client.input([&](Root &) { ASSERT_TRUE(doc.plugin->start_session()); });
  EXPECT_TRUE(doc.plugin->is_session_started());
  for (double v : {0.1, 0.2, 0.3}) {
    doc.client.input([&](Root &) { doc.plugin->session_set_param(PluginScope_MAIN, 0, v); });
  }
  doc.client.input([&](Root &) { doc.plugin->commit_session(); });
  root.get_undo_annotation(label);
  EXPECT_EQ(label, "Change Plugin Parameters");
  std::string selection;
  doc.client.input([&](Root &r) { EXPECT_EQ(r.undo(label, selection), 0); });
  EXPECT_EQ(doc.plugin->get_param(PluginScope_MAIN, 0), 1.0) << "the whole gesture is one step";
  EXPECT_EQ(doc.plugin->get_param(PluginScope_MAIN, 1), 0.5);
}

TEST(PluginParams, AChunkChangedInTheObservedChangeIsReported) {
  PluginDoc doc;
  init_three(doc);
  std::vector<bool> changed;
  kiv::vorl::test::FunctionObserver observer;
  observer._on_changed = [&](kiv::vorl::Object &) {
    if (doc.plugin->params_global_changed()) {
      changed = {doc.plugin->param_changed(PluginScope_MAIN, 0), doc.plugin->param_changed(PluginScope_MAIN, 1),
                 doc.plugin->param_changed(PluginScope_MAIN, 2)};
    }
  };
  doc.client.bind(observer);
  doc.edit([](Plugin &p) { p.ext_set_param(PluginScope_MAIN, 1, 0.5); });
  EXPECT_EQ(changed, (std::vector<bool>{false, true, false}));
  static kiv::vorl::test::FunctionObserver idle;
  doc.client.bind(idle);
}

TEST(PluginState, SharedAndPrivateNodesGoToTheirBlobs) {
  PluginDoc doc;
  const char *keys[] = {"a", "b", "c"};
  const char *values[] = {"one", "two", "three"};
  std::vector<Plugin::StateNode> chain(3);
  for (int i = 0; i < 3; ++i) {
    chain[i] = Plugin::StateNode{1,
                                 static_cast<std::int64_t>(std::strlen(values[i])),
                                 keys[i],
                                 values[i],
                                 i < 2 ? &chain[i + 1] : nullptr,
                                 i == 1 ? 1 : 0};
  }
  ClientPluginData *record = nullptr;
  doc.edit([&](Plugin &p) {
    p.ext_set_state(chain.data());
    kiv::vorl::Args none;
    record = &*p._client_data_coll.insert(none);
    Plugin::ext_set_state(record->_state, chain.data(), Plugin::STATE_NODE_PRIVATE, Plugin::STATE_NODE_PRIVATE);
  });
  std::vector<Plugin::StateNode> shared;
  doc.plugin->get_state_nodes(shared);
  ASSERT_EQ(shared.size(), 2u);
  EXPECT_EQ(std::string(static_cast<const char *>(shared[1].data_ptr), shared[1].data_size), "three");
  EXPECT_EQ(shared[0].next_ptr, &shared[1]);
  EXPECT_EQ(shared[1].next_ptr, nullptr);
  std::vector<Plugin::StateNode> own;
  Plugin::get_state_nodes(own, record->_state);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].flags, 1);
  EXPECT_EQ(std::string(static_cast<const char *>(own[0].key_ptr), own[0].key_size), "b");
}

TEST(PluginState, ABlobCutShortOrLyingGivesNoNodes) {
  PluginDoc doc;
  Plugin::StateNode node{1, 3, "k", "abc", nullptr, 0};
  doc.edit([&](Plugin &p) { p.ext_set_state(&node); });
  Bytes bytes = doc.plugin->_state.get();
  std::vector<Plugin::StateNode> nodes;
  Plugin::get_state_nodes(nodes, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  EXPECT_EQ(nodes.size(), 1u);
  Plugin::get_state_nodes(nodes, bytes.data(), static_cast<std::uint32_t>(bytes.size() - 1));
  EXPECT_TRUE(nodes.empty());
  const Bytes huge_count = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  Plugin::get_state_nodes(nodes, huge_count.data(), static_cast<std::uint32_t>(huge_count.size()));
  EXPECT_TRUE(nodes.empty());
  const Bytes lying_key = {0, 0, 0, 1, 0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  Plugin::get_state_nodes(nodes, lying_key.data(), static_cast<std::uint32_t>(lying_key.size()));
  EXPECT_TRUE(nodes.empty());
}

} // namespace

namespace {

TEST(PluginTracks, TheHeightSumsTheVisibleTracksWithTheirSpacing) {
  PluginDoc doc;
  doc.edit([](Plugin &p) {
    for (bool private_flag : {false, false}) {
      Args track_args;
      track_args.push(private_flag);
      p._track_arr.insert(p._track_arr.end(), track_args);
    }
    auto it = p._track_arr.begin();
    (*it).ext_set_nbr_track_unit(2.0);
    ++it;
    (*it).ext_set_nbr_track_unit(3.0);
  });
  double expected = 0.0;
  for (double units : {2.0, 3.0}) {
    expected = expected + 0.25;
    expected = (units + expected) + 0.1666666716337204;
  }
  EXPECT_EQ(doc.plugin->get_nbr_track_unit(), expected);
  EXPECT_DOUBLE_EQ(expected, 2 + 3 + 2 * (0.25 + 0.1666666716337204));
  EXPECT_EQ(doc.plugin->get_nbr_track(), 2);
}

TEST(PluginTracks, AnotherUsersPrivateTrackIsNotCountedNorShown) {
  PluginDoc doc;
  doc.edit([](Plugin &p) {
    Args track_args;
    track_args.push(false);
    p._track_arr.insert(p._track_arr.end(), track_args);
  });
  // Bob's private track, carried to this replica as the server would.
  RecordingSlot bob_slot;
  ModelClient bob(bob_slot, ModelClient::Start::empty, 5, 0, "bob");
  doc.client.approve_all(10);
  const auto written = doc.client.write_document();
  ASSERT_EQ(bob.read_document(kiv::vorl::test::data_of(Bytes(written->begin(), written->end()))), 0);
  bob.session([](Root &root) {
    Plugin &p = *root._rack_arr.begin()->_plugin_arr.begin();
    Args track_args;
    track_args.push(true);
    p._track_arr.insert(p._track_arr.end(), track_args);
  });
  std::int64_t rev = 10;
  for (const RecordingSlot::Tx &tx : bob_slot.network_txs()) {
    doc.client.incoming_transaction(kiv::vorl::test::data_of(tx._bytes), tx._desc.get_tx_id(), ++rev);
  }
  ASSERT_EQ(doc.plugin->_track_arr.size(), 2u);
  EXPECT_EQ(doc.plugin->get_nbr_track(), 1);
  EXPECT_EQ(doc.plugin->get_nbr_track_public(), 1);
  EXPECT_EQ(doc.plugin->get_nbr_track_unit(), (3.0 + 0.25) + 0.1666666716337204) << "the first track: 3 units";
}

} // namespace

namespace {

// Two racks of one plug-in each, the first made first (smaller reference).
struct TwoRacks {
  RecordingSlot slot;
  ModelClient client{slot};
  Rack *racks[2] = {nullptr, nullptr};
  Plugin *plugins[2] = {nullptr, nullptr};

  explicit TwoRacks(bool client_data_flag) {
    client.session([&](Root &root) {
      if (client_data_flag) {
        root.ext_add_client_data();
      }
      for (int i = 0; i < 2; ++i) {
        Args none;
        racks[i] = &*root._rack_arr.insert(root._rack_arr.end(), none);
        Args plugin_args;
        plugin_args.push(std::string("p")).push(std::string("Dranvek#Genkiv.Squell.dsp"));
        plugins[i] = &*racks[i]->_plugin_arr.insert(racks[i]->_plugin_arr.end(), plugin_args);
      }
    });
  }
  // Puts object in the local user's plug-in rack selection.
  void select(const kiv::vorl::Object &object) {
    client.session([&](Root &root) {
      Args args;
      args.push(object);
      root.use_self_client_data()->use_selection_plugin_rack()._coll.insert(args);
    });
  }
};

TEST(PluginOrder, PluginsAndRacksInTheLocalSelectionComeLastElseByReference) {
  TwoRacks doc(true);
  ASSERT_LT(doc.plugins[0]->get_ref(), doc.plugins[1]->get_ref());
  ASSERT_LT(doc.racks[0]->get_ref(), doc.racks[1]->get_ref());
  // Neither selected: by reference.
  EXPECT_TRUE(*doc.plugins[0] < *doc.plugins[1]);
  EXPECT_FALSE(*doc.plugins[1] < *doc.plugins[0]);
  EXPECT_TRUE(*doc.racks[0] < *doc.racks[1]);
  // The first selected: it goes last.
  doc.select(*doc.plugins[0]);
  doc.select(*doc.racks[0]);
  EXPECT_FALSE(*doc.plugins[0] < *doc.plugins[1]);
  EXPECT_TRUE(*doc.plugins[1] < *doc.plugins[0]);
  EXPECT_FALSE(*doc.racks[0] < *doc.racks[1]);
  EXPECT_TRUE(*doc.racks[1] < *doc.racks[0]);
  EXPECT_FALSE(*doc.plugins[0] < *doc.plugins[0]);
  // Both selected: by reference again.
  doc.select(*doc.plugins[1]);
  doc.select(*doc.racks[1]);
  EXPECT_TRUE(*doc.plugins[0] < *doc.plugins[1]);
  EXPECT_TRUE(*doc.racks[0] < *doc.racks[1]);
}

TEST(PluginOrder, WithoutClientDataPluginsAndRacksOrderByReference) {
  TwoRacks doc(false);
  ASSERT_EQ(doc.client.use_root().use_self_client_data(), nullptr);
  EXPECT_TRUE(*doc.plugins[0] < *doc.plugins[1]);
  EXPECT_FALSE(*doc.plugins[1] < *doc.plugins[0]);
  EXPECT_TRUE(*doc.racks[0] < *doc.racks[1]);
  EXPECT_FALSE(*doc.racks[1] < *doc.racks[0]);
}

} // namespace
