// Racks: the object itself (name, position, bounce, freeze, order, signals),
// the plug-in chain with its pin-for-pin connections, sends and each user's
// switches, and the volume and pan of the mixing processor ending the chain.

#include "ModelTestKit.h"
#include "ProgramRig.h"
#include "test_support/Wait.h"

#include "kiv/tessor/model/Master.h"
#include "kiv/tessor/model/RackAudioOutput.h"
#include "kiv/tessor/model/RackAux.h"
#include "kiv/tessor/model/SchemaObserver.h"
#include "kiv/tessor/model/Tape.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/Args.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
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
using kiv::vorl::FindMask_NATURAL;
using Dsp = kiv::smev::PluginDsp;
using Cnx = std::tuple<std::string, std::int64_t, std::string, std::int64_t>;

template <class It> It next_of(It it) {
  ++it;
  return it;
}

PinConfInfo conf(std::vector<std::int64_t> in, std::vector<std::int64_t> out) {
  PinConfInfo c;
  c._in = std::move(in);
  c._out = std::move(out);
  return c;
}

PluginCreateInfo create_info(const std::string &name, const std::string &id, const PinConfInfo &pins) {
  PluginCreateInfo info;
  info._display_name = name;
  info._dsp_identifier = id;
  info._pin_conf_info = pins;
  return info;
}

// The mixing processor's description as the engine publishes it: pans with
// a published range of -1 to 1.
PluginInfo mixst_info() {
  PluginInfo info;
  info._display_name = "Mix";
  info._dsp_identifier = Rack::MIXST_DSP_ID;
  info._type = PluginInfo::Type_GENKIV;
  std::vector<ParamInfo> params(7);
  for (ParamInfo &param : params) {
    param._val_min = -1.0;
    param._val_max = 1.0;
    param._public_range = Dsp::ParamPublicVal_NATURAL;
  }
  info._plugin_scope_arr[PluginScope_MAIN][kiv::smev::ParamScope_GLOBAL] = params;
  info._pin_conf_arr = {conf({2}, {2})};
  info._default_conf_index = 0;
  return info;
}

PluginInfo effect_info(const std::string &id, std::vector<PinConfInfo> confs) {
  PluginInfo info;
  info._display_name = id;
  info._dsp_identifier = id;
  info._type = PluginInfo::Type_GENERIC;
  info._pin_conf_arr = std::move(confs);
  info._default_conf_index = 0;
  return info;
}

// The root's catalogue filled as the engine's signal 5 fills it.
void publish(Root &root, const std::list<PluginInfo> &infos) {
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  PluginInfoRepository::prepare_signal_new_available_plugins(out, infos);
  root.process_new_available_plugins(kiv::vorl::test::data_of(bytes));
}

// A replica of user 3 with client data and racks made on request.
struct RackDoc {
  RecordingSlot slot;
  ModelClient client{slot};

  RackDoc() {
    client.session([](Root &root) { root.ext_add_client_data(); });
  }
  Root &root() { return client.use_root(); }
  template <class R = Rack> R &add_rack() {
    R *rack = nullptr;
    client.session([&](Root &r) {
      Args none;
      rack = &dynamic_cast<R &>(*r._rack_arr.insert<R>(r._rack_arr.end(), none));
    });
    return *rack;
  }
  // Appends a plug-in and joins it to its predecessor.
  Plugin &append(Rack &rack, const std::string &name, const PinConfInfo &pins, const std::string &id = "X#Fx") {
    Plugin *plugin = nullptr;
    client.session([&](Root &) {
      auto it = rack.ext_insert_auto(rack._plugin_arr.end(), create_info(name, id, pins));
      rack.ext_update_internal_cnx_insert(it);
      plugin = &*it;
    });
    return *plugin;
  }
  std::string label() {
    std::string text;
    root().get_undo_annotation(text);
    return text;
  }
};

std::set<Cnx> connections(const Rack &rack) {
  std::set<Cnx> set;
  for (const ConnectionPlugin &c : rack._connection_coll) {
    const Plugin *src = c._src_ref;
    const Plugin *dst = c._dst_ref;
    set.emplace(src ? src->get_display_name() : "?", c._src_pin, dst ? dst->get_display_name() : "?", c._dst_pin);
  }
  return set;
}

std::vector<std::string> chain(const Rack &rack) {
  std::vector<std::string> names;
  for (const Plugin &plugin : rack._plugin_arr) {
    names.push_back(plugin.get_display_name());
  }
  return names;
}

// The object -----------------------------------------------------------------------

TEST(RackObject, ANewRackIsEmptyAtTheOriginWithoutAValidFreeze) {
  RackDoc doc;
  Rack &rack = doc.add_rack();
  EXPECT_EQ(rack.get_display_name(), "");
  EXPECT_EQ(rack.get_position_x(), 0);
  EXPECT_EQ(rack.get_position_y(), 0);
  EXPECT_EQ(rack.get_sample_ptr(), nullptr);
  EXPECT_TRUE(rack._plugin_arr.empty());
  EXPECT_TRUE(rack._post_plugin_arr.empty());
  EXPECT_TRUE(rack._connection_coll.empty());
  EXPECT_TRUE(rack._send_arr.empty());
  EXPECT_TRUE(rack._client_data_coll.empty());
  EXPECT_FALSE(rack.is_freeze_valid());
  EXPECT_TRUE(rack.is_base_rack());
}

TEST(RackObject, PositionsAre64BitAndTheDeltaRangeKeepsTheRackAtZeroOrMore) {
  RackDoc doc;
  Rack &rack = doc.add_rack();
  doc.client.session([&](Root &) { rack.ext_set_position(-5, 7); });
  EXPECT_EQ(static_cast<std::int64_t>(rack._position_x), std::int64_t{-5});
  EXPECT_EQ(static_cast<std::int64_t>(rack._position_y), std::int64_t{7});
  EXPECT_EQ(rack.get_position_x(), -5);
  doc.client.session([&](Root &) { rack.ext_set_position(300, 20000); });
  Rack::Range x_range = Rack::Range::unbounded();
  rack.intersect_position_x_delta_range(x_range);
  EXPECT_EQ(x_range._min, -300);
  EXPECT_EQ(x_range._max, 10000) << "the bound is 10000 itself, not 10000 minus the position";
  Rack::Range y_range{-100, 50};
  rack.intersect_position_y_delta_range(y_range);
  EXPECT_EQ(y_range._min, -100);
  EXPECT_EQ(y_range._max, 50);
}

TEST(RackObject, EachTransactionIsOneLabelledStep) {
  RackDoc doc;
  Rack &rack = doc.add_rack();
  doc.client.input([&](Root &) { rack.tx_set_display_name("Drums"); });
  EXPECT_EQ(rack.get_display_name(), "Drums");
  EXPECT_EQ(doc.label(), "Change Rack Name");
  doc.client.input([&](Root &) { rack.tx_set_position(40, -2); });
  EXPECT_EQ(rack.get_position_x(), 40);
  EXPECT_EQ(rack.get_position_y(), -2);
  EXPECT_EQ(doc.label(), "Move Rack Position");
  kiv::sys::Guid guid;
  guid.generate();
  Sample &sample = doc.client.add_sample(guid, 2, 100, 44100.0);
  doc.client.input([&](Root &) { rack.tx_set_sample(sample); });
  EXPECT_EQ(rack.get_sample_ptr(), &sample);
  EXPECT_EQ(doc.label(), "Bounce");
  std::string label;
  std::string selection;
  doc.client.input([&](Root &root) { EXPECT_EQ(root.undo(label, selection), 0); });
  EXPECT_EQ(label, "Bounce");
  EXPECT_EQ(rack.get_sample_ptr(), nullptr);
}

TEST(RackObject, ATransactionWhileAnotherSessionIsOpenChangesNothing) {
  RackDoc doc;
  Rack &rack = doc.add_rack();
  doc.client.input([&](Root &root) {
    ASSERT_TRUE(root.use_session_guard().start());
    rack.tx_set_position(9, 9);
    rack.tx_set_display_name("Late");
    root.use_session_guard().revert();
  });
  EXPECT_EQ(rack.get_position_x(), 0);
  EXPECT_EQ(rack.get_display_name(), "");
  EXPECT_EQ(doc.label(), "");
}

TEST(RackObject, SectionOrderCountsOnlyItsOwnClassAndMastersShowLast) {
  RackDoc doc;
  Rack &a = doc.add_rack();
  Master &master = doc.add_rack<Master>();
  RackAux &aux = doc.add_rack<RackAux>();
  Rack &b = doc.add_rack();
  RackAux &aux2 = doc.add_rack<RackAux>();
  EXPECT_EQ(a.get_order_in_section(), 0);
  EXPECT_EQ(b.get_order_in_section(), 1) << "the aux between does not count";
  EXPECT_EQ(aux.get_order_in_section(), 0);
  EXPECT_EQ(aux2.get_order_in_section(), 1);
  EXPECT_EQ(master.get_order_in_section(), 0);
  EXPECT_TRUE(Rack::display_cmp(&b, &master));
  EXPECT_FALSE(Rack::display_cmp(&master, &b));
  EXPECT_TRUE(Rack::display_cmp(&a, &b));
  EXPECT_FALSE(Rack::display_cmp(&b, &a));
  EXPECT_TRUE(Rack::display_cmp(&aux, &b));
  EXPECT_FALSE(a.is_base_rack() == false);
  EXPECT_FALSE(aux.is_base_rack());
}

TEST(RackObject, OnlyAChangeOfAnotherPluginThanTheLastInvalidatesTheFreeze) {
  RackDoc doc;
  Rack &rack = doc.add_rack();
  rack.validate_freeze();
  Plugin &other = doc.append(rack, "Gen", conf({}, {2}));
  rack.invalidate_freeze(other);
  EXPECT_TRUE(rack.is_freeze_valid()) << "alone it is the last one";
  Plugin &last = doc.append(rack, "Vol", conf({2}, {2}), Rack::MIXST_DSP_ID);
  rack.invalidate_freeze(last);
  EXPECT_TRUE(rack.is_freeze_valid());
  rack.invalidate_freeze(other);
  EXPECT_FALSE(rack.is_freeze_valid());
  Rack &empty = doc.add_rack();
  empty.validate_freeze();
  empty.invalidate_freeze(other);
  EXPECT_TRUE(empty.is_freeze_valid());
}

TEST(RackObject, SignalsGoToTheLocalReplicasOnlyAndChangeNothing) {
  RackDoc doc;
  Rack &rack = doc.add_rack();
  kiv::tessor::model::test::take_signals(doc.slot);
  doc.client.input([&](Root &) {
    rack.signal_bounce_done("/tmp/bounce.wav");
    rack.signal_freeze_validity_changed();
    rack.signal_reset_vu_clip();
  });
  const auto signals = kiv::tessor::model::test::take_signals(doc.slot);
  ASSERT_EQ(signals.size(), 3u);
  const std::vector<std::uint32_t> types = {0, 2, 3};
  for (std::size_t i = 0; i < signals.size(); ++i) {
    EXPECT_EQ(signals[i]._ref, rack.get_ref());
    EXPECT_EQ(signals[i]._type, types[i]);
    EXPECT_TRUE(signals[i]._local_flag);
    EXPECT_FALSE(signals[i]._network_flag);
  }
  EXPECT_EQ(Rack::get_signal_bounce_done(kiv::vorl::test::data_of(signals[0]._payload)), "/tmp/bounce.wav");
  EXPECT_TRUE(signals[1]._payload.empty());
  EXPECT_EQ(Rack::get_signal_bounce_done(kiv::vorl::test::data_of({0, 0, 0, 9, 'x'})), "") << "a lying length";
}

class RackSignalObserver : public SchemaObserver {
public:
  std::vector<std::uint32_t> _handled;

protected:
  void do_notify_document_changed(kiv::vorl::Object &) override {}
  void do_signal(kiv::vorl::Object *, std::uint32_t type, const kiv::vorl::DataMaster &) override {
    _handled.push_back(type);
  }
};

TEST(RackObject, ARackSignalFromTheServerIsDropped) {
  RackDoc doc;
  Rack &rack = doc.add_rack();
  RackSignalObserver observer;
  kiv::test::LogCapture cap;
  for (std::uint32_t type : {0u, 1u, 2u, 3u}) {
    observer.signal_server(&rack, type, kiv::vorl::test::data_of({0, 0, 0, 4, '/', 'e', 't', 'c'}));
  }
  EXPECT_TRUE(observer._handled.empty());
  EXPECT_TRUE(cap.contains("Signal 0 from the server dropped."));
  observer.signal(&rack, 0, kiv::vorl::DataMaster());
  EXPECT_EQ(observer._handled, std::vector<std::uint32_t>{0});
}

// The chain -------------------------------------------------------------------------

TEST(RackChain, WhereAGeneratorASinkAndAnEffectMayGo) {
  RackDoc doc;
  const PinConfInfo generator = conf({}, {2});
  const PinConfInfo sink = conf({2}, {});
  const PinConfInfo effect = conf({2}, {2});
  Rack &plain = doc.add_rack();
  EXPECT_TRUE(plain.can_insert(generator, plain._plugin_arr.end()));
  EXPECT_TRUE(plain.can_insert(sink, plain._plugin_arr.end()));
  Rack &aux = doc.add_rack<RackAux>();
  Rack &master = doc.add_rack<Master>();
  Rack &output = doc.add_rack<RackAudioOutput>();
  for (Rack *rack : {&aux, &master, &output}) {
    EXPECT_FALSE(rack->can_insert(generator, rack->_plugin_arr.end())) << typeid(*rack).name();
    EXPECT_TRUE(rack->can_insert(effect, rack->_plugin_arr.end()));
  }
  doc.append(plain, "Gen", generator);
  doc.append(plain, "Fx", effect);
  auto first = plain._plugin_arr.begin();
  auto second = next_of(plain._plugin_arr.begin());
  EXPECT_FALSE(plain.can_insert(generator, plain._plugin_arr.end()));
  EXPECT_FALSE(plain.can_insert(generator, second));
  EXPECT_FALSE(plain.can_insert(generator, first)) << "nothing in front of a plug-in taking no input";
  EXPECT_FALSE(plain.can_insert(effect, first));
  EXPECT_TRUE(plain.can_insert(effect, second));
  EXPECT_TRUE(plain.can_insert(effect, plain._plugin_arr.end()));
  EXPECT_FALSE(plain.can_insert(sink, second)) << "a sink goes last only";
  EXPECT_TRUE(plain.can_insert(sink, plain._plugin_arr.end()));
  doc.append(plain, "Sink", sink);
  EXPECT_FALSE(plain.can_insert(effect, plain._plugin_arr.end())) << "nothing behind a plug-in without output";
}

TEST(RackChain, AReplacementNeedsTheSamePinCounts) {
  RackDoc doc;
  Rack &rack = doc.add_rack();
  doc.append(rack, "Fx", conf({2, 2}, {2, 2}));
  auto first = rack._plugin_arr.begin();
  EXPECT_FALSE(rack.can_replace(conf({2, 2}, {2}), first));
  EXPECT_TRUE(rack.can_replace(conf({1, 1}, {1, 1}), first)) << "only the numbers of pins count";
  EXPECT_FALSE(rack.can_replace(conf({2, 2}, {2, 2}), rack._plugin_arr.end()));
  const PluginInfo narrow = effect_info("narrow", {conf({2, 2}, {2})});
  const PluginInfo both = effect_info("both", {conf({2, 2}, {2}), conf({2, 2}, {2, 2})});
  EXPECT_FALSE(rack.can_replace(narrow, first));
  EXPECT_TRUE(rack.can_replace(both, first));
}

TEST(RackChain, MovingAPluginOntoItsOwnOrTheNextPositionIsRefused) {
  RackDoc doc;
  publish(doc.root(), {effect_info("X#Fx", {conf({2}, {2})})});
  Rack &rack = doc.add_rack();
  Plugin &a = doc.append(rack, "A", conf({2}, {2}));
  Plugin &b = doc.append(rack, "B", conf({2}, {2}));
  doc.append(rack, "C", conf({2}, {2}));
  auto pos_a = rack.find(a);
  auto pos_b = rack.find(b);
  auto pos_c = next_of(pos_b);
  EXPECT_FALSE(rack.can_insert(a, pos_a));
  EXPECT_FALSE(rack.can_insert(a, pos_b)) << "just after itself";
  EXPECT_TRUE(rack.can_insert(a, pos_c));
  EXPECT_TRUE(rack.can_insert(a, rack._plugin_arr.end()));
  EXPECT_FALSE(rack.can_replace(a, pos_a));
  EXPECT_TRUE(rack.can_replace(a, pos_b));
  Rack &other = doc.add_rack();
  Plugin &stray = doc.append(other, "Unknown", conf({2}, {2}), "X#NotCatalogued");
  EXPECT_FALSE(rack.can_insert(stray, pos_c)) << "no description";
  doc.client.session([&](Root &) { rack.ext_move(rack._plugin_arr.end(), rack, rack.find(a)); });
  EXPECT_EQ(chain(rack), (std::vector<std::string>{"B", "C", "A"}));
}

TEST(RackChain, InsertingBetweenTwoPluginsJoinsThemPinForPin) {
  RackDoc doc;
  Rack &rack = doc.add_rack();
  doc.append(rack, "B", conf({2}, {2, 2}));
  doc.append(rack, "N", conf({2}, {2}));
  EXPECT_EQ(connections(rack), (std::set<Cnx>{{"B", 0, "N", 0}}));
  doc.client.session([&](Root &) {
    auto it = rack.ext_insert_auto(next_of(rack._plugin_arr.begin()), create_info("P", "X#P", conf({2, 2}, {2, 2})));
    rack.ext_update_internal_cnx_insert(it);
  });
  EXPECT_EQ(chain(rack), (std::vector<std::string>{"B", "P", "N"}));
  EXPECT_EQ(connections(rack), (std::set<Cnx>{{"B", 0, "P", 0}, {"B", 1, "P", 1}, {"P", 0, "N", 0}}));
}

TEST(RackChain, RemovingTheMiddleJoinsItsNeighbours) {
  RackDoc doc;
  Rack &rack = doc.add_rack();
  doc.append(rack, "B", conf({2}, {2}));
  Plugin &p = doc.append(rack, "P", conf({2, 2}, {2, 2}));
  doc.append(rack, "N", conf({2}, {2}));
  doc.client.session([&](Root &) {
    auto it = rack.find(p);
    rack.ext_update_internal_cnx_erase(it);
    rack.ext_erase(it);
  });
  EXPECT_EQ(chain(rack), (std::vector<std::string>{"B", "N"}));
  EXPECT_EQ(connections(rack), (std::set<Cnx>{{"B", 0, "N", 0}}));
}

TEST(RackChain, ADanglingConnectionIsSkippedThenDropped) {
  RackDoc doc;
  Rack &rack = doc.add_rack();
  Plugin &b = doc.append(rack, "B", conf({2}, {2}));
  Plugin &n = doc.append(rack, "N", conf({2}, {2}));
  doc.client.session([&](Root &) { rack.ext_erase(rack.find(n)); });
  ASSERT_EQ(rack._connection_coll.size(), 1u);
  Rack::ConnectionPluginPtrList list;
  rack.collect_out_connections(list, b);
  EXPECT_TRUE(list.empty());
  doc.client.session([&](Root &) { rack.ext_update_internal_cnx_dandling(); });
  EXPECT_TRUE(rack._connection_coll.empty());
}

TEST(RackChain, AMixerEndingTheChainGetsAStereoPinPerFeedingPin) {
  RackDoc doc;
  Rack &rack = doc.add_rack();
  doc.append(rack, "Src", conf({}, {1, 1, 1}));
  Plugin &mixer = doc.append(rack, "Mix", conf({2}, {2}), Rack::MIXST_DSP_ID);
  doc.client.session([&](Root &) { rack.ext_update_mixst_conf_and_cnx(); });
  EXPECT_EQ(mixer.use_pin_conf().get_nbr_pin_in(), 3);
  EXPECT_EQ(mixer.use_pin_conf().get_nbr_pin_out(), 3);
  for (const kiv::vorl::Int64 &count : mixer.use_pin_conf()._audio_pin_in_conf) {
    EXPECT_EQ(static_cast<std::int64_t>(count), 2);
  }
  EXPECT_EQ(connections(rack), (std::set<Cnx>{{"Src", 0, "Mix", 0}, {"Src", 1, "Mix", 1}, {"Src", 2, "Mix", 2}}));
  Rack &other = doc.add_rack();
  doc.client.session([&](Root &) { other.ext_move(other._plugin_arr.end(), rack, rack.find(mixer)); });
  EXPECT_EQ(mixer.use_pin_conf().get_nbr_pin_in(), 1) << "alone it gets one of each";
  EXPECT_EQ(mixer.use_pin_conf().get_nbr_pin_out(), 1);
  EXPECT_EQ(chain(rack), std::vector<std::string>{"Src"});
}

TEST(RackChain, TheVolumeStageStartsAtItsDefaultsAndJoinsThePreviousPlugin) {
  RackDoc doc;
  Rack &rack = doc.add_rack();
  doc.append(rack, "Fx", conf({2}, {2, 2}));
  doc.client.session([&](Root &) { rack.ext_insert_volume_cnx({7, 7}); });
  const Plugin &vol = rack._plugin_arr.back();
  EXPECT_EQ(vol.get_display_name(), "Volume");
  EXPECT_EQ(vol.get_dsp_identifier(), "Dranvek#Genkiv.MixSt.dsp");
  EXPECT_EQ(const_cast<Plugin &>(vol).use_pin_conf().get_nbr_pin_in(), 2);
  const double expected[] = {rack.conv_val_nat_to_norm(1.0), 0.5, 0.0, 1.0, 0.0, -0.5, 0.0};
  EXPECT_GT(expected[0], 0.0);
  EXPECT_LT(expected[0], 1.0);
  for (std::int32_t i = 0; i < 7; ++i) {
    EXPECT_DOUBLE_EQ(vol.get_param(PluginScope_MAIN, i), expected[i]) << "index " << i;
  }
  EXPECT_EQ(connections(rack), (std::set<Cnx>{{"Fx", 0, "Volume", 0}, {"Fx", 1, "Volume", 1}}));
  Rack &bare = doc.add_rack();
  doc.client.session([&](Root &) { bare.ext_insert_volume_cnx({}); });
  EXPECT_EQ(bare._plugin_arr.front().use_pin_conf().get_nbr_pin_in(), 0);
  EXPECT_EQ(bare._plugin_arr.front().use_pin_conf().get_nbr_pin_out(), 0);
}

TEST(RackChain, APastedCopyLeavesOutHiddenTracks) {
  RackDoc doc;
  Rack &rack = doc.add_rack();
  Plugin &p = doc.append(rack, "Synth", conf({}, {2}));
  doc.client.session([&](Root &) {
    Args shown;
    shown.push(false);
    p._track_arr.insert(p._track_arr.end(), shown);
    // Another user's private track is hidden here.
    Args hidden;
    hidden.push(true);
    Track &track = *p._track_arr.insert(p._track_arr.end(), hidden);
    track._private_flag = true;
  });
  ASSERT_EQ(p._track_arr.size(), 2u);
  Rack &other = doc.add_rack();
  doc.client.session([&](Root &) { other.ext_insert(other._plugin_arr.end(), p); });
  ASSERT_EQ(other._plugin_arr.size(), 1u);
  const Plugin &copy = other._plugin_arr.front();
  EXPECT_NE(&copy, &p);
  EXPECT_EQ(copy.get_display_name(), "Synth");
  std::size_t visible = 0;
  for (const Track &track : p._track_arr) {
    visible += track.is_visible() ? 1 : 0;
  }
  EXPECT_EQ(const_cast<Plugin &>(copy).use_track_arr().size(), visible);
}

TEST(RackChain, ATapeRequestMakesATapeAndQueriesSumTheChain) {
  RackDoc doc;
  Rack &rack = doc.add_rack();
  doc.append(rack, "Audio", conf({2}, {2}), Rack::TAPE_DSP_ID);
  doc.append(rack, "Fx", conf({2}, {2}));
  doc.append(rack, "Fx2", conf({2}, {2}));
  EXPECT_NE(dynamic_cast<Tape *>(&rack._plugin_arr.front()), nullptr);
  EXPECT_EQ(dynamic_cast<Tape *>(&rack._plugin_arr.back()), nullptr);
  EXPECT_EQ(rack.count_plugins("X#Fx"), 2);
  EXPECT_EQ(rack.count_plugins("X#F"), 0);
  EXPECT_EQ(rack.get_nbr_track(), 0);
}

// Sends and each user's switches ---------------------------------------------------

TEST(RackSend, ANewSendIsPostAtThreeQuartersOnAuxPinZero) {
  RackDoc doc;
  Rack &rack = doc.add_rack();
  RackAux &aux = doc.add_rack<RackAux>();
  Rack::SendIterator it;
  doc.client.input([&](Root &) { it = rack.tx_create_send(aux, 3); });
  ASSERT_FALSE(it.is_end());
  ASSERT_EQ(rack._send_arr.size(), 1u);
  const Send &send = rack._send_arr.front();
  EXPECT_TRUE(static_cast<bool>(send._post_flag));
  EXPECT_DOUBLE_EQ(static_cast<double>(send._gain_norm), 0.75);
  EXPECT_EQ(static_cast<RackAux *>(send._aux_ref._aux_ref), &aux) << "the pin is not stored: always 0";
  EXPECT_EQ(doc.label(), "Create New Send");
  doc.client.input([&](Root &) { rack.tx_erase(rack._send_arr.begin()); });
  EXPECT_TRUE(rack._send_arr.empty());
  EXPECT_EQ(doc.label(), "Remove Send");
  doc.client.input([&](Root &root) {
    ASSERT_TRUE(root.use_session_guard().start());
    EXPECT_TRUE(rack.tx_create_send(aux, 0).is_end());
    root.use_session_guard().revert();
  });
  EXPECT_TRUE(rack._send_arr.empty());
}

TEST(RackUser, WithoutARecordEverySwitchIsOffAndTheShrinkFactorOne) {
  RackDoc doc;
  Rack &rack = doc.add_rack();
  EXPECT_FALSE(rack.is_mute());
  EXPECT_FALSE(rack.is_solo());
  EXPECT_FALSE(rack.is_shrink());
  EXPECT_FALSE(rack.is_sample_enabled());
  EXPECT_DOUBLE_EQ(rack.get_shrink_factor(), 1.0);
  EXPECT_EQ(rack.use_self_client_data(), nullptr);
}

TEST(RackUser, ToggleSoloOnAnUntouchedRackMakesTheRecordWithSoloOn) {
  RackDoc doc;
  Rack &rack = doc.add_rack();
  doc.client.input([&](Root &) { rack.tx_toggle_solo(); });
  ASSERT_EQ(rack._client_data_coll.size(), 1u);
  ClientRackData *self = rack.use_self_client_data();
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(static_cast<std::int64_t>(self->_user_id), 3);
  EXPECT_TRUE(rack.is_solo());
  EXPECT_EQ(doc.label(), "Solo Rack");
  doc.client.input([&](Root &) { rack.tx_toggle_solo(); });
  EXPECT_FALSE(rack.is_solo());
  EXPECT_EQ(doc.label(), "Unsolo Rack");
  EXPECT_EQ(rack._client_data_coll.size(), 1u) << "the record is made once";
  const std::vector<std::pair<std::function<void()>, std::string>> cases = {
      {[&] { rack.tx_mute(true); }, "Mute Rack"},        {[&] { rack.tx_mute(false); }, "Unmute Rack"},
      {[&] { rack.tx_shrink(true); }, "Shrink Rack"},    {[&] { rack.tx_shrink(false); }, "Unshrink Rack"},
      {[&] { rack.tx_enable_sample(true); }, "Enable Bounce"}, {[&] { rack.tx_enable_sample(false); }, "Disable Bounce"},
  };
  for (const auto &[op, label] : cases) {
    doc.client.input([&](Root &) { op(); });
    EXPECT_EQ(doc.label(), label);
  }
}

TEST(RackUser, TheShrinkFactorIsHalfOverTheRacksTrackUnits) {
  RackDoc doc;
  Rack &empty = doc.add_rack();
  doc.client.input([&](Root &) { empty.tx_shrink(true); });
  EXPECT_TRUE(empty.is_shrink());
  EXPECT_DOUBLE_EQ(empty.get_shrink_factor(), 0.5) << "no track units";
  Rack &rack = doc.add_rack();
  Plugin &p = doc.append(rack, "Synth", conf({}, {2}));
  doc.client.session([&](Root &) {
    for (int i = 0; i < 2; ++i) {
      Args args;
      args.push(false);
      p._track_arr.insert(p._track_arr.end(), args);
    }
  });
  // The tracks' own heights, without what the rack adds around them.
  double units = 0.0;
  for (const Track &track : p._track_arr) {
    units += track.get_nbr_track_unit();
  }
  ASSERT_GT(units, 0.0);
  doc.client.input([&](Root &) { rack.tx_shrink(true); });
  EXPECT_DOUBLE_EQ(rack.get_shrink_factor(), 0.5 / units);
}

TEST(RackUser, EnablingTheBounceDisarmsEveryTrackButTheVolumeStages) {
  RackDoc doc;
  Rack &rack = doc.add_rack();
  Plugin &synth = doc.append(rack, "Synth", conf({}, {2}));
  doc.client.session([&](Root &) { rack.ext_insert_volume_cnx({0}); });
  Plugin &vol = rack._plugin_arr.back();
  ASSERT_TRUE(rack.is_vol_norm(vol));
  std::vector<Track *> tracks;
  doc.client.session([&](Root &) {
    for (Plugin *plugin : {&synth, &synth, &vol}) {
      Args args;
      args.push(false);
      Track &track = *plugin->use_track_arr().insert(plugin->use_track_arr().end(), args);
      track.ext_use_self_client_data()._record_triggered_flag = true;
      tracks.push_back(&track);
    }
  });
  doc.client.input([&](Root &) { rack.tx_enable_sample(false); });
  for (Track *track : tracks) {
    EXPECT_TRUE(track->is_record_triggered()) << "disabling touches no track";
  }
  doc.client.input([&](Root &) { rack.tx_enable_sample(true); });
  EXPECT_TRUE(rack.is_sample_enabled());
  EXPECT_FALSE(tracks[0]->is_record_triggered());
  EXPECT_FALSE(tracks[1]->is_record_triggered());
  EXPECT_TRUE(tracks[2]->is_record_triggered()) << "the volume stage keeps its arming";
}

// Two users' programs on one server: each writes and reads only his record.
TEST(RackUser, TwoUsersMutingOneRackMakeTwoRecordsAndEachReadsHisOwn) {
  ServerRig server;
  ProgramRig alice(server.get_port(), "alice");
  ASSERT_TRUE(alice.join());
  alice.session(0, [](Root &root) {
    Args none;
    root._rack_arr.insert(root._rack_arr.end(), none);
  });
  ProgramRig bob(server.get_port(), "bob");
  ASSERT_TRUE(bob.join());
  const auto rack_of = [](kiv::vorl::DocumentClient &doc) -> Rack * {
    Root *root = dynamic_cast<Root *>(doc.get_root());
    return root == nullptr || root->_rack_arr.empty() ? nullptr : &*root->_rack_arr.begin();
  };
  const auto records = [&](ProgramRig &program) {
    std::size_t count = 0;
    program.call(0, [&](kiv::vorl::DocumentClient &doc) {
      if (Rack *rack = rack_of(doc)) {
        count = rack->_client_data_coll.size();
      }
    });
    return count;
  };
  ASSERT_TRUE(kiv::test::wait_until([&] {
    bool seen = false;
    bob.call(0, [&](kiv::vorl::DocumentClient &doc) { seen = rack_of(doc) != nullptr; });
    return seen;
  }));
  alice.call(0, [&](kiv::vorl::DocumentClient &doc) { rack_of(doc)->tx_mute(true); });
  bob.call(0, [&](kiv::vorl::DocumentClient &doc) { rack_of(doc)->tx_mute(true); });
  ASSERT_TRUE(kiv::test::wait_until([&] { return records(alice) == 2 && records(bob) == 2; }));
  bob.call(0, [&](kiv::vorl::DocumentClient &doc) { rack_of(doc)->tx_mute(false); });
  ASSERT_TRUE(kiv::test::wait_until([&] {
    bool unmuted = false;
    alice.call(0, [&](kiv::vorl::DocumentClient &doc) {
      for (const ClientRackData &record : rack_of(doc)->_client_data_coll) {
        if (record._user_id != doc.get_user_id() && !record._mute_flag) {
          unmuted = true;
        }
      }
    });
    return unmuted;
  }));
  std::set<std::int64_t> users;
  alice.call(0, [&](kiv::vorl::DocumentClient &doc) {
    Rack &rack = *rack_of(doc);
    EXPECT_TRUE(rack.is_mute()) << "alice reads her own record";
    EXPECT_EQ(static_cast<std::int64_t>(rack.use_self_client_data()->_user_id), doc.get_user_id());
    for (const ClientRackData &record : rack._client_data_coll) {
      users.insert(record._user_id);
    }
  });
  bob.call(0, [&](kiv::vorl::DocumentClient &doc) { EXPECT_FALSE(rack_of(doc)->is_mute()); });
  EXPECT_EQ(users.size(), 2u);
}

// Volume and pan ------------------------------------------------------------------------

TEST(RackVolume, AChainEndingWithTheGainProcessorHasAVolumeButNoPan) {
  RackDoc doc;
  Rack &rack = doc.add_rack();
  Plugin &gain = doc.append(rack, "Gain", conf({2}, {2}), Rack::GAIN_DSP_ID);
  doc.client.session([&](Root &) { gain.ext_init_params({ParamDesc{PluginScope_MAIN, 0, 0.25}}); });
  EXPECT_TRUE(rack.has_vol_norm());
  EXPECT_FALSE(rack.has_pan_norm());
  EXPECT_DOUBLE_EQ(rack.get_vol_norm(), 0.25);
  EXPECT_DOUBLE_EQ(rack.get_pan_norm(Rack::PanType_BAL), 0.0);
  EXPECT_EQ(rack.get_pan_info_ptr(Rack::PanType_BAL), nullptr);
  doc.client.input([&](Root &) { rack.tx_set_pan_mode_balance(false); });
  EXPECT_EQ(doc.label(), "") << "nothing recorded, no label";
  doc.client.input([&](Root &) { rack.tx_set_vol_norm(0.6); });
  EXPECT_DOUBLE_EQ(rack.get_vol_norm(), 0.6);
  EXPECT_EQ(doc.label(), "Set Rack Gain");
}

TEST(RackVolume, AnEmptyChainOrAnEffectAtTheEndHasNeither) {
  RackDoc doc;
  Rack &rack = doc.add_rack();
  EXPECT_DOUBLE_EQ(rack.get_vol_norm(), 0.0);
  doc.client.input([&](Root &) {
    rack.tx_set_vol_norm(0.5);
    EXPECT_FALSE(rack.start_session());
  });
  EXPECT_EQ(doc.label(), "");
  Plugin &fx = doc.append(rack, "Fx", conf({2}, {2}));
  EXPECT_FALSE(rack.has_vol_norm());
  EXPECT_FALSE(rack.is_vol_norm(fx));
}

struct VolumeDoc : RackDoc {
  Rack *rack = nullptr;
  VolumeDoc() {
    publish(root(), {mixst_info()});
    rack = &add_rack();
    append(*rack, "Fx", conf({2}, {2}));
    client.session([&](Root &) { rack->ext_insert_volume_cnx({0}); });
  }
  double param(std::int32_t index) { return rack->use_vol_plugin().get_param(PluginScope_MAIN, index); }
};

TEST(RackVolume, PansCrossNormalisedAndAreStoredPublished) {
  VolumeDoc doc;
  Rack &rack = *doc.rack;
  ASSERT_NE(rack.get_pan_info_ptr(Rack::PanType_BAL), nullptr);
  doc.client.session([&](Root &) { rack.ext_set_pan_norm(Rack::PanType_BAL, 0.75); });
  EXPECT_DOUBLE_EQ(doc.param(1), 0.5);
  EXPECT_DOUBLE_EQ(rack.get_pan_norm(Rack::PanType_BAL), 0.75);
  const std::vector<std::tuple<Rack::PanType, std::int32_t, std::string>> cases = {
      {Rack::PanType_BAL, 1, "Set Balance"},
      {Rack::PanType_PAN_L, 2, "Set Pan Left"},
      {Rack::PanType_PAN_R, 3, "Set Pan Right"},
  };
  for (const auto &[type, index, label] : cases) {
    doc.client.input([&, type = type](Root &) { rack.tx_set_pan_norm(type, 0.25); });
    EXPECT_DOUBLE_EQ(doc.param(index), -0.5);
    EXPECT_EQ(doc.label(), label);
  }
  EXPECT_EQ(Rack::to_pan_param_index(Rack::PanType_NBR_ELT), -1);
}

TEST(RackVolume, ModeSwitchesSetTheirParameters) {
  VolumeDoc doc;
  Rack &rack = *doc.rack;
  EXPECT_TRUE(rack.is_pan_mode_balance());
  EXPECT_FALSE(rack.is_pan_mid_side());
  doc.client.input([&](Root &) { rack.tx_set_pan_mode_balance(false); });
  EXPECT_DOUBLE_EQ(doc.param(4), 1.0);
  EXPECT_FALSE(rack.is_pan_mode_balance());
  EXPECT_EQ(doc.label(), "Set Pan to Dual Mode");
  doc.client.input([&](Root &) { rack.tx_set_pan_mode_balance(true); });
  EXPECT_DOUBLE_EQ(doc.param(4), 0.0);
  EXPECT_EQ(doc.label(), "Set Pan to Balance Mode");
  doc.client.input([&](Root &) { rack.tx_set_pan_mid_side(true); });
  EXPECT_DOUBLE_EQ(doc.param(6), 1.0);
  EXPECT_TRUE(rack.is_pan_mid_side());
  EXPECT_EQ(doc.label(), "Set Pan to Mid-Side");
  doc.client.input([&](Root &) { rack.tx_set_pan_mid_side(false); });
  EXPECT_DOUBLE_EQ(doc.param(6), 0.0);
  EXPECT_EQ(doc.label(), "Set Pan to Left-Right");
}

TEST(RackVolume, ADragIsOneStepHoldingTheLastValue) {
  VolumeDoc doc;
  Rack &rack = *doc.rack;
  const double before = rack.get_vol_norm();
  doc.client.input([&](Root &) {
    ASSERT_TRUE(rack.start_session());
    for (double value : {0.1, 0.2, 0.3}) {
      rack.session_set_vol_norm(value);
    }
    rack.session_set_pan_norm(Rack::PanType_BAL, 1.0);
    rack.commit_session();
  });
  EXPECT_DOUBLE_EQ(rack.get_vol_norm(), 0.3);
  EXPECT_DOUBLE_EQ(doc.param(1), 1.0);
  EXPECT_EQ(doc.label(), "Change Rack Volume");
  std::string label;
  std::string selection;
  doc.client.input([&](Root &root) { EXPECT_EQ(root.undo(label, selection), 0); });
  EXPECT_EQ(label, "Change Rack Volume");
  EXPECT_DOUBLE_EQ(rack.get_vol_norm(), before) << "one step takes the whole drag back";
  doc.client.input([&](Root &) {
    ASSERT_TRUE(rack.start_session());
    rack.session_set_vol_norm(0.9);
    rack.revert_session();
  });
  EXPECT_DOUBLE_EQ(rack.get_vol_norm(), before);
}

TEST(RackVolume, WithoutTheDescriptionPansReadZeroAndWriteNothing) {
  RackDoc doc;
  Rack &rack = doc.add_rack();
  doc.client.session([&](Root &) { rack.ext_insert_volume_cnx({0}); });
  EXPECT_TRUE(rack.has_pan_norm());
  EXPECT_EQ(rack.get_pan_info_ptr(Rack::PanType_PAN_L), nullptr);
  EXPECT_DOUBLE_EQ(rack.get_pan_norm(Rack::PanType_PAN_L), 0.0);
  doc.client.input([&](Root &) { rack.tx_set_pan_norm(Rack::PanType_PAN_L, 0.9); });
  EXPECT_DOUBLE_EQ(rack.use_vol_plugin().get_param(PluginScope_MAIN, 2), 0.0);
  EXPECT_FALSE(rack.use_session_guard().is_started()) << "the empty step was closed";
}

TEST(RackSend, ANewAuxGoesRightAfterItsRackAndTheSendFeedsIt) {
  RackDoc doc;
  doc.client.session([](Root &root) { root.ext_init(); });
  Rack &first = doc.add_rack();
  Rack &last = doc.add_rack();
  Rack::SendIterator it;
  doc.client.input([&](Root &) { it = first.tx_create_send_and_aux(); });
  ASSERT_FALSE(it.is_end());
  EXPECT_EQ(doc.label(), "Create New Send");
  std::vector<const Rack *> order;
  for (const Rack &rack : doc.root()._rack_arr) {
    order.push_back(&rack);
  }
  ASSERT_EQ(order.size(), 5u);
  const auto *aux = dynamic_cast<const RackAux *>(order[3]);
  ASSERT_NE(aux, nullptr) << "directly after the middle rack";
  EXPECT_EQ(order[4], &last);
  EXPECT_EQ(aux->get_display_name(), "Aux 1");
  EXPECT_EQ(static_cast<RackAux *>(first._send_arr.front()._aux_ref._aux_ref), aux);
  doc.client.input([&](Root &) { last.tx_create_send_and_aux(); });
  EXPECT_NE(dynamic_cast<const RackAux *>(&doc.root()._rack_arr.back()), nullptr) << "appended after the last rack";
  EXPECT_EQ(doc.root()._rack_arr.back().get_display_name(), "Aux 2");
  Send &send = first._send_arr.front();
  doc.client.input([&](Root &) { first.tx_create_aux(send); });
  const RackAux *fed = send._aux_ref._aux_ref;
  ASSERT_NE(fed, nullptr);
  EXPECT_NE(fed, aux);
  EXPECT_EQ(fed->get_display_name(), "Aux 3");
}

// What the views are told in each post phase of a rack's replica.
struct RackWatch {
  kiv::vorl::test::FunctionObserver observer;
  std::vector<std::vector<bool>> seen;

  RackWatch(RackDoc &doc, Rack &rack, std::function<std::vector<bool>(Rack &)> ask) : _client(doc.client) {
    observer._on_changed = [&rack, ask, this](kiv::vorl::Object &) {
      // Only the changes that touched the rack.
      if (rack.is_invalid()) {
        seen.push_back(ask(rack));
      }
    };
    doc.client.bind(observer);
  }
  ~RackWatch() {
    // The observer goes before the client: unbind by binding one that lives on.
    static kiv::vorl::test::FunctionObserver idle;
    _client.bind(idle);
  }
  RackWatch(const RackWatch &) = delete;
  RackWatch &operator=(const RackWatch &) = delete;

private:
  ModelClient &_client;
};

TEST(RackSignals, TheEndsOfTheChainChangeWhenTheirPluginsComeGoOrChangePins) {
  RackDoc doc;
  Rack &rack = doc.add_rack();
  Plugin &a = doc.append(rack, "A", conf({2}, {2}));
  doc.append(rack, "B", conf({2}, {2}));
  Plugin &c = doc.append(rack, "C", conf({2}, {2}));
  RackWatch watch(doc, rack, [](Rack &r) { return std::vector<bool>{r.front_changed(), r.back_changed()}; });
  doc.client.session([&](Root &) { a.ext_set_display_name("A2"); });
  doc.client.session([&](Root &) {
    rack.ext_insert_auto(rack._plugin_arr.end(), create_info("D", "X#Fx", conf({2}, {2})));
  });
  doc.client.session([&](Root &) { rack.ext_erase(rack.find(a)); });
  Plugin &d = rack._plugin_arr.back();
  doc.client.session([&](Root &) { d.use_pin_conf().ext_set({2, 2}, {2, 2}, 0, 0); });
  doc.client.session([&](Root &) { c.ext_set_display_name("C2"); });
  EXPECT_EQ(watch.seen, (std::vector<std::vector<bool>>{
                            {false, false}, // a rename moves no pin
                            {false, true},  // D arrives last
                            {true, true},   // A leaves the front; the others' places move
                            {false, true},  // the last plug-in's pins
                            {false, false},
                        }));
}

TEST(RackSignals, AnEmptyChainReportsBothEnds) {
  RackDoc doc;
  Rack &rack = doc.add_rack();
  RackWatch watch(doc, rack, [](Rack &r) { return std::vector<bool>{r.front_changed(), r.back_changed()}; });
  doc.client.session([&](Root &) { rack.ext_set_display_name("Empty"); });
  EXPECT_EQ(watch.seen, (std::vector<std::vector<bool>>{{true, true}}));
}

TEST(RackSignals, MuteAndSoloChangesFollowTheLocalRecordElseAnyRecord) {
  RackDoc doc;
  Rack &rack = doc.add_rack();
  RackWatch watch(doc, rack, [](Rack &r) {
    return std::vector<bool>{r.mute_changed(), r.solo_changed(), r.voicing_changed(), r.shrink_changed(),
                             r.enable_sample_changed()};
  });
  doc.client.input([&](Root &) { rack.tx_mute(true); });
  doc.client.input([&](Root &) { rack.tx_solo(true); });
  doc.client.input([&](Root &) { rack.tx_shrink(true); });
  doc.client.input([&](Root &) { rack.tx_set_display_name("Drums"); });
  // The local record gone: any change of the records counts.
  doc.client.session([&](Root &) { rack.use_client_rack_data_coll().clear(); });
  doc.client.session([&](Root &) { rack.ext_set_display_name("Bass"); });
  EXPECT_EQ(watch.seen, (std::vector<std::vector<bool>>{
                            {true, false, true, false, false},
                            {false, true, true, false, false},
                            {false, false, false, true, false},
                            {false, false, false, false, false},
                            {true, true, true, true, true},
                            {false, false, false, false, false},
                        }));
}

TEST(RackUser, RefreshingTheCachesReachesRemovedPluginsAndTracks) {
  RackDoc doc;
  Rack &rack = doc.add_rack();
  Plugin &a = doc.append(rack, "A", conf({2}, {2}));
  Plugin &b = doc.append(rack, "B", conf({2}, {2}));
  Track *track = nullptr;
  doc.client.session([&](Root &) {
    track = &*b.ext_insert_track(3.0, false);
    rack.ext_mute(true);
    a.ext_enable(false);
    track->ext_toggle_record_trigger(false);
  });
  kiv::vorl::test::FunctionObserver observer;
  int refreshed = 0;
  observer._on_changed = [&](kiv::vorl::Object &root) {
    if (root.is_invalid()) {
      dynamic_cast<Root &>(root).update_client_data_cache();
      ++refreshed;
    }
  };
  doc.client.bind(observer);
  // A plug-in, a track and the records go in one change; the refresh walks
  // the removed ones too.
  doc.client.session([&](Root &) {
    b.use_track_arr().erase(b.use_track_arr().find(*track));
    rack.ext_erase(rack.find(a));
    rack.use_client_rack_data_coll().clear();
  });
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(rack.use_self_client_data(), nullptr);
  EXPECT_FALSE(rack.is_mute());
  doc.client.session([&](Root &) { rack.ext_mute(true); });
  EXPECT_EQ(refreshed, 2);
  ASSERT_NE(rack.use_self_client_data(), nullptr);
  EXPECT_TRUE(rack.is_mute());
  static kiv::vorl::test::FunctionObserver idle;
  doc.client.bind(idle);
}

} // namespace
