// The root's racks: a new project's output and master, automatic places and
// names, connections, the plug-in creation order of every kind, the track
// numbering, and signal 10 carried from the main replica to the engine's.

#include "ModelTestKit.h"
#include "ProgramRig.h"

#include "kiv/tessor/model/AudioOutput.h"
#include "kiv/tessor/model/Master.h"
#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/tessor/model/RackAudioOutput.h"
#include "kiv/tessor/model/RackAux.h"
#include "kiv/tessor/model/SchemaObserver.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/Args.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::ProgramRig;
using kiv::tessor::model::test::RecordingSlot;
using kiv::tessor::model::test::ServerRig;
using kiv::vorl::Args;
using RackCnx = std::tuple<std::string, std::int64_t, std::string, std::int64_t>;

PluginCreateInfo order(PluginCreateInfo::Type type, const std::string &name, std::vector<std::int64_t> in = {2},
                       std::vector<std::int64_t> out = {2}, const std::string &id = "X#Fx") {
  PluginCreateInfo info;
  info._type = type;
  info._display_name = name;
  info._dsp_identifier = id;
  info._pin_conf_info._in = std::move(in);
  info._pin_conf_info._out = std::move(out);
  return info;
}

// A new project of user 3 with client data.
struct ProjectDoc {
  RecordingSlot slot;
  ModelClient client{slot};

  ProjectDoc() {
    client.session([](Root &root) {
      root.ext_init();
      root.ext_add_client_data();
    });
  }
  Root &root() { return client.use_root(); }
  bool create(const PluginCreateInfo &info) {
    bool done = false;
    client.input([&](Root &r) { done = r.tx_create_plugin_default(info); });
    return done;
  }
  Rack &rack(const std::string &name) {
    for (Rack &rack : root()._rack_arr) {
      if (rack.get_display_name() == name) {
        return rack;
      }
    }
    throw std::runtime_error("no rack " + name);
  }
  std::string label() {
    std::string text;
    root().get_undo_annotation(text);
    return text;
  }
  std::set<RackCnx> connections() {
    std::set<RackCnx> set;
    for (const ConnectionRack &c : root()._connection_coll) {
      const Rack *src = c._src_ref;
      const Rack *dst = c._dst_ref;
      set.emplace(src ? src->get_display_name() : "?", c._src_pin, dst ? dst->get_display_name() : "?", c._dst_pin);
    }
    return set;
  }
};

std::vector<std::string> rack_names(const Root &root) {
  std::vector<std::string> names;
  for (const Rack &rack : root._rack_arr) {
    names.push_back(rack.get_display_name());
  }
  return names;
}

TEST(RootRackInit, ANewProjectHoldsTheOutputThenTheMasterJoinedPinZeroToPinZero) {
  ProjectDoc doc;
  Root &root = doc.root();
  ASSERT_EQ(root._rack_arr.size(), 2u);
  auto *output = dynamic_cast<RackAudioOutput *>(&root._rack_arr.front());
  auto *master = dynamic_cast<Master *>(&root._rack_arr.back());
  ASSERT_NE(output, nullptr);
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(root.use_audio_output_rack(), output);
  EXPECT_EQ(root.use_master_rack(), master);
  ASSERT_NE(output->use_audio_output(), nullptr);
  EXPECT_EQ(output->use_audio_output()->get_display_name(), "Audio Output");
  EXPECT_EQ(output->use_audio_output()->use_pin_conf().get_nbr_pin_in(), 1);
  EXPECT_EQ(output->use_audio_output()->use_pin_conf().get_nbr_pin_out(), 0);
  EXPECT_EQ(master->get_display_name(), "Master");
  ASSERT_EQ(master->_plugin_arr.size(), 1u);
  Plugin &vol = master->_plugin_arr.front();
  EXPECT_EQ(vol.get_display_name(), "Volume");
  EXPECT_EQ(vol.get_dsp_identifier(), "Dranvek#Genkiv.MixSt.dsp");
  EXPECT_DOUBLE_EQ(vol.get_param(PluginScope_MAIN, 0), 0.75);
  EXPECT_DOUBLE_EQ(vol.get_param(PluginScope_MAIN, 5), -0.5);
  EXPECT_EQ(vol.use_track_arr().size(), 1u);
  EXPECT_EQ(doc.connections(), (std::set<RackCnx>{{"Master", 0, "", 0}}));
  ASSERT_EQ(root._tempo_coll.size(), 1u);
  EXPECT_DOUBLE_EQ(root.get_tempo_at_position(0.0), 120.0);
  double sig_pos = -1.0;
  std::int64_t num = 0;
  std::int64_t den = 0;
  root.get_signature_at_position(sig_pos, num, den, 0.0);
  EXPECT_EQ(root._signature_coll.size(), 1u);
  EXPECT_EQ(num, 4);
  EXPECT_EQ(den, 4);
  EXPECT_TRUE(root._sample_coll.empty());
  EXPECT_TRUE(master->is_connected_to_master() == false);
}

TEST(RootRackPlace, ANewRackGoesRightOfEveryRackButTheOutput) {
  ProjectDoc doc;
  Root &root = doc.root();
  int x = 0;
  int y = 0;
  root.position_rack_auto(x, y);
  EXPECT_EQ(x, 260) << "max(-242, master x = 0) + 260";
  EXPECT_EQ(y, 9);
  doc.client.session([&](Root &r) {
    r.use_audio_output_rack()->ext_set_position(5000, 0);
    r.use_master_rack()->ext_set_position(-600, 40);
  });
  root.position_rack_auto(x, y);
  EXPECT_EQ(x, 18) << "the output never counts; -242 + 260";
  doc.client.session([&](Root &r) { r.use_master_rack()->ext_set_position(100, 40); });
  root.position_rack_auto(x, y);
  EXPECT_EQ(x, 360);
  EXPECT_EQ(y, 9);
}

TEST(RootRackNames, NewRacksTakeTheFirstFreeNumber) {
  ProjectDoc doc;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(doc.create(order(PluginCreateInfo::Type_ADD_IN_NEW_RACK, "Fx")));
  }
  EXPECT_EQ(rack_names(doc.root()), (std::vector<std::string>{"", "Master", "Rack 1", "Rack 2", "Rack 3"}));
  doc.client.input([&](Root &) { doc.rack("Rack 2").tx_set_display_name("Bass"); });
  ASSERT_TRUE(doc.create(order(PluginCreateInfo::Type_ADD_IN_NEW_RACK, "Fx")));
  EXPECT_EQ(doc.root()._rack_arr.back().get_display_name(), "Rack 2");
  PluginCreateInfo named = order(PluginCreateInfo::Type_ADD_IN_NEW_RACK, "Fx");
  named._rack_display_name = "Keys";
  ASSERT_TRUE(doc.create(named));
  EXPECT_EQ(doc.root()._rack_arr.back().get_display_name(), "Keys");
}

TEST(RootRackNames, AuxRacksCountOnlyAuxRacks) {
  ProjectDoc doc;
  doc.client.session([&](Root &root) {
    auto it = root.ext_add_rack(0, 0, root._rack_arr.end());
    it->ext_set_display_name("Aux 1");
  });
  doc.client.session([&](Root &root) {
    root.ext_add_aux(root._rack_arr.end());
    root.ext_add_aux(root._rack_arr.end());
  });
  const Root &root = doc.root();
  EXPECT_EQ(rack_names(root), (std::vector<std::string>{"", "Master", "Aux 1", "Aux 1", "Aux 2"}));
  const auto &aux = dynamic_cast<const RackAux &>(root._rack_arr.back());
  ASSERT_EQ(aux._plugin_arr.size(), 1u);
  EXPECT_EQ(aux._plugin_arr.front().get_dsp_identifier(), "Dranvek#Genkiv.MixSt.dsp");
  EXPECT_EQ(const_cast<RackAux &>(aux)._plugin_arr.front().use_track_arr().size(), 1u);
  EXPECT_EQ(doc.connections().count({"Aux 2", 0, "Master", 0}), 1u);
}

TEST(RootRackCreate, ANewRackIsJoinedToTheMasterWithItsVolumeStageAndSelected) {
  ProjectDoc doc;
  ASSERT_TRUE(doc.create(order(PluginCreateInfo::Type_ADD_IN_NEW_RACK, "Synth", {}, {2, 2})));
  EXPECT_EQ(doc.label(), "Add Plugin");
  Rack &rack = doc.rack("Rack 1");
  ASSERT_EQ(rack._plugin_arr.size(), 2u);
  Plugin &synth = rack._plugin_arr.front();
  EXPECT_EQ(synth.use_track_arr().size(), 1u);
  EXPECT_TRUE(rack.has_pan_norm());
  EXPECT_EQ(rack.back().use_pin_conf().get_nbr_pin_in(), 2);
  EXPECT_TRUE(rack.is_connected_to_master());
  ClientData &client_data = *doc.root().use_self_client_data();
  EXPECT_TRUE(client_data.use_selection_sequence().contains(rack));
  EXPECT_TRUE(client_data.use_selection_plugin_rack().contains(rack));
  EXPECT_EQ(client_data.use_selection_plugin_rack()._coll.size(), 1u);
  PluginCreateInfo priv = order(PluginCreateInfo::Type_ADD_IN_NEW_RACK, "Audio", {2}, {2}, Rack::TAPE_DSP_ID);
  priv._private_flag = true;
  ASSERT_TRUE(doc.create(priv));
  Plugin &tape = doc.rack("Rack 2")._plugin_arr.front();
  ASSERT_EQ(tape.use_track_arr().size(), 2u);
  EXPECT_TRUE(static_cast<bool>(tape.use_track_arr().back()._private_flag));
}

TEST(RootRackCreate, InsertingIntoAConnectionSplitsIt) {
  ProjectDoc doc;
  Rack *a = nullptr;
  Rack *b = nullptr;
  std::int64_t cnx_ref = 0;
  doc.client.session([&](Root &root) {
    a = &*root.ext_add_rack(0, 0, root._rack_arr.end());
    a->ext_set_display_name("A");
    b = &*root.ext_add_rack(0, 0, root._rack_arr.end());
    b->ext_set_display_name("B");
    cnx_ref = root.ext_add_connection(*a, 1, *b, 0)->get_ref();
  });
  PluginCreateInfo info = order(PluginCreateInfo::Type_INSERT_IN_CNX, "Fx");
  info._cnx_ref = cnx_ref;
  info._rack_display_name = "New";
  ASSERT_TRUE(doc.create(info));
  const auto cnx = doc.connections();
  EXPECT_EQ(cnx.count({"A", 1, "New", 0}), 1u);
  EXPECT_EQ(cnx.count({"New", 0, "B", 0}), 1u);
  EXPECT_EQ(doc.root().find(*a, *b).is_end(), true) << "no direct A to B";
  EXPECT_FALSE(doc.rack("New").is_connected_to_master());
}

TEST(RootRackCreate, AReplacementKeepsTheOldPluginsTracksAndPatterns) {
  ProjectDoc doc;
  ASSERT_TRUE(doc.create(order(PluginCreateInfo::Type_ADD_IN_NEW_RACK, "Old")));
  Rack &rack = doc.rack("Rack 1");
  Plugin &old = rack._plugin_arr.front();
  PatternClass *pattern = nullptr;
  doc.client.session([&](Root &) { pattern = &*old.ext_add_pattern_class(); });
  Track *track = &old.use_track_arr().front();
  PluginCreateInfo info = order(PluginCreateInfo::Type_REPLACE_IN_RACK, "New");
  info._rack_ref = rack.get_ref();
  info._plugin_ref = old.get_ref();
  ASSERT_TRUE(doc.create(info));
  ASSERT_EQ(rack._plugin_arr.size(), 2u);
  Plugin &replacement = rack._plugin_arr.front();
  EXPECT_EQ(replacement.get_display_name(), "New");
  ASSERT_EQ(replacement.use_track_arr().size(), 1u);
  EXPECT_EQ(&replacement.use_track_arr().front(), track);
  ASSERT_EQ(replacement.use_pattern_class_coll().size(), 1u);
  EXPECT_EQ(&*replacement.use_pattern_class_coll().begin(), pattern);
  Rack::ConnectionPluginPtrList list;
  rack.collect_out_connections(list, replacement);
  EXPECT_EQ(list.size(), 1u) << "joined to the volume stage";
}

TEST(RootRackCreate, AReplacementOfAPluginAlreadyGoneChangesNothing) {
  ProjectDoc doc;
  ASSERT_TRUE(doc.create(order(PluginCreateInfo::Type_ADD_IN_NEW_RACK, "Old")));
  Rack &rack = doc.rack("Rack 1");
  PluginCreateInfo info = order(PluginCreateInfo::Type_REPLACE_IN_RACK, "New");
  info._rack_ref = rack.get_ref();
  info._plugin_ref = 0;
  const std::string label_before = doc.label();
  EXPECT_FALSE(doc.create(info));
  EXPECT_EQ(rack._plugin_arr.size(), 2u);
  EXPECT_EQ(rack._plugin_arr.front().get_display_name(), "Old");
  EXPECT_FALSE(doc.root().use_session_guard().is_started());
  EXPECT_EQ(doc.label(), label_before);
}

TEST(RootRackCreate, StaleOrZeroReferencesCreateNothing) {
  ProjectDoc doc;
  const std::size_t racks = doc.root()._rack_arr.size();
  std::vector<PluginCreateInfo> bad;
  bad.push_back(order(PluginCreateInfo::Type_INVALID, "Fx"));
  bad.push_back(order(PluginCreateInfo::Type_INSERT_IN_RACK, "Fx"));
  PluginCreateInfo stale_rack = order(PluginCreateInfo::Type_INSERT_IN_RACK, "Fx");
  stale_rack._rack_ref = 0x7fff000012345678;
  bad.push_back(stale_rack);
  PluginCreateInfo not_a_rack = order(PluginCreateInfo::Type_INSERT_IN_RACK, "Fx");
  not_a_rack._rack_ref = doc.root().use_master_rack()->_plugin_arr.front().get_ref();
  bad.push_back(not_a_rack);
  PluginCreateInfo stale_base = order(PluginCreateInfo::Type_ADD_IN_NEW_RACK, "Fx");
  stale_base._base_plugin_ref = 0x7fff000012345678;
  bad.push_back(stale_base);
  for (const PluginCreateInfo &info : bad) {
    EXPECT_FALSE(doc.create(info)) << static_cast<int>(info._type);
    EXPECT_EQ(doc.root()._rack_arr.size(), racks);
    EXPECT_FALSE(doc.root().use_session_guard().is_started());
  }
  PluginCreateInfo stale_cnx = order(PluginCreateInfo::Type_INSERT_IN_CNX, "Fx");
  stale_cnx._cnx_ref = 0x7fff000012345678;
  const auto before = doc.connections();
  ASSERT_TRUE(doc.create(stale_cnx)) << "the rack is made, the missing connection left alone";
  EXPECT_EQ(doc.connections(), before);
}

TEST(RootRackCreate, MovingARacksOnlyPluginErasesThatRack) {
  ProjectDoc doc;
  ASSERT_TRUE(doc.create(order(PluginCreateInfo::Type_ADD_IN_NEW_RACK, "Lonely")));
  ASSERT_TRUE(doc.create(order(PluginCreateInfo::Type_ADD_IN_NEW_RACK, "Target")));
  doc.client.session([&](Root &) {
    // Leave the plug-in alone in its rack.
    Rack &rack = doc.rack("Rack 1");
    rack.ext_erase(rack.find(rack.back()));
  });
  Plugin &lonely = doc.rack("Rack 1")._plugin_arr.front();
  Rack &target = doc.rack("Rack 2");
  PluginCreateInfo move = order(PluginCreateInfo::Type_INSERT_IN_RACK, "");
  move._rack_ref = target.get_ref();
  move._plugin_ref = target.back().get_ref();
  move._base_plugin_ref = lonely.get_ref();
  ASSERT_TRUE(doc.create(move));
  EXPECT_EQ(rack_names(doc.root()), (std::vector<std::string>{"", "Master", "Rack 2"}));
  ASSERT_EQ(target._plugin_arr.size(), 3u);
  EXPECT_EQ(&*++target._plugin_arr.begin(), &lonely);
}

TEST(RootRackCreate, MovingOneOfTwoLeavesTheOtherATrack) {
  ProjectDoc doc;
  ASSERT_TRUE(doc.create(order(PluginCreateInfo::Type_ADD_IN_NEW_RACK, "First")));
  Rack &source = doc.rack("Rack 1");
  ASSERT_TRUE(doc.create(order(PluginCreateInfo::Type_ADD_IN_NEW_RACK, "Target")));
  Rack &target = doc.rack("Rack 2");
  Plugin &first = source._plugin_arr.front();
  PluginCreateInfo move = order(PluginCreateInfo::Type_INSERT_IN_RACK, "");
  move._rack_ref = target.get_ref();
  move._base_plugin_ref = first.get_ref();
  move._plugin_ref = target._plugin_arr.front().get_ref();
  ASSERT_TRUE(doc.create(move));
  ASSERT_EQ(source._plugin_arr.size(), 1u);
  Plugin &left = source._plugin_arr.front();
  ASSERT_EQ(left.use_track_arr().size(), 1u) << "the old rack had no track left";
  EXPECT_DOUBLE_EQ(left.use_track_arr().front().get_nbr_track_unit(), 3.0);
  PluginCreateInfo copy = order(PluginCreateInfo::Type_INSERT_IN_RACK, "");
  copy._rack_ref = source.get_ref();
  copy._base_plugin_ref = first.get_ref();
  copy._copy_flag = true;
  ASSERT_TRUE(doc.create(copy));
  EXPECT_EQ(source._plugin_arr.size(), 2u);
  EXPECT_EQ(source._plugin_arr.back().get_display_name(), "First");
}

TEST(RootRackCreate, OnlyAWrappedVstGetsAllMidiDevices) {
  ProjectDoc doc;
  ASSERT_TRUE(doc.create(order(PluginCreateInfo::Type_ADD_IN_NEW_RACK, "V", {2}, {2}, "Dranvek#WrapVST#dsp#Verb")));
  ASSERT_TRUE(doc.create(order(PluginCreateInfo::Type_ADD_IN_NEW_RACK, "G", {2}, {2}, "Dranvek#Genkiv.PEq.dsp")));
  Plugin &vst = doc.rack("Rack 1")._plugin_arr.front();
  Plugin &other = doc.rack("Rack 2")._plugin_arr.front();
  ASSERT_NE(vst.use_self_client_data(), nullptr);
  EXPECT_EQ(vst.get_virtual_midi_port_type(), VirtualMidiPort::Type_ALL);
  EXPECT_EQ(other.use_self_client_data(), nullptr) << "no record was made";
}

TEST(RootRackConnections, FindersMatchAnyPinWithMinusOneAndTheStepsCarryLabels) {
  ProjectDoc doc;
  Rack *a = nullptr;
  Rack *b = nullptr;
  doc.client.session([&](Root &root) {
    a = &*root.ext_add_rack(0, 0, root._rack_arr.end());
    b = &*root.ext_add_rack(0, 0, root._rack_arr.end());
  });
  Root &root = doc.root();
  Root::ConnectionIterator it;
  doc.client.input([&](Root &r) { it = r.tx_add_connection(*a, 1, *b, 0); });
  EXPECT_EQ(doc.label(), "Add Connection");
  EXPECT_FALSE(root.find(*a, -1, *b, -1).is_end());
  EXPECT_TRUE(root.find(*a, 0, *b, -1).is_end());
  EXPECT_FALSE(root.find(*a, 1, *b, -1).is_end());
  EXPECT_TRUE(root.find(*b, *a).is_end());
  Root::ConnectionRackPtrList list;
  root.collect_connections(list, *b);
  EXPECT_EQ(list.size(), 1u);
  root.collect_out_connections(list, *a, 0);
  EXPECT_TRUE(list.empty());
  doc.client.input([&](Root &r) { r.tx_erase(r.find(*a, *b)); });
  EXPECT_EQ(doc.label(), "Remove Connection");
  EXPECT_TRUE(root.find(*a, *b).is_end());
  const auto before = doc.connections();
  doc.client.input([&](Root &) { a->tx_toggle_connect_to_master(); });
  EXPECT_TRUE(a->is_connected_to_master());
  doc.client.input([&](Root &) { a->tx_toggle_connect_to_master(); });
  EXPECT_FALSE(a->is_connected_to_master());
  EXPECT_EQ(doc.connections(), before);
  doc.client.input([&](Root &r) {
    ASSERT_TRUE(r.use_session_guard().start());
    EXPECT_TRUE(r.tx_add_connection(*a, 0, *b, 0).is_end());
    r.use_session_guard().revert();
  });
}

TEST(RootRackTracks, TheNumberTableNeverAnswersForATrackGoneOrRenumbered) {
  ProjectDoc doc;
  ASSERT_TRUE(doc.create(order(PluginCreateInfo::Type_ADD_IN_NEW_RACK, "A")));
  ASSERT_TRUE(doc.create(order(PluginCreateInfo::Type_ADD_IN_NEW_RACK, "B")));
  Root &root = doc.root();
  Plugin &a_plugin = doc.rack("Rack 1")._plugin_arr.front();
  Track &b = doc.rack("Rack 2")._plugin_arr.front().use_track_arr().front();
  std::int64_t nbr = 0;
  root.cache_track_nbr(nbr);
  ASSERT_EQ(root.get_track_nbr(1), &b);
  // Another numbering moves b: the table no longer holds, a walk answers.
  std::int64_t other = 5;
  doc.rack("Rack 2").cache_track_nbr(other);
  EXPECT_EQ(root.get_track_nbr(1), nullptr);
  EXPECT_EQ(root.get_track_nbr(5), &b);
  root.cache_track_nbr(nbr);
  ASSERT_EQ(root.get_track_nbr(0), &a_plugin.use_track_arr().front());
  // Rack 1 goes; numbered again, b is first.
  Rack &gone = doc.rack("Rack 1");
  doc.client.session([&](Root &r) { r.ext_erase(r.find(gone)); });
  root.cache_track_nbr(nbr);
  EXPECT_EQ(nbr, 2);
  EXPECT_EQ(root.get_track_nbr(0), &b);
  EXPECT_EQ(root.get_track_nbr(2), nullptr);
}

TEST(RootRackTracks, TracksAreNumberedInDisplayOrderWithTheMasterLast) {
  ProjectDoc doc;
  ASSERT_TRUE(doc.create(order(PluginCreateInfo::Type_ADD_IN_NEW_RACK, "A")));
  ASSERT_TRUE(doc.create(order(PluginCreateInfo::Type_ADD_IN_NEW_RACK, "B")));
  Root &root = doc.root();
  Track &a = doc.rack("Rack 1")._plugin_arr.front().use_track_arr().front();
  Track &b = doc.rack("Rack 2")._plugin_arr.front().use_track_arr().front();
  Track &master = root.use_master_rack()->_plugin_arr.front().use_track_arr().front();
  std::int64_t nbr = 99;
  root.cache_track_nbr(nbr);
  EXPECT_EQ(nbr, 3);
  EXPECT_EQ(a.get_track_nbr(), 0);
  EXPECT_EQ(b.get_track_nbr(), 1);
  EXPECT_EQ(master.get_track_nbr(), 2) << "the master shows last";
  EXPECT_EQ(root.get_track_nbr(1), &b);
  EXPECT_EQ(root.get_track_nbr(-1), nullptr);
  EXPECT_EQ(root.get_track_nbr(3), nullptr);
  EXPECT_EQ(root.get_nbr_track(), 3);
  EXPECT_EQ(root.get_max_rack_visible_plugin_count(), 1u) << "volume stages do not count";
  EXPECT_TRUE(root.has_plugin_display_name("B"));
  EXPECT_FALSE(root.has_plugin_display_name("C"));
  EXPECT_EQ(root.find_rack_for_plugin(a.get_parent<kiv::vorl::Array<Track>>().get_parent<Plugin>())->get_display_name(),
            "Rack 1");
}

Root &root_of(kiv::vorl::DocumentClient &doc) { return *dynamic_cast<Root *>(doc.get_root()); }

// The engine's replica creates what the main replica's signal 10 asks.
class GearObserver : public SchemaObserver {
public:
  std::atomic<int> _created{0};

protected:
  void do_notify_document_changed(kiv::vorl::Object &) override {}
  void do_signal(kiv::vorl::Object *object_ptr, std::uint32_t type, const kiv::vorl::DataMaster &data) override {
    auto *root = dynamic_cast<Root *>(object_ptr);
    PluginCreateInfo info;
    if (root != nullptr && type == Root::Signal_CREATE_PLUGIN && Root::get_signal_create_plugin(info, data) &&
        root->tx_create_plugin_default(info)) {
      ++_created;
    }
  }
};

class DoneObserver : public SchemaObserver {
public:
  std::vector<std::int32_t> _done;

protected:
  void do_notify_document_changed(kiv::vorl::Object &) override {}
  void do_signal(kiv::vorl::Object *object_ptr, std::uint32_t type, const kiv::vorl::DataMaster &data) override {
    std::int32_t tx_id = 0;
    if (dynamic_cast<Root *>(object_ptr) != nullptr && type == Root::Signal_CREATE_PLUGIN_DONE &&
        Root::get_signal_create_done(tx_id, data)) {
      _done.push_back(tx_id);
    }
  }
};

TEST(RootRackSignal, TheEngineReplicaCreatesTheRackTheMainReplicaAsks) {
  ServerRig server;
  ProgramRig program(server.get_port(), "alice", 2);
  ASSERT_TRUE(program.join());
  GearObserver gear;
  DoneObserver main;
  program.call(1, [&](kiv::vorl::DocumentClient &doc) { doc.bind(gear); });
  program.call(0, [&](kiv::vorl::DocumentClient &doc) { doc.bind(main); });
  program.session(0, [](Root &root) {
    root.ext_init();
    root.ext_add_client_data();
  });
  program.call(0, [](kiv::vorl::DocumentClient &doc) {
    PluginCreateInfo info = order(PluginCreateInfo::Type_ADD_IN_NEW_RACK, "Synth", {}, {2});
    info._transaction_id = 7;
    dynamic_cast<Root *>(doc.get_root())->signal_create_plugin(info);
  });
  // Signal 11 leaves before the transaction commits: wait for both.
  ASSERT_TRUE(kiv::test::wait_until([&] {
    bool done = false;
    program.call(0, [&](kiv::vorl::DocumentClient &doc) {
      done = !main._done.empty() && root_of(doc)._rack_arr.size() == 3;
    });
    return done;
  }));
  program.call(0, [&](kiv::vorl::DocumentClient &) { EXPECT_EQ(main._done, std::vector<std::int32_t>{7}); });
  EXPECT_EQ(gear._created.load(), 1);
  for (int index : {0, 1}) {
    program.call(index, [&](kiv::vorl::DocumentClient &doc) {
      Root &root = *dynamic_cast<Root *>(doc.get_root());
      ASSERT_EQ(root._rack_arr.size(), 3u) << "replica " << index;
      Rack &rack = root._rack_arr.back();
      EXPECT_EQ(rack.get_display_name(), "Rack 1");
      EXPECT_TRUE(rack.is_connected_to_master());
      EXPECT_TRUE(rack.has_pan_norm());
      ClientData *client_data = root.use_self_client_data();
      ASSERT_NE(client_data, nullptr);
      EXPECT_TRUE(client_data->use_selection_sequence().contains(rack));
      EXPECT_TRUE(client_data->use_selection_plugin_rack().contains(rack));
    });
  }
  static GearObserver idle_gear;
  static DoneObserver idle_main;
  program.call(1, [&](kiv::vorl::DocumentClient &doc) { doc.bind(idle_gear); });
  program.call(0, [&](kiv::vorl::DocumentClient &doc) { doc.bind(idle_main); });
}

TEST(RootRackSignal, TheOrderSurvivesItsBinaryFormAndACutOneIsRefused) {
  PluginCreateInfo info = order(PluginCreateInfo::Type_REPLACE_IN_RACK, "Name", {2, 1}, {2});
  info._param_list = {ParamDesc{PluginScope_DRYWET, 2, 0.5}};
  info._x = -4;
  info._y = 9;
  info._cnx_ref = 11;
  info._rack_ref = 12;
  info._rack_display_name = "R";
  info._plugin_ref = 13;
  info._base_plugin_ref = 14;
  info._copy_flag = true;
  info._private_flag = true;
  info._default_conf_flag = false;
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  info.write(out);
  PluginCreateInfo read;
  ASSERT_TRUE(Root::get_signal_create_plugin(read, kiv::vorl::test::data_of(bytes)));
  EXPECT_EQ(read._type, info._type);
  EXPECT_EQ(read._display_name, "Name");
  EXPECT_EQ(read._pin_conf_info._in, (std::vector<std::int64_t>{2, 1}));
  ASSERT_EQ(read._param_list.size(), 1u);
  EXPECT_EQ(read._param_list.front()._plugin_scope, PluginScope_DRYWET);
  EXPECT_EQ(read._param_list.front()._index, 2);
  EXPECT_EQ(read._x, -4);
  EXPECT_EQ(read._base_plugin_ref, 14);
  EXPECT_TRUE(read._copy_flag);
  EXPECT_FALSE(read._default_conf_flag);
  EXPECT_EQ(read.get_transaction_id(), info.get_transaction_id());
  PluginCreateInfo untouched;
  const std::int32_t id = untouched.get_transaction_id();
  bytes.pop_back();
  EXPECT_FALSE(Root::get_signal_create_plugin(untouched, kiv::vorl::test::data_of(bytes)));
  EXPECT_EQ(untouched.get_transaction_id(), id);
  PluginCreateInfo later;
  EXPECT_GT(later.get_transaction_id(), id) << "each order takes the next number";
}

} // namespace
