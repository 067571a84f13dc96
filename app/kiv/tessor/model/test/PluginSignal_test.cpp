// The plug-in's signals: payload bytes, live notes, and the editor window.

#include "ModelTestKit.h"

#include "kiv/util/BinaryStreamInput.h"
#include "kiv/vorl/object/Args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using Bytes = std::vector<std::uint8_t>;

struct Signal {
  std::uint32_t type = 0;
  Bytes payload;
  bool operator==(const Signal &other) const { return type == other.type && payload == other.payload; }
};

// Every signal sent since the last call, oldest first.
std::vector<Signal> take_signals(RecordingSlot &slot) {
  std::vector<Signal> signals;
  for (const RecordingSlot::CtlMsg &msg : slot._ctl_msgs) {
    EXPECT_FALSE(msg._routing._network_flag) << "plug-in signals stay in the program";
    kiv::util::BinaryStreamInput in(msg._bytes.data(), static_cast<std::uint32_t>(msg._bytes.size()));
    std::int64_t ref = 0;
    Signal signal;
    in.read(ref);
    in.read(signal.type);
    signal.payload.assign(msg._bytes.begin() + 16, msg._bytes.end());
    signals.push_back(signal);
  }
  slot.clear();
  return signals;
}

struct PluginDoc {
  RecordingSlot slot;
  ModelClient client{slot};
  Plugin *plugin = nullptr;

  PluginDoc() {
    client.session([&](Root &root) {
      kiv::vorl::Args none;
      Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
      plugin = &*rack._plugin_arr.insert(rack._plugin_arr.end(), none);
    });
    slot.clear();
  }
};

Bytes be32(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  return {static_cast<std::uint8_t>(u >> 24), static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 8),
          static_cast<std::uint8_t>(u)};
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes &p : parts) {
    all.insert(all.end(), p.begin(), p.end());
  }
  return all;
}

TEST(PluginSignal, ANoteIsStoppedBeforeItIsPlayedAgainAndStoppedOnce) {
  PluginDoc doc;
  doc.plugin->signal_play_note(60, 100, 1);
  doc.plugin->signal_play_note(60, 90, 1);
  doc.plugin->signal_stop_note(60, 3);
  doc.plugin->signal_stop_note(60, 3);
  const std::vector<Signal> expected = {
      {3, cat({be32(60), be32(100), be32(1)})},
      {4, cat({be32(60), be32(1)})},
      {3, cat({be32(60), be32(90), be32(1)})},
      {4, cat({be32(60), be32(3)})},
  };
  EXPECT_EQ(take_signals(doc.slot), expected);
}

TEST(PluginSignal, TheEditorWindowTravelsAsItsIdOrNothing) {
  PluginDoc doc;
  doc.plugin->signal_open_gui(0);
  doc.plugin->signal_open_gui(0x1234);
  const std::vector<Signal> expected = {{5, {}}, {5, {0, 0, 0, 0, 0, 0, 0x12, 0x34}}};
  EXPECT_EQ(take_signals(doc.slot), expected);
}

TEST(PluginSignal, AWrongConfigurationWritesItsCountsAsInt64) {
  PluginDoc doc;
  doc.plugin->signal_wrong_configuration({2, 2}, {2});
  const std::vector<Signal> signals = take_signals(doc.slot);
  ASSERT_EQ(signals.size(), 1u);
  EXPECT_EQ(signals[0].type, 2u);
  EXPECT_EQ(signals[0].payload.size(), 40u);
  EXPECT_EQ(signals[0].payload[7], 2);
  EXPECT_EQ(signals[0].payload[31], 1);
}

TEST(PluginSignal, ConversionRequestsListTheirValuesInAscendingOrder) {
  PluginDoc doc;
  doc.plugin->signal_param_conv_value_req(PluginScope_DRYWET, 1, std::set<double>{0.5, 0.25});
  doc.plugin->signal_param_conv_value_req(PluginScope_MAIN, 2, 0.5);
  const std::vector<Signal> signals = take_signals(doc.slot);
  ASSERT_EQ(signals.size(), 2u);
  EXPECT_EQ(signals[0].payload,
            cat({{1}, be32(1), be32(2), {0x3F, 0xD0, 0, 0, 0, 0, 0, 0}, {0x3F, 0xE0, 0, 0, 0, 0, 0, 0}}));
  EXPECT_EQ(signals[1].payload, cat({{0}, be32(2), be32(1), {0x3F, 0xE0, 0, 0, 0, 0, 0, 0}}));
}

TEST(PluginSignal, ATypedValueCarriesScopeIndexAndText) {
  PluginDoc doc;
  doc.plugin->signal_tx_set_param_value(PluginScope_MAIN, 4, "-3 dB");
  doc.plugin->signal_param_conv_value(PluginScope_MAIN, 4, ParamConvInfo{0.5, "x"});
  const std::vector<Signal> signals = take_signals(doc.slot);
  ASSERT_EQ(signals.size(), 2u);
  EXPECT_EQ(signals[0], (Signal{11, cat({{0}, be32(4), be32(5), {'-', '3', ' ', 'd', 'B'}})}));
  EXPECT_EQ(signals[1], (Signal{13, cat({{0}, be32(4), be32(1), {0x3F, 0xE0, 0, 0, 0, 0, 0, 0}, be32(1), {'x'}})}));
}

} // namespace
