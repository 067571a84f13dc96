#include "nudd_vst24/Vst2MidiDevSelComp.h"
#include "nudd_vst24/Vst2Plugin.h"

#include "../../nudd/test/MidiTestKit.h"

#include "basic/ConfKeyMulti.h"
#include "nudd/BankManager.h"
#include "nudd/MidiDevSelDispatcher.h"
#include "nudd/MidiMgr.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// What the host was told: MIDI out as "status d1 d2 @delta", automation as
// "auto index value".
std::vector<std::string> g_host_log;

VstIntPtr host_cb(AEffect *, VstInt32 opcode, VstInt32 index, VstIntPtr, void *ptr, float opt) {
  if (opcode == audioMasterVersion) {
    return 2400;
  }
  if (opcode == audioMasterProcessEvents && ptr != nullptr) {
    const auto *ev = static_cast<const VstEvents *>(ptr);
    for (int i = 0; i < ev->numEvents; ++i) {
      const auto *e = reinterpret_cast<const VstMidiEvent *>(ev->events[i]);
      g_host_log.push_back(std::to_string(static_cast<unsigned char>(e->midiData[0])) + " " +
                           std::to_string(int(e->midiData[1])) + " " + std::to_string(int(e->midiData[2])) + " @" +
                           std::to_string(e->deltaFrames));
    }
    return 1;
  }
  if (opcode == audioMasterAutomate) {
    g_host_log.push_back("auto " + std::to_string(index) + " " + std::to_string(opt));
  }
  return 0;
}

class Plugin : public nudd::Vst2Plugin {
public:
  using nudd::Vst2Plugin::Vst2Plugin;
  void request_tempo_gui_refresh_from_process(double) override {}
  void do_get_plugin_dir(std::string &dir) override { dir.clear(); }
};

nudd::BankManager make_bank(int nbr_param) {
  nudd::BankManager bank;
  bank.set_nbr_prog(1);
  bank[0].set_nbr_param(nbr_param);
  return bank;
}

struct Instrument {
  nudd_test::MidiRecorder client;
  nudd_test::MidiDsp *dsp_ptr = new nudd_test::MidiDsp(16);
  Plugin plugin;

  Instrument() : plugin(host_cb, dsp_ptr, nullptr, &client, make_bank(16), 0x4b54534e) {
    g_host_log.clear();
    dsp_ptr->get_param_ref(0);
    plugin.use_midi_interface()->set_persistent_midi_settings("Kiv Test Synth");
    plugin.init();
    plugin.set_default_state();
  }
  nudd::MidiMgr &mgr() { return *plugin.use_midi_interface(); }
  void block() {
    float l[16] = {};
    float r[16] = {};
    float *out[2] = {l, r};
    plugin.processReplacing(out, out, 16);
  }
  void events(const std::vector<VstMidiEvent> &evt_arr) {
    struct {
      VstInt32 numEvents;
      VstIntPtr reserved;
      VstEvent *events[8];
    } list{};
    list.numEvents = static_cast<VstInt32>(evt_arr.size());
    for (std::size_t i = 0; i < evt_arr.size(); ++i) {
      list.events[i] = reinterpret_cast<VstEvent *>(const_cast<VstMidiEvent *>(&evt_arr[i]));
    }
    EXPECT_EQ(1, plugin.processEvents(reinterpret_cast<VstEvents *>(&list)));
  }
};

VstMidiEvent midi_event(int delta, int status, int d1, int d2) {
  VstMidiEvent e{};
  e.type = kVstMidiType;
  e.byteSize = sizeof(VstMidiEvent);
  e.deltaFrames = delta;
  e.midiData[0] = static_cast<char>(status);
  e.midiData[1] = static_cast<char>(d1);
  e.midiData[2] = static_cast<char>(d2);
  return e;
}

class VstMidiEndToEnd : public ::testing::Test {
protected:
  kiv::test::TempDir _reg_dir;
  kiv::test::ScopedEnv _reg_env{"KIV_REGISTRY_USER_ROOT", _reg_dir.path()};
};

TEST_F(VstMidiEndToEnd, InstrumentTakesHostEvents) {
  Instrument inst;
  char txt[] = "receiveVstEvents";
  EXPECT_EQ(1, inst.plugin.canDo(txt));
  ASSERT_NE(nullptr, inst.plugin.use_vst_midi_comp());
  EXPECT_TRUE(inst.plugin.use_vst_midi_comp()->use_vst_in().is_active());
}

TEST_F(VstMidiEndToEnd, EventsReachTheReceiverAtTheirOffsetsAndBoundControllersMoveParameters) {
  Instrument inst;
  inst.mgr().associate_param(4, 7, 0);
  inst.client.take();
  inst.events({midi_event(100, 0x90, 60, 64), midi_event(37, 0xB0, 7, 127)});
  EXPECT_EQ((Calls{"stamp 100", "on 0 60 60 0 1 1", "chn 0 9 60 64", "stamp 37", "cc 0 7 127", "chn 0 11 7 127"}),
            inst.client.take());
  EXPECT_FLOAT_EQ(127 * 128 / 16383.0f, inst.dsp_ptr->get_param_ref(4).get_norm_val());
  // A change that came from MIDI is neither automation nor an echo.
  EXPECT_TRUE(g_host_log.empty());
  // A non-MIDI event is skipped.
  VstMidiEvent other = midi_event(0, 0x90, 61, 64);
  other.type = kVstMidiType + 5;
  inst.events({other});
  EXPECT_TRUE(inst.client.take().empty());
}

TEST_F(VstMidiEndToEnd, AnotherInputSelectedIgnoresHostEvents) {
  Instrument inst;
  auto *sel_ptr = static_cast<nudd::MidiDevSelDispatcher *>(inst.mgr().use_dev_selector());
  ASSERT_EQ(0, sel_ptr->select_dev_in(-1));
  inst.client.take();
  inst.events({midi_event(0, 0x90, 60, 64)});
  EXPECT_TRUE(inst.client.take().empty());
}

TEST_F(VstMidiEndToEnd, EditorChangeOfABoundParameterReachesTheHostAsMidiAtTheNextBlock) {
  Instrument inst;
  auto *sel_ptr = static_cast<nudd::MidiDevSelDispatcher *>(inst.mgr().use_dev_selector());
  ASSERT_EQ(0, sel_ptr->select_dev_out("VST MIDI Out interface"));
  inst.mgr().associate_param(2, 74, 0);
  inst.block();
  g_host_log.clear();
  ASSERT_TRUE(inst.plugin.set_param_pi_and_host(2, 1.0f, 200));
  ASSERT_EQ(1u, g_host_log.size()); // the automation, no MIDI yet
  EXPECT_EQ(0u, g_host_log[0].rfind("auto 2 ", 0));
  inst.block();
  ASSERT_EQ(2u, g_host_log.size());
  EXPECT_EQ("176 74 127 @0", g_host_log[1]);
  inst.block();
  EXPECT_EQ(2u, g_host_log.size());
}

TEST_F(VstMidiEndToEnd, SavedMidiSectionGivesAFreshInstanceTheSameBindingsAndDevices) {
  basic::ConfKeyMulti root("Kiv_Test_Synth_config_section");
  {
    Instrument a;
    a.mgr().associate_param(3, 1, 0);
    a.mgr().associate_param(5, nudd::MidiMgr::KIND_NRPN, 40);
    auto *sel_ptr = static_cast<nudd::MidiDevSelDispatcher *>(a.mgr().use_dev_selector());
    ASSERT_EQ(0, sel_ptr->select_dev_out(0));
    ASSERT_EQ(0, a.mgr().save_settings(root));
  }
  Instrument b;
  ASSERT_EQ(0, b.mgr().load_settings(root));
  int id = 0;
  ASSERT_TRUE(b.mgr().get_binded_cc(3, id));
  EXPECT_EQ(1 * 65536, id);
  ASSERT_TRUE(b.mgr().get_binded_cc(5, id));
  EXPECT_EQ(99 * 65536 + 40, id);
  auto *sel_ptr = static_cast<nudd::MidiDevSelDispatcher *>(b.mgr().use_dev_selector());
  EXPECT_EQ(0, sel_ptr->get_dev_in_cur_id());
  EXPECT_EQ(0, sel_ptr->get_dev_out_cur_id());
}

} // namespace
