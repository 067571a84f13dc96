#include "nudd_vst24/Vst2MidiIn.h"

#include "../../nudd/test/MidiTestKit.h"

#include "basic/ConfKeyData.h"
#include "basic/ConfKeyMulti.h"
#include "nudd/MidiBindParamCbInterface.h"
#include "nudd/MidiChannelFilter.h"
#include "nudd/MidiMgr.h"
#include "nudd/MidiDevSelectorInterface.h"
#include "sys_win32/PersistentKeyList.h"
#include "test_support/TempDir.h"
#include "vst2/AEffect.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

VstMidiEvent midi_event(int delta, int status, int d1, int d2, int detune = 0) {
  VstMidiEvent e{};
  e.type = kVstMidiType;
  e.byteSize = sizeof(VstMidiEvent);
  e.deltaFrames = delta;
  e.midiData[0] = static_cast<char>(status);
  e.midiData[1] = static_cast<char>(d1);
  e.midiData[2] = static_cast<char>(d2);
  e.detune = static_cast<char>(detune);
  return e;
}

// Manager, DSP, plug-in commands and the host's input, wired as a plug-in
// object wires them.
struct Rig {
  kiv::test::TempDir reg_dir;
  kiv::test::ScopedEnv reg_env{"KIV_REGISTRY_USER_ROOT", reg_dir.path()};
  nudd_test::MidiRecorder client;
  nudd_test::MidiDsp dsp;
  nudd_test::CmdRecorder cmd;
  nudd::MidiMgr mgr;
  nudd::Vst2MidiIn in;

  explicit Rig(int nbr_param = 429, int compat = 1) : dsp(nbr_param) {
    mgr.connect_obj(client, dsp, nullptr, cmd);
    mgr.set_persistent_midi_settings("Kiv Test Synth");
    mgr.use_persistent_midi_settings().set_nrpn_compatibility(compat);
    in.set_midi_mgr(mgr);
    EXPECT_EQ(0, in.init());
    EXPECT_EQ(0, in.connect());
    mgr.set_input_device(&in);
  }
  void send(int status, int d1, int d2, int delta = 0) { in.process_midi_event(midi_event(delta, status, d1, d2)); }
  // The client's decoded messages, without stamps and raw copies.
  Calls cooked() {
    Calls r;
    for (auto &c : client.take()) {
      if (c.rfind("chn ", 0) != 0 && c.rfind("stamp ", 0) != 0) {
        r.push_back(c);
      }
    }
    return r;
  }
};

TEST(MidiIn, NoteOnWithVelocityZeroIsANoteOff) {
  Rig r;
  r.send(0x91, 60, 100, 7);
  r.send(0x91, 60, 0, 9);
  EXPECT_EQ((Calls{"stamp 7", "on 1 60 60 0 1.5625 1", "chn 1 9 60 100", "stamp 9", "off 1 60 0", "chn 1 9 60 0"}),
            r.client.take());
}

TEST(MidiIn, HostDetuneIsInCents) {
  Rig r;
  r.in.process_midi_event(midi_event(0, 0x90, 60, 64, -50));
  EXPECT_EQ((Calls{"on 0 60 59.5 0 1 1"}), r.cooked());
}

TEST(MidiIn, BoundControllerSetsItsParameterAtMidiPriority) {
  Rig r;
  ASSERT_EQ(0, r.mgr.associate_param(5, 7, 0));
  r.send(0xB0, 7, 100);
  ASSERT_EQ(1u, r.cmd.sets.size());
  EXPECT_EQ(5, r.cmd.sets[0].index);
  EXPECT_FLOAT_EQ(12800.0f / 16383.0f, r.cmd.sets[0].val);
  EXPECT_EQ(125, r.cmd.sets[0].prio);
  EXPECT_EQ((Calls{"cc 0 7 100"}), r.cooked());
}

TEST(MidiIn, ControllerBoundBeyondTheParametersIsAScalarMessage) {
  Rig r;
  r.mgr.associate_param(600, 7, 0);
  r.send(0xB0, 7, 100);
  EXPECT_TRUE(r.cmd.sets.empty());
  EXPECT_EQ((std::vector<std::string>{"600 0.781298"}), r.dsp.scalar_msgs);
}

TEST(MidiIn, UnboundControllerOnlyReachesTheClient) {
  Rig r;
  r.send(0xB0, 7, 100);
  EXPECT_TRUE(r.cmd.sets.empty());
  EXPECT_TRUE(r.dsp.scalar_msgs.empty());
  EXPECT_EQ((Calls{"cc 0 7 100"}), r.cooked());
}

TEST(MidiIn, RpnDataEntryGoesToTheClientAndTheBindings) {
  Rig r;
  r.mgr.associate_param(9, nudd::MidiMgr::KIND_RPN, 0);
  r.send(0xB3, 101, 0);
  r.send(0xB3, 100, 0);
  r.send(0xB3, 6, 2);
  EXPECT_EQ((Calls{"cc 3 101 0", "cc 3 100 0", "rpn 3 0 256"}), r.cooked());
  ASSERT_EQ(1u, r.cmd.sets.size());
  EXPECT_EQ(9, r.cmd.sets[0].index);
  EXPECT_FLOAT_EQ(256.0f / 16383.0f, r.cmd.sets[0].val);
  EXPECT_EQ(101 * 65536, nudd::MidiMgr::encode_ctrl_id(101, 0));
}

TEST(MidiIn, CompatibilitySwapsTheSelectorControllers) {
  {
    Rig r(8, 1);
    r.send(0xB0, 99, 1);
    r.send(0xB0, 98, 0);
    EXPECT_EQ(128, r.in.use_channel(0).get_nrpn_id());
    r.send(0xB0, 101, 1);
    EXPECT_EQ(128, r.in.use_channel(0).get_rpn_id());
  }
  {
    Rig r(8, 0);
    r.send(0xB0, 99, 1);
    r.send(0xB0, 98, 0);
    EXPECT_EQ(1, r.in.use_channel(0).get_nrpn_id());
    r.send(0xB0, 101, 5);
    r.send(0xB0, 100, 1);
    EXPECT_EQ(128 + 5, r.in.use_channel(0).get_rpn_id());
  }
}

TEST(MidiIn, SelectorControllersBindNothing) {
  Rig r;
  r.mgr.associate_param(2, 101, 0);
  r.mgr.set_autobind_param(3);
  r.send(0xB0, 101, 0);
  r.send(0xB0, 100, 0);
  r.send(0xB0, 99, 0);
  r.send(0xB0, 98, 0);
  EXPECT_TRUE(r.cmd.sets.empty());
  int param = 0;
  int id = 0;
  EXPECT_FALSE(r.mgr.get_latest_autobind_info(param, id));
}

TEST(MidiIn, SystemMessagesAndStrayDataAreIgnored) {
  Rig r;
  r.send(0xF8, 0, 0);
  r.send(0xF0, 0x7E, 0x7F);
  r.send(0x40, 1, 2);
  EXPECT_EQ((Calls{"stamp 0", "stamp 0", "stamp 0"}), r.client.take());
  // Data bytes are masked to seven bits.
  r.send(0x90, 0xBC, 0xC0);
  EXPECT_EQ((Calls{"on 0 60 60 0 1 1"}), r.cooked());
}

TEST(MidiIn, InputStateRoundTripsIn452Bytes) {
  Rig a;
  a.send(0xB3, 101, 0);
  a.send(0xB3, 100, 0);
  a.send(0xB3, 6, 12);
  a.send(0xB3, 38, 50);
  a.send(0xB5, 64, 127);
  a.send(0xE3, 0, 96);
  EXPECT_EQ(452, a.in.get_object_size());
  EXPECT_EQ(452, nudd::MidiInChn::get_max_size());
  std::array<std::uint8_t, 452> rec{};
  rec.fill(0xEE);
  ASSERT_EQ(0, a.in.write_to_memory(rec.data()));
  EXPECT_EQ(0, rec[0] | rec[1] | rec[2] | rec[3]);

  Rig b;
  b.client.take();
  ASSERT_EQ(0, b.in.read_from_memory(rec.data(), 452));
  EXPECT_DOUBLE_EQ(12.5, b.in.get_pitch_bend_range(3));
  EXPECT_DOUBLE_EQ(2.0, b.in.get_pitch_bend_range(0));
  EXPECT_TRUE(b.in.use_channel(5).is_sustain());
  EXPECT_DOUBLE_EQ(6.25, b.in.use_channel(3).get_pitch_bend());
  EXPECT_EQ(16u, b.client.take().size()); // every channel re-announces its bend
  EXPECT_GT(0, b.in.read_from_memory(rec.data(), 451));
}

TEST(MidiIn, BendRangeForEveryChannel) {
  Rig r;
  r.in.set_pitch_bend_range(12.5f);
  for (int chn = 0; chn < 16; ++chn) {
    EXPECT_DOUBLE_EQ(12.5, r.in.get_pitch_bend_range(chn));
  }
  EXPECT_EQ(0.0, r.in.get_pitch_bend_range(16));
}

class BindSignals : public nudd::MidiBindParamCbInterface {
public:
  std::vector<int> params;
  void signal_param_bind_update(int param) override { params.push_back(param); }
};

TEST(MidiIn, BindingAControllerTakesItFromItsFormerParameter) {
  Rig r;
  BindSignals sig;
  r.mgr.set_bind_cb(&sig);
  r.mgr.associate_param(1, 74, 0);
  r.mgr.associate_param(2, 74, 0);
  EXPECT_FALSE(r.mgr.is_autobinded(1));
  int kind = 0;
  int number = 0;
  ASSERT_TRUE(r.mgr.get_binded_cc(2, kind, number));
  EXPECT_EQ(74, kind);
  EXPECT_EQ(1u, r.mgr.get_param_mapping().size());
  EXPECT_EQ((std::vector<int>{1, 2}), sig.params);
  EXPECT_EQ(0, r.mgr.dissociate_param(2));
  EXPECT_FALSE(r.mgr.is_autobinded(2));
}

TEST(MidiIn, LearnInModeOneFollowsTheLastControllerMoved) {
  Rig r;
  r.mgr.use_persistent_midi_settings().set_autobind_mode(1);
  r.mgr.set_autobind_param(4);
  r.send(0xB0, 1, 10);
  r.send(0xB0, 2, 20);
  int id = 0;
  ASSERT_TRUE(r.mgr.get_binded_cc(4, id));
  EXPECT_EQ(2 * 65536, id);
  EXPECT_EQ(1u, r.mgr.get_param_mapping().size());
  int param = -1;
  ASSERT_TRUE(r.mgr.get_latest_autobind_info(param, id));
  EXPECT_EQ(4, param);
  EXPECT_EQ(2 * 65536, id);
  EXPECT_EQ(4, r.mgr.get_autobind_param());
  // The learnt controller drives the parameter at once.
  ASSERT_EQ(2u, r.cmd.sets.size());
  EXPECT_FLOAT_EQ(20 * 128 / 16383.0f, r.cmd.sets[1].val);
  r.mgr.clear_latest_autobind_info();
  EXPECT_FALSE(r.mgr.get_latest_autobind_info(param, id));
}

TEST(MidiIn, LearnInModeZeroTakesOneController) {
  Rig r;
  r.mgr.use_persistent_midi_settings().set_autobind_mode(0);
  ASSERT_EQ(0, r.mgr.use_persistent_midi_settings().get_autobind_mode());
  r.mgr.set_autobind_param(4);
  r.send(0xB0, 1, 10);
  r.send(0xB0, 2, 20);
  int id = 0;
  ASSERT_TRUE(r.mgr.get_binded_cc(4, id));
  EXPECT_EQ(1 * 65536, id);
  EXPECT_EQ(-1, r.mgr.get_autobind_param());
}

TEST(MidiIn, EchoOfAParameterChange) {
  struct Case {
    int ctrl;
    float norm;
    Calls sent;
  };
  const Case cases[] = {
      {74, 1.0f, {"chn 0 11 74 127"}},
      {74, 0.5f, {"chn 0 11 74 64"}},
      {1, 1.0f, {"chn 0 11 1 127", "chn 0 11 33 127"}},
      {1, 0.0f, {"chn 0 11 1 0", "chn 0 11 33 0"}},
  };
  for (const auto &c : cases) {
    Rig r;
    nudd_test::OutRecorder out;
    r.mgr.set_output_device(&out);
    r.mgr.associate_param(3, c.ctrl, 0);
    EXPECT_EQ(0, r.mgr.param_to_midi_out(0, 3, c.norm));
    EXPECT_EQ(c.sent, out.rec.take()) << c.ctrl << " " << c.norm;
  }
}

TEST(MidiIn, EchoOfRpnAndNrpnAndItsFailures) {
  Rig r;
  EXPECT_EQ(-2, r.mgr.param_to_midi_out(0, 3, 0.5f));
  r.mgr.associate_param(3, nudd::MidiMgr::KIND_NRPN, 40);
  EXPECT_EQ(-1, r.mgr.param_to_midi_out(0, 3, 0.5f)); // no output device
  nudd_test::OutRecorder out;
  r.mgr.set_output_device(&out);
  EXPECT_EQ(0, r.mgr.param_to_midi_out(0, 3, 0.5f));
  r.mgr.associate_param(3, nudd::MidiMgr::KIND_RPN, 2);
  EXPECT_EQ(0, r.mgr.param_to_midi_out(0, 3, 1.0f));
  EXPECT_EQ((Calls{"nrpn 0 40 8192", "rpn 0 2 16383"}), out.rec.take());
  out.rec.answer = 0;
  EXPECT_EQ(-1, r.mgr.param_to_midi_out(0, 3, 1.0f));
}

TEST(MidiIn, DefaultNrpnMappingBindsEveryParameter) {
  Rig r(4);
  r.mgr.associate_param(100, 7, 0);
  r.mgr.set_default_nrpn_mapping();
  const auto map = r.mgr.get_param_mapping();
  ASSERT_EQ(4u, map.size());
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(i, map.at(99 * 65536 + i));
  }
}

TEST(MidiIn, ControllerLabels) {
  EXPECT_EQ("CC 7", nudd::MidiMgr::label_ctrl_id(7 * 65536));
  EXPECT_EQ("RPN 2", nudd::MidiMgr::label_ctrl_id(nudd::MidiMgr::encode_ctrl_id(101, 2)));
  EXPECT_EQ("NRPN 300", nudd::MidiMgr::label_ctrl_id(nudd::MidiMgr::encode_ctrl_id(99, 300)));
  // A plain controller has no number.
  EXPECT_EQ(7 * 65536, nudd::MidiMgr::encode_ctrl_id(7, 5));
}

std::string write_key(const basic::ConfKeyInterface &key) {
  std::ostringstream os;
  os << key;
  return os.str();
}

TEST(MidiIn, SettingsListBindingsByParameter) {
  Rig r;
  r.mgr.associate_param(12, 1, 0);
  r.mgr.associate_param(3, nudd::MidiMgr::KIND_NRPN, 40);
  r.mgr.associate_param(500, nudd::MidiMgr::KIND_RPN, 1);
  basic::ConfKeyMulti root("Default");
  ASSERT_EQ(0, r.mgr.save_settings(root));
  const auto &midi = static_cast<const basic::ConfKeyMulti &>(root.use_key("midi"));
  const auto &map = static_cast<const basic::ConfKeyMulti &>(midi.use_key("control_map"));
  EXPECT_EQ("Bind param with cc_, rpn_ or nrpn_ as prefix + CC/(N)RPN #.", map.get_comment());
  ASSERT_EQ(3, map.get_nbr_keys());
  EXPECT_EQ("id_3", map.use_key(0).get_name());
  EXPECT_EQ("id_12", map.use_key(1).get_name());
  EXPECT_EQ("id_500", map.use_key(2).get_name());
  EXPECT_EQ("nrpn_40", root.get_key_str("midi/control_map/id_3"));
  EXPECT_EQ("cc_1", root.get_key_str("midi/control_map/id_12"));
  EXPECT_EQ("rpn_1", root.get_key_str("midi/control_map/id_500"));
  EXPECT_EQ("Param 3", map.use_key(0).get_comment());
  EXPECT_EQ("", map.use_key(2).get_comment());
  const std::string txt = write_key(root);
  EXPECT_LT(txt.find("id_3"), txt.find("id_12"));

  Rig b;
  b.mgr.associate_param(7, 20, 0);
  ASSERT_EQ(0, b.mgr.load_settings(root));
  EXPECT_EQ(r.mgr.get_param_mapping().size() + 1, b.mgr.get_param_mapping().size());
  int id = 0;
  ASSERT_TRUE(b.mgr.get_binded_cc(3, id));
  EXPECT_EQ(99 * 65536 + 40, id);
  ASSERT_TRUE(b.mgr.get_binded_cc(7, id));
  EXPECT_EQ(20 * 65536, id);
}

TEST(MidiIn, UndecodableSettingEntriesAreSkipped) {
  basic::ConfKeyMulti root("Default");
  root.set_key_str("midi/control_map/id_x", "cc_1");
  root.set_key_str("midi/control_map/id_4", "foo_5");
  root.set_key_str("midi/control_map/id_-4", "cc_2");
  root.set_key_str("midi/control_map/id_5", "cc_-2");
  root.set_key_str("midi/control_map/id_8", "cc_900");
  root.set_key_str("midi/control_map/id_9", "nrpn_99999");
  root.set_key_str("midi/control_map/id_6", "rpn_2");
  root.set_key_str("midi/control_map/id_7", "cc_74");
  Rig r;
  ASSERT_EQ(0, r.mgr.load_settings(root));
  const auto map = r.mgr.get_param_mapping();
  ASSERT_EQ(2u, map.size());
  EXPECT_EQ(6, map.at(101 * 65536 + 2));
  EXPECT_EQ(7, map.at(74 * 65536));
  // No "midi" group: nothing changes.
  basic::ConfKeyMulti empty("Default");
  EXPECT_EQ(0, r.mgr.load_settings(empty));
  EXPECT_EQ(2u, r.mgr.get_param_mapping().size());
}

TEST(MidiIn, KeyNameAndContentDecoding) {
  int v = 0;
  int kind = 0;
  int number = 0;
  EXPECT_EQ(0, nudd::MidiMgr::decode_param_conf_key_name("id_12", v));
  EXPECT_EQ(12, v);
  EXPECT_EQ(-1, nudd::MidiMgr::decode_param_conf_key_name("xd_12", v));
  EXPECT_EQ(-2, nudd::MidiMgr::decode_param_conf_key_name("id_", v));
  EXPECT_EQ(-2, nudd::MidiMgr::decode_param_conf_key_name("id_-3", v));
  EXPECT_EQ(0, nudd::MidiMgr::decode_param_conf_key_content("nrpn_40", kind, number));
  EXPECT_EQ(99, kind);
  EXPECT_EQ(40, number);
  EXPECT_EQ(-1, nudd::MidiMgr::decode_param_conf_key_content("foo_5", kind, number));
  EXPECT_EQ(-2, nudd::MidiMgr::decode_param_conf_key_content("rpn_", kind, number));
}

TEST(MidiIn, PersistentSettingsAreKeptPerPluginAndPerMaker) {
  kiv::test::TempDir dir;
  kiv::test::ScopedEnv env{"KIV_REGISTRY_USER_ROOT", dir.path()};
  {
    nudd::PersistentMidiSettings s;
    EXPECT_FALSE(s.init_check());
    s.init("Synth A");
    EXPECT_TRUE(s.init_check());
    EXPECT_EQ(1, s.get_nrpn_compatibility());
    EXPECT_EQ(1, s.get_autobind_mode());
    s.set_nrpn_compatibility(0);
    s.set_autobind_mode(0);
    s.restore();
    EXPECT_FALSE(s.init_check());
  }
  nudd::PersistentMidiSettings a;
  a.init("Synth A");
  EXPECT_EQ(0, a.get_nrpn_compatibility());
  EXPECT_EQ(0, a.get_autobind_mode());
  nudd::PersistentMidiSettings b;
  b.init("Synth B");
  EXPECT_EQ(1, b.get_nrpn_compatibility());
  EXPECT_EQ(0, b.get_autobind_mode()); // shared by the maker's plug-ins
  sys::PersistentKeyList("Dranvek/Synth B", false).set_key("NRPN Compatibility", "yes");
  nudd::PersistentMidiSettings c;
  c.init("Synth B");
  EXPECT_EQ(1, c.get_nrpn_compatibility());
  std::string txt;
  sys::PersistentKeyList("Dranvek/Synth B", false).get_key("NRPN Compatibility", txt);
  EXPECT_EQ("1", txt);
}

TEST(MidiIn, LongBasePathIsCut) {
  nudd::PersistentMidiSettings::set_base_path(std::string(300, 'a'));
  EXPECT_EQ(std::string(255, 'a'), nudd::PersistentMidiSettings::get_base_path());
  nudd::PersistentMidiSettings::set_base_path("Dranvek");
}

TEST(MidiIn, ChannelFilterAcceptsItsChannel) {
  nudd::MidiChannelFilter f;
  EXPECT_EQ(-1, f.get_channel());
  EXPECT_EQ(1, f.send_midi_note_on(5, 60, 60, 0, 1, 1));
  f.set_channel(3);
  EXPECT_EQ(1, f.send_midi_cc(3, 7, 1));
  EXPECT_EQ(2, f.send_midi_cc(4, 7, 1));
  EXPECT_EQ(2, f.send_midi_pitch_bend(0, 1));
}

TEST(MidiIn, ManagerWithoutOutputTakesNoSend) {
  Rig r;
  r.mgr.set_time_stamp(5);
  EXPECT_EQ(0, r.mgr.send_midi_cc(0, 7, 1));
  nudd_test::OutRecorder out;
  r.mgr.set_output_device(&out);
  EXPECT_EQ(1, r.mgr.send_midi_chn_cmd(0, 11, 7, 1));
  EXPECT_EQ(&out, r.mgr.get_output_device());
}

} // namespace
