#include "nudd/MciMidiIn.h"

#include "MidiTestKit.h"

#include "nudd/MidiMgr.h"
#include "test_support/TempDir.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// A port whose driver is a thread of the test: it pushes packed messages
// through the same entry the port binding uses.
class FedPortIn : public nudd::MciMidiIn {
public:
  using nudd::MciMidiIn::MciMidiIn;
  int open() override {
    _open_flag = true;
    return 0;
  }
  int close() override {
    _open_flag = false;
    return 0;
  }
  bool is_open() const { return _open_flag; }
  void feed(int status, int d1, int d2) {
    midi_in_proc(nudd::MciMidiIn::MIM_DATA, std::uintptr_t(status) | (std::uintptr_t(d1) << 8) |
                                                (std::uintptr_t(d2) << 16),
                 0);
  }

private:
  bool _open_flag = false;
};

struct Rig {
  kiv::test::TempDir reg_dir;
  kiv::test::ScopedEnv reg_env{"KIV_REGISTRY_USER_ROOT", reg_dir.path()};
  nudd_test::MidiRecorder client;
  nudd_test::MidiDsp dsp{8};
  nudd_test::CmdRecorder cmd;
  nudd::MidiMgr mgr;

  Rig() {
    mgr.connect_obj(client, dsp, nullptr, cmd);
    mgr.set_persistent_midi_settings("Kiv Test Synth");
  }
};

TEST(MidiDevices, PortInputDecodesAtTheStartOfTheBlock) {
  Rig r;
  FedPortIn in(0, 4000);
  in.set_midi_mgr(r.mgr);
  ASSERT_EQ(0, in.init());
  ASSERT_EQ(0, in.connect());
  EXPECT_TRUE(in.is_open());
  r.mgr.associate_param(2, 7, 0);
  in.feed(0x92, 60, 0x7F);
  in.feed(0xB2, 7, 64);
  in.midi_in_proc(964, 0x7F3C92, 0); // not data
  EXPECT_TRUE(r.client.calls.empty());
  in.process_pre();
  EXPECT_EQ((Calls{"stamp 0", "on 2 60 60 0 1.98438 1", "chn 2 9 60 127", "stamp 0", "cc 2 7 64",
                   "chn 2 11 7 64"}),
            r.client.take());
  ASSERT_EQ(1u, r.cmd.sets.size());
  EXPECT_EQ(2, r.cmd.sets[0].index);
  EXPECT_EQ(0, in.disconnect());
  EXPECT_FALSE(in.is_open());
}

TEST(MidiDevices, FullPortRingDropsTheNewest) {
  Rig r;
  FedPortIn in(0, 4);
  in.set_midi_mgr(r.mgr);
  in.init();
  for (int note = 60; note < 65; ++note) {
    in.feed(0x90, note, 1);
  }
  in.process_pre();
  Calls notes;
  for (const auto &c : r.client.take()) {
    if (c.rfind("on ", 0) == 0) {
      notes.push_back(c.substr(0, 8));
    }
  }
  EXPECT_EQ((Calls{"on 0 60 ", "on 0 61 ", "on 0 62 "}), notes);
}

TEST(MidiDevices, PortMessagesFromAnotherThreadAreNeverLost) {
  Rig r;
  FedPortIn in(0, 4000);
  in.set_midi_mgr(r.mgr);
  in.init();
  constexpr int N = 3000;
  std::atomic<bool> done{false};
  std::thread driver([&] {
    for (int i = 0; i < N; ++i) {
      in.feed(0xB0, 20, i & 0x7F);
    }
    done = true;
  });
  int seen = 0;
  int expect_val = 0;
  bool in_order = true;
  const bool all = kiv::test::wait_until([&] {
    in.process_pre();
    for (const auto &c : r.client.take()) {
      if (c.rfind("cc 0 20 ", 0) == 0) {
        in_order = in_order && std::stoi(c.substr(8)) == (expect_val & 0x7F);
        ++expect_val;
        ++seen;
      }
    }
    return done && seen == N;
  });
  driver.join();
  EXPECT_TRUE(all) << seen;
  EXPECT_TRUE(in_order);
}

} // namespace
