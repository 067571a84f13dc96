#include "TestHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

using vst2::test::Entry;
using vst2::test::HostScript;
using vst2::test::TestHost;

namespace {

// The tiny effect's vendorSpecific queries (test_helpers/TinyEffect.cpp).
constexpr VstInt32 QUERY_HOST_VENDOR = 1001;
constexpr VstInt32 QUERY_HOST_PRODUCT = 1002;
constexpr VstInt32 QUERY_DIRECTORY = 1003;
constexpr VstInt32 QUERY_TEMPO = 1004;
constexpr VstInt32 QUERY_SIZE_WINDOW = 1005;
constexpr VstInt32 QUERY_QUANTIZATION = 1006;
constexpr VstInt32 QUERY_GESTURE = 1007;
constexpr VstInt32 QUERY_SEND_NOTE = 1008;
constexpr VstInt32 QUERY_THROW = 1009;
constexpr VstInt32 QUERY_NBR_MIDI_IN = 1010;

std::string query_text(TestHost &host, VstInt32 query) {
  char buf[256];
  std::memset(buf, 'x', sizeof(buf));
  host.dispatch(effVendorSpecific, query, 0, buf);
  buf[255] = '\0';
  return buf;
}

} // namespace

TEST(Vst2TestHost, BothEntriesAreTheSameCodeAndOpenTheEffect) {
  for (Entry entry : {Entry::vst_plugin_main, Entry::main}) {
    TestHost host(KIV_VST2_TINY_EFFECT);
    ASSERT_NE(host.find_symbol("VSTPluginMain"), nullptr);
    EXPECT_EQ(host.find_symbol("main"), host.find_symbol("VSTPluginMain"));
    AEffect *fx = host.open(entry);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->magic, kEffectMagic);
    EXPECT_EQ(fx->numInputs, 3);
    EXPECT_EQ(fx->numOutputs, 2);
    EXPECT_EQ(fx->numParams, 2);
    EXPECT_EQ(fx->uniqueID, 0x4b697654);
    EXPECT_NE(fx->flags & effFlagsCanReplacing, 0);
    EXPECT_NE(fx->flags & effFlagsProgramChunks, 0);
    EXPECT_EQ(host.dispatch(effGetVstVersion), kVstVersion);
    EXPECT_EQ(host.get_text(effGetEffectName, 0, kVstMaxEffectNameLen), "Kiv Tiny Effect");
    // The entry asked for the host's version before making the effect.
    ASSERT_GE(host.get_calls().size(), 1u);
    EXPECT_EQ(host.get_calls().front().opcode, audioMasterVersion);
  }
}

TEST(Vst2TestHost, AMissingLibraryThrowsWithTheLoadersReason) {
  try {
    TestHost host("/nonexistent/kiv_no_such_effect.so");
    FAIL() << "no exception";
  } catch (const std::runtime_error &e) {
    EXPECT_NE(std::string(e.what()).find("kiv_no_such_effect.so"), std::string::npos) << e.what();
  }
}

TEST(Vst2TestHost, ABlockGoesThroughProcessReplacing) {
  TestHost host(KIV_VST2_TINY_EFFECT);
  ASSERT_NE(host.open(), nullptr);
  host.set_sample_rate(48000);
  host.set_block_size(64);
  host.resume();
  host.set_parameter(0, 0.5f);
  EXPECT_FLOAT_EQ(host.get_parameter(0), 0.5f);
  EXPECT_EQ(host.get_text(effGetParamDisplay, 0), "0.50");
  std::vector<std::vector<float>> in(3, std::vector<float>(64, 0.0f));
  std::vector<std::vector<float>> out(2);
  in[0][3] = 1.0f;
  in[1][5] = 2.0f;
  in[2][7] = 4.0f;
  host.process(in, out, 64);
  EXPECT_FLOAT_EQ(out[0][3], 0.5f);
  EXPECT_FLOAT_EQ(out[1][5], 1.0f);
  EXPECT_FLOAT_EQ(out[0][7], 2.0f);
  EXPECT_FLOAT_EQ(out[1][7], 2.0f);
  EXPECT_FLOAT_EQ(out[0][0], 0.0f);
  VstPinProperties pin{};
  ASSERT_EQ(host.dispatch(effGetInputProperties, 2, 0, &pin), 1);
  EXPECT_EQ(pin.flags, kVstPinIsActive);
  EXPECT_EQ(host.dispatch(effGetInputProperties, 3, 0, &pin), 0);
}

TEST(Vst2TestHost, TheHostAnswersAsScripted) {
  TestHost host(KIV_VST2_TINY_EFFECT);
  ASSERT_NE(host.open(), nullptr);
  HostScript script;
  script.vendor = "Ableton";
  script.product = "Live";
  script.directory = "/opt/host/plugins";
  script.tempo = 120.5;
  script.param_quantization = 128;
  host.set_script(script);

  EXPECT_EQ(query_text(host, QUERY_HOST_VENDOR), "Ableton");
  EXPECT_EQ(query_text(host, QUERY_HOST_PRODUCT), "Live");
  EXPECT_EQ(query_text(host, QUERY_DIRECTORY), "/opt/host/plugins");
  EXPECT_EQ(host.dispatch(effVendorSpecific, QUERY_QUANTIZATION), 128);
  std::vector<std::vector<float>> in(3), out(2);
  host.process(in, out, 32);
  EXPECT_EQ(host.dispatch(effVendorSpecific, QUERY_TEMPO), 12050);
  EXPECT_EQ(host.dispatch(effVendorSpecific, QUERY_SIZE_WINDOW, 640, nullptr, 480.0f), 1);
  const auto sizes = host.get_calls(audioMasterSizeWindow);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].index, 640);
  EXPECT_EQ(sizes[0].value, 480);

  // Now a host without time information, without a folder, that refuses to
  // resize, and one that cannot resize at all.
  script.tempo.reset();
  script.directory.clear();
  script.size_window_granted = false;
  host.set_script(script);
  host.process(in, out, 32);
  EXPECT_EQ(host.dispatch(effVendorSpecific, QUERY_TEMPO), -1);
  EXPECT_EQ(query_text(host, QUERY_DIRECTORY), "");
  EXPECT_EQ(host.dispatch(effVendorSpecific, QUERY_DIRECTORY, 0, std::vector<char>(256).data()), 0);
  EXPECT_EQ(host.dispatch(effVendorSpecific, QUERY_SIZE_WINDOW, 640, nullptr, 480.0f), 0);
  script.can_size_window = false;
  host.set_script(script);
  EXPECT_EQ(host.dispatch(effVendorSpecific, QUERY_SIZE_WINDOW, 640, nullptr, 480.0f), -1);
  const auto can_dos = host.get_calls(audioMasterCanDo);
  ASSERT_FALSE(can_dos.empty());
  EXPECT_EQ(can_dos.back().text, "sizeWindow");
}

TEST(Vst2TestHost, AGestureIsRecordedInOrder) {
  TestHost host(KIV_VST2_TINY_EFFECT);
  ASSERT_NE(host.open(), nullptr);
  host.clear_calls();
  EXPECT_EQ(host.dispatch(effVendorSpecific, QUERY_GESTURE, 1, nullptr, 0.25f), 1);
  const auto calls = host.get_calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].opcode, audioMasterBeginEdit);
  EXPECT_EQ(calls[1].opcode, audioMasterAutomate);
  EXPECT_EQ(calls[1].index, 1);
  EXPECT_FLOAT_EQ(calls[1].opt, 0.25f);
  EXPECT_EQ(calls[2].opcode, audioMasterEndEdit);
  EXPECT_EQ(calls[2].index, 1);
  EXPECT_FLOAT_EQ(host.get_parameter(1), 0.25f);
}

TEST(Vst2TestHost, MidiTravelsBothWays) {
  TestHost host(KIV_VST2_TINY_EFFECT);
  ASSERT_NE(host.open(), nullptr);
  EXPECT_EQ(host.can_do("receiveVstEvents"), 1);
  EXPECT_EQ(host.can_do("receiveVstEvents "), 0);
  std::vector<VstMidiEvent> events(5);
  for (auto &ev : events) {
    ev.type = kVstMidiType;
    ev.byteSize = sizeof(VstMidiEvent);
    ev.midiData[0] = static_cast<char>(0x90);
  }
  EXPECT_EQ(host.send_midi(events), 1);
  EXPECT_EQ(host.dispatch(effVendorSpecific, QUERY_NBR_MIDI_IN), 5);

  EXPECT_EQ(host.dispatch(effVendorSpecific, QUERY_SEND_NOTE, 60), 1);
  const auto sent = host.get_calls(audioMasterProcessEvents);
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(sent[0].events.size(), 1u);
  EXPECT_EQ(static_cast<unsigned char>(sent[0].events[0].midiData[0]), 0x90);
  EXPECT_EQ(sent[0].events[0].midiData[1], 60);
}

TEST(Vst2TestHost, APresetChunkRoundTripsAndAShortOneIsRefused) {
  TestHost host(KIV_VST2_TINY_EFFECT);
  ASSERT_NE(host.open(), nullptr);
  host.set_parameter(0, 0.75f);
  host.set_parameter(1, 0.125f);
  const auto chunk = host.get_chunk(true);
  ASSERT_EQ(chunk.size(), 8u);
  EXPECT_TRUE(host.get_chunk(false).empty());

  TestHost other(KIV_VST2_TINY_EFFECT);
  ASSERT_NE(other.open(), nullptr);
  EXPECT_EQ(other.set_chunk(std::vector<std::uint8_t>(chunk.begin(), chunk.begin() + 5), true), 0);
  EXPECT_FLOAT_EQ(other.get_parameter(0), 1.0f);
  EXPECT_EQ(other.set_chunk(chunk, true), 1);
  EXPECT_FLOAT_EQ(other.get_parameter(0), 0.75f);
  EXPECT_FLOAT_EQ(other.get_parameter(1), 0.125f);
}

TEST(Vst2TestHost, AThrowingPluginAnswersZeroAndNullPointersAreRefused) {
  TestHost host(KIV_VST2_TINY_EFFECT);
  ASSERT_NE(host.open(), nullptr);
  EXPECT_EQ(host.dispatch(effVendorSpecific, QUERY_THROW), 0);
  EXPECT_EQ(host.dispatch(effGetEffectName, 0, 0, nullptr), 0);
  EXPECT_EQ(host.dispatch(effCanDo, 0, 0, nullptr), 0);
  EXPECT_EQ(host.dispatch(effGetChunk, 1, 0, nullptr), 0);
  EXPECT_EQ(host.dispatch(effSetChunk, 1, -1, std::vector<char>(8).data()), 0);
  EXPECT_EQ(host.dispatch(effProcessEvents, 0, 0, nullptr), 0);
  // Still alive.
  EXPECT_EQ(host.get_text(effGetVendorString, 0, kVstMaxVendorStrLen), "Dranvek");
}
