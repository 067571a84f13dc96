#include "nudd_vst24/Vst2MidiDevSelComp.h"

#include "../../nudd/test/MidiTestKit.h"

#include "basic/ConfKeyMulti.h"
#include "nudd/MidiDevSelDispatcher.h"
#include "nudd/MidiMgr.h"
#include "test_support/TempDir.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// System ports as a second device component: an input and an output per
// name, made at selection like the port component's, recording what
// happens to them.
class PortComp : public nudd::MidiDevSelCompInterface {
public:
  class In : public nudd::MidiInCcMixin {
  public:
    explicit In(PortComp &comp) : _comp(comp) {}
    ~In() override {
      std::lock_guard<std::mutex> lock(_comp.freed_mutex);
      _comp.freed_on.push_back(std::this_thread::get_id());
    }
    int connect() override {
      _comp.log.push_back("in connect");
      return 0;
    }
    int disconnect() override {
      _comp.log.push_back("in disconnect");
      if (use_midi_mgr()->get_input_device() == this || _comp.in_block.load()) {
        _comp.unsafe_disconnect = true;
      }
      return _comp.refuse_disconnect ? -7 : 0;
    }
    // A block: held inside while the test asks.
    void process_pre() override {
      _comp.in_block = true;
      ++_comp.nbr_blocks;
      while (_comp.hold.load()) {
        std::this_thread::yield();
      }
      _comp.in_block = false;
    }
    void process_post() override {}

  protected:
    void do_reset_time_stamp(std::int32_t) override {}

  private:
    PortComp &_comp;
  };

  std::vector<std::string> names{"Port A", "Port B"};
  std::vector<std::string> log;
  bool refuse_disconnect = false;
  std::atomic<bool> hold{false};
  std::atomic<bool> in_block{false};
  std::atomic<int> nbr_blocks{0};
  bool unsafe_disconnect = false;
  std::mutex freed_mutex;
  std::vector<std::thread::id> freed_on;
  // Last, so that the device goes before what its destructor records into.
  std::unique_ptr<In> in_ptr;

protected:
  int do_scan_dev_in(int) override {
    for (const auto &n : names) {
      use_dispatcher()->add_dev_in({n, 0});
    }
    return 0;
  }
  int do_scan_dev_out(int) override { return 0; }
  int do_select_dev_in(int id, nudd::MidiInInterface *&dev_ptr) override {
    in_ptr = std::make_unique<In>(*this);
    in_ptr->set_midi_mgr(*use_dispatcher()->use_midi_mgr());
    in_ptr->init();
    log.push_back("in select " + std::to_string(id - get_start_id_in()));
    dev_ptr = in_ptr.get();
    return 0;
  }
  int do_select_dev_out(int, nudd::MidiOutInterface *&) override { return 0; }
  void do_remove_dev_in() override { in_ptr.reset(); }
};

struct Rig {
  kiv::test::TempDir reg_dir;
  kiv::test::ScopedEnv reg_env{"KIV_REGISTRY_USER_ROOT", reg_dir.path()};
  nudd_test::MidiRecorder client;
  nudd_test::MidiDsp dsp{8};
  nudd_test::CmdRecorder cmd;
  nudd::MidiMgr mgr;
  nudd::MidiDevSelDispatcher disp;
  nudd::Vst2MidiDevSelComp vst;
  PortComp ports;

  explicit Rig(bool with_ports) {
    disp.register_dev_list(vst);
    if (with_ports) {
      disp.register_dev_list(ports);
    }
    mgr.connect_obj(client, dsp, &disp, cmd);
    mgr.set_persistent_midi_settings("Kiv Test Synth");
    EXPECT_EQ(0, vst.do_set_plugin(nullptr, mgr));
    EXPECT_EQ(0, mgr.init());
    EXPECT_EQ(0, disp.init());
    EXPECT_EQ(0, disp.select_default_dev(true, false));
  }
  std::vector<std::string> in_names() const {
    std::vector<std::string> r;
    for (const auto &p : disp.use_prop_list_in()) {
      r.push_back(p.name);
    }
    return r;
  }
  // The packets the host would get with the last list.
  Calls sent() {
    Calls r;
    const VstEvents *ev = vst.use_vst_out().get_events();
    for (int i = 0; ev != nullptr && i < ev->numEvents; ++i) {
      const auto *e = reinterpret_cast<const VstMidiEvent *>(ev->events[i]);
      r.push_back(std::to_string(e->deltaFrames) + ": " + std::to_string(static_cast<unsigned char>(e->midiData[0])) +
                  " " + std::to_string(int(e->midiData[1])) + " " + std::to_string(int(e->midiData[2])));
    }
    return r;
  }
};

TEST(MidiDevices, WithoutPortsOnlyTheHostsDevicesAreListed) {
  Rig r(false);
  EXPECT_EQ((std::vector<std::string>{"VST MIDI In interface"}), r.in_names());
  ASSERT_EQ(1, r.disp.get_nbr_dev_out());
  EXPECT_EQ("VST MIDI Out interface", r.disp.get_dev_out_prop(0).name);
  EXPECT_TRUE(r.disp.are_devices_scanned());
  EXPECT_TRUE(r.mgr.is_ready());
  // The default: the host's input, no output.
  EXPECT_EQ(0, r.disp.get_dev_in_cur_id());
  EXPECT_EQ(-1, r.disp.get_dev_out_cur_id());
  EXPECT_TRUE(r.vst.use_vst_in().is_active());
  EXPECT_EQ(&r.vst.use_vst_in(), r.mgr.get_input_device());
  EXPECT_EQ(nullptr, r.mgr.get_output_device());
}

TEST(MidiDevices, PortsFollowTheHostsDevices) {
  Rig r(true);
  EXPECT_EQ((std::vector<std::string>{"VST MIDI In interface", "Port A", "Port B"}), r.in_names());
  EXPECT_EQ(1, r.ports.get_start_id_in());
  EXPECT_EQ(2, r.ports.get_nbr_dev_in());
}

TEST(MidiDevices, SelectingAPortDeactivatesTheHostInput) {
  Rig r(true);
  ASSERT_EQ(0, r.disp.select_dev_in(2));
  EXPECT_FALSE(r.vst.use_vst_in().is_active());
  EXPECT_EQ((Calls{"in select 1", "in connect"}), r.ports.log);
  EXPECT_EQ(r.ports.in_ptr.get(), r.mgr.get_input_device());
  EXPECT_EQ(2, r.disp.get_dev_in_cur_id());
  // Back to the host: the port is disconnected and dropped.
  ASSERT_EQ(0, r.disp.select_dev_in("vst midi in INTERFACE"));
  EXPECT_TRUE(r.vst.use_vst_in().is_active());
  EXPECT_EQ(nullptr, r.ports.in_ptr);
  EXPECT_EQ("in disconnect", r.ports.log.back());
}

TEST(MidiDevices, ADeviceRefusingToDisconnectStaysSelected) {
  Rig r(true);
  ASSERT_EQ(0, r.disp.select_dev_in(1));
  r.ports.refuse_disconnect = true;
  EXPECT_EQ(-7, r.disp.select_dev_in(0));
  EXPECT_EQ(1, r.disp.get_dev_in_cur_id());
  EXPECT_EQ(r.ports.in_ptr.get(), r.mgr.get_input_device());
  EXPECT_FALSE(r.vst.use_vst_in().is_active());
}

TEST(MidiDevices, ASelectionFreesTheOldPortAfterTheRunningBlockAndOffTheAudioThread) {
  Rig r(true);
  ASSERT_EQ(0, r.disp.select_dev_in(1));
  std::atomic<bool> stop{false};
  std::thread::id audio_id;
  std::thread audio([&] {
    audio_id = std::this_thread::get_id();
    while (!stop.load()) {
      r.mgr.process_pre();
      r.mgr.process_post();
    }
  });
  // The audio thread is held inside port A's block while port B is chosen.
  r.ports.hold = true;
  ASSERT_TRUE(kiv::test::wait_until([&] { return r.ports.in_block.load(); }));
  int ret = -1;
  std::thread editor([&] { ret = r.disp.select_dev_in(2); });
  const std::thread::id editor_id = editor.get_id();
  ASSERT_TRUE(kiv::test::wait_until([&] { return r.mgr.get_input_device() == nullptr; }));
  // Unpublished, but neither disconnected nor freed while the block runs.
  EXPECT_EQ("in connect", r.ports.log.back());
  {
    std::lock_guard<std::mutex> lock(r.ports.freed_mutex);
    EXPECT_TRUE(r.ports.freed_on.empty());
  }
  r.ports.hold = false;
  editor.join();
  ASSERT_EQ(0, ret);
  EXPECT_EQ((Calls{"in select 0", "in connect", "in disconnect", "in select 1", "in connect"}), r.ports.log);
  {
    std::lock_guard<std::mutex> lock(r.ports.freed_mutex);
    EXPECT_EQ(std::vector<std::thread::id>{editor_id}, r.ports.freed_on);
  }
  // The new port is driven by the next blocks.
  const int seen = r.ports.nbr_blocks.load();
  EXPECT_TRUE(kiv::test::wait_until([&] { return r.ports.nbr_blocks.load() > seen + 2; }));

  // Many swaps while blocks run: every old device goes only once unused.
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(0, r.disp.select_dev_in(i % 3));
  }
  stop = true;
  audio.join();
  EXPECT_FALSE(r.ports.unsafe_disconnect);
  std::lock_guard<std::mutex> lock(r.ports.freed_mutex);
  for (const auto &id : r.ports.freed_on) {
    EXPECT_NE(audio_id, id);
  }
}

TEST(MidiDevices, UnknownNameSelectsNoDevice) {
  Rig r(true);
  EXPECT_EQ(0, r.disp.select_dev_in("Gone Port"));
  EXPECT_EQ(-1, r.disp.get_dev_in_cur_id());
  EXPECT_EQ(nullptr, r.mgr.get_input_device());
  EXPECT_FALSE(r.vst.use_vst_in().is_active());
  EXPECT_EQ(0, r.disp.select_dev_out(17));
  EXPECT_EQ(nullptr, r.mgr.get_output_device());
}

TEST(MidiDevices, SettingsKeepTheSelection) {
  Rig r(true);
  ASSERT_EQ(0, r.disp.select_dev_in("Port B"));
  basic::ConfKeyMulti root("Default");
  ASSERT_EQ(0, r.mgr.save_settings(root));
  EXPECT_EQ("Port B", root.get_key_str("midi/port_in/name"));
  EXPECT_EQ("none", root.get_key_str("midi/port_out/name"));

  Rig b(true);
  ASSERT_EQ(0, b.disp.select_dev_out(0));
  ASSERT_NE(nullptr, b.mgr.get_output_device());
  ASSERT_EQ(0, b.mgr.load_settings(root));
  EXPECT_EQ(2, b.disp.get_dev_in_cur_id());
  EXPECT_EQ(-1, b.disp.get_dev_out_cur_id());
  EXPECT_EQ(nullptr, b.mgr.get_output_device());
}

TEST(MidiDevices, ProgramChangeGoesOutWithItsBank) {
  Rig r(false);
  ASSERT_EQ(0, r.disp.select_dev_out(0));
  EXPECT_EQ(1, r.mgr.send_midi_program_change(0, 300));
  r.mgr.process_pre();
  EXPECT_EQ((Calls{"0: 176 0 2", "0: 176 32 0", "0: 192 44 0"}), r.sent());
}

TEST(MidiDevices, NrpnGoesOutInTheCompatibilityOrder) {
  Rig r(false);
  ASSERT_EQ(0, r.disp.select_dev_out(0));
  r.mgr.use_persistent_midi_settings().set_nrpn_compatibility(1);
  r.mgr.send_midi_nrpn(0, 200, 1000);
  r.mgr.process_pre();
  EXPECT_EQ((Calls{"0: 176 99 1", "0: 176 98 72", "0: 176 6 7", "0: 176 38 104"}), r.sent());
  r.mgr.use_persistent_midi_settings().set_nrpn_compatibility(0);
  r.mgr.send_midi_rpn(2, 200, 1000);
  r.mgr.process_pre();
  EXPECT_EQ((Calls{"0: 178 100 1", "0: 178 101 72", "0: 178 6 7", "0: 178 38 104"}), r.sent());
}

TEST(MidiDevices, NotesAreNotSentAsPackets) {
  Rig r(false);
  ASSERT_EQ(0, r.disp.select_dev_out(0));
  EXPECT_EQ(0, r.mgr.send_midi_note_on(0, 60, 60, 0, 1, 1));
  EXPECT_EQ(0, r.mgr.send_midi_pitch_bend(0, 1));
  EXPECT_EQ(1, r.mgr.send_midi_rt_cmd(0xF8));
  r.mgr.process_pre();
  EXPECT_EQ((Calls{"0: 248 0 0"}), r.sent());
}

TEST(MidiDevices, EchoesReachTheNextBlockAndTheBlockIsBounded) {
  Rig r(false);
  ASSERT_EQ(0, r.disp.select_dev_out(0));
  r.mgr.associate_param(3, 74, 0);
  for (int i = 0; i < 1024; ++i) {
    ASSERT_EQ(0, r.mgr.param_to_midi_out(0, 3, 1.0f)) << i;
  }
  EXPECT_EQ(-1, r.mgr.param_to_midi_out(0, 3, 1.0f));
  EXPECT_EQ(nullptr, r.vst.use_vst_out().get_events()); // nothing sent before the block
  r.mgr.process_pre();
  const Calls sent = r.sent();
  ASSERT_EQ(1024u, sent.size());
  EXPECT_EQ("0: 176 74 127", sent.front());
  EXPECT_EQ("0: 176 74 127", sent.back());
  // The next block has room again.
  EXPECT_EQ(0, r.mgr.param_to_midi_out(0, 3, 0.0f));
  r.mgr.process_pre();
  EXPECT_EQ((Calls{"0: 176 74 0"}), r.sent());
}

TEST(MidiDevices, RestoreForgetsTheLists) {
  Rig r(true);
  r.disp.restore();
  EXPECT_EQ(0, r.disp.get_nbr_dev_in());
  EXPECT_EQ(-1, r.disp.get_dev_in_cur_id());
  EXPECT_FALSE(r.disp.is_initialised());
  EXPECT_EQ(-1, r.ports.get_start_id_in());
  ASSERT_EQ(0, r.disp.scan_devices());
  EXPECT_EQ(3, r.disp.get_nbr_dev_in());
}

} // namespace
