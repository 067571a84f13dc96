#include "TestEffectBank.h"
#include "Vst2PluginFixture.h"
#include "test_support/Wait.h"

#include "kiv/sys/ResourceLoader.h"
#include "nudd/DvpbFileOp.h"
#include "nudd_vst24/Vst2Plugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using kiv_test_effect::NBR_PARAM;
using kiv_test_effect::PARAM_BYPASS;
using kiv_test_effect::PARAM_GAIN;
using kiv_test_effect::PARAM_MODE;
using kiv_test_effect::Vst2PluginFixture;
using vst2::test::HostScript;

namespace {

class Vst2Plugin : public Vst2PluginFixture {};

std::string without_init_result(const std::string &log) {
  std::string out;
  size_t pos = 0;
  while (pos < log.size()) {
    const size_t end = log.find('\n', pos);
    const std::string line = log.substr(pos, end - pos);
    if (line.rfind("init result", 0) != 0) {
      out += line + "\n";
    }
    pos = end + 1;
  }
  return out;
}

VstIntPtr vendor_specific(vst2::test::TestHost &host, VstInt32 index, VstIntPtr value, char *txt, float opt = 0) {
  return host.dispatch(effVendorSpecific, index, value, txt, opt);
}

} // namespace

TEST_F(Vst2Plugin, TheEntryBuildsInOrderAndCountsPinChannels) {
  AEffect *effect_ptr = load();
  ASSERT_NE(effect_ptr, nullptr);
  EXPECT_EQ(without_init_result(probe_out("order")), "ctor\nset_rel_plugin_dir\ninit\nset_default_state\nset_program\n");
  EXPECT_EQ(effect_ptr->numInputs, 3);
  EXPECT_EQ(effect_ptr->numOutputs, 2);
  EXPECT_EQ(effect_ptr->numParams, NBR_PARAM);
  EXPECT_EQ(effect_ptr->numPrograms, kiv_test_effect::NBR_PROG);
  EXPECT_EQ(effect_ptr->uniqueID, 0x4b544658);
  EXPECT_NE(effect_ptr->flags & effFlagsCanReplacing, 0);
  EXPECT_NE(effect_ptr->flags & effFlagsProgramChunks, 0); // the programs carry extra bytes
  EXPECT_NE(effect_ptr->flags & effFlagsHasEditor, 0);

  VstPinProperties prop{};
  ASSERT_EQ(host().dispatch(effGetInputProperties, 2, 0, &prop), 1);
  EXPECT_EQ(prop.flags, kVstPinIsActive);
  EXPECT_STREQ(prop.label, "Side");
  ASSERT_EQ(host().dispatch(effGetInputProperties, 1, 0, &prop), 1);
  EXPECT_EQ(prop.flags, kVstPinIsActive | kVstPinIsStereo);
  EXPECT_STREQ(prop.label, "Main R");
  EXPECT_EQ(host().dispatch(effGetInputProperties, 3, 0, &prop), 0);
  EXPECT_EQ(host().dispatch(effGetInputProperties, -1, 0, &prop), 0);
  EXPECT_EQ(host().dispatch(effGetInputProperties, 0, 0, nullptr), 0);
  ASSERT_EQ(host().dispatch(effGetOutputProperties, 0, 0, &prop), 1);
  EXPECT_STREQ(prop.label, "Out L");
  EXPECT_EQ(host().dispatch(effGetOutputProperties, 2, 0, &prop), 0);
  // The first program of the factory bank from the resource is applied.
  EXPECT_FLOAT_EQ(host().get_parameter(PARAM_GAIN), 0.25f);
  EXPECT_EQ(host().get_text(effGetProgramName, 0), "Factory 1");
}

TEST_F(Vst2Plugin, CanDoAnswersTheWholeTextOnly) {
  load();
  const struct {
    const char *txt;
    VstIntPtr expected;
  } case_arr[] = {
      {"receiveVstEvents", -1},
      {"receiveVstEvents ", 0},
      {"sendVstMidiEvent", -1},
      {"receiveVstTimeInfo", 1},
      {"hasCockosExtensions", static_cast<VstInt32>(0xbeef0000)},
      {"hasKivTessorExtensions", static_cast<VstInt32>(0xbeef0000)},
      {"receivevsttimeinfo", 0},
      {"", 0},
  };
  for (const auto &c : case_arr) {
    EXPECT_EQ(host().can_do(c.txt), c.expected) << c.txt;
  }
  EXPECT_EQ(host().dispatch(effCanDo, 0, 0, nullptr), 0);
}

TEST_F(Vst2Plugin, CategoryVersionAndVendorComeFromTheDspProperties) {
  const struct {
    const char *category;
    VstIntPtr expected;
  } cat_arr[] = {{"", 1}, {"HYBRID", 1}, {"Effect", 1}, {"INSTRUMENT", 2}, {"analyser", 3}, {"mixer", 0}};
  for (const auto &c : cat_arr) {
    kiv::test::ScopedEnv env("KIV_TEST_EFFECT_CATEGORY", c.category);
    AEffect *effect_ptr = load();
    EXPECT_EQ(host().dispatch(effGetPlugCategory), c.expected) << c.category;
    EXPECT_EQ((effect_ptr->flags & effFlagsIsSynth) != 0, c.expected == 2) << c.category;
  }
  const struct {
    const char *version;
    VstIntPtr expected;
  } ver_arr[] = {{"1.22", 0x122}, {"2.0", 0x200}, {"1.5", 0x150}};
  for (const auto &v : ver_arr) {
    kiv::test::ScopedEnv env("KIV_TEST_EFFECT_VERSION", v.version);
    load();
    EXPECT_EQ(host().dispatch(effGetVendorVersion), v.expected) << v.version;
  }
  {
    kiv::test::ScopedEnv env("KIV_TEST_EFFECT_MANUFACTURER", "");
    load();
    EXPECT_EQ(host().get_text(effGetVendorString, 0), "Dranvek");
  }
  load();
  EXPECT_EQ(host().get_text(effGetVendorString, 0), "Kiv Tests");
  EXPECT_EQ(host().get_text(effGetEffectName, 0), "Kiv Test FX");
  EXPECT_EQ(host().get_text(effGetProductString, 0), "Kiv Tests Kiv Test FX 1.22");
}

TEST_F(Vst2Plugin, ParameterPropertiesFollowTheRangeType) {
  load();
  VstParameterProperties prop;
  std::memset(&prop, 0x5a, sizeof(prop));
  ASSERT_EQ(host().dispatch(effGetParameterProperties, PARAM_BYPASS, 0, &prop), 1);
  EXPECT_EQ(prop.flags, kVstParameterIsSwitch);
  EXPECT_STREQ(prop.label, "Bypass");
  EXPECT_STREQ(prop.shortLabel, "Bypass");
  EXPECT_EQ(prop.future[15], 0);
  ASSERT_EQ(host().dispatch(effGetParameterProperties, PARAM_MODE, 0, &prop), 1);
  EXPECT_EQ(prop.flags, kVstParameterUsesIntegerMinMax);
  EXPECT_EQ(prop.minInteger, 0);
  EXPECT_EQ(prop.maxInteger, 5);
  ASSERT_EQ(host().dispatch(effGetParameterProperties, 10, 0, &prop), 1);
  EXPECT_EQ(prop.flags, kVstParameterCanRamp);
  EXPECT_STREQ(prop.label, "Value 10");
  EXPECT_STREQ(prop.shortLabel, "Value 1"); // seven characters
  EXPECT_EQ(host().dispatch(effGetParameterProperties, NBR_PARAM, 0, &prop), 0);
  EXPECT_EQ(host().dispatch(effGetParameterProperties, -1, 0, &prop), 0);
  EXPECT_EQ(host().dispatch(effGetParameterProperties, 0, 0, nullptr), 0);
}

TEST_F(Vst2Plugin, HostNumbersOutsideTheRangeGetTheDefaults) {
  load();
  EXPECT_EQ(host().get_parameter(-1), 0.0f);
  EXPECT_EQ(host().get_parameter(NBR_PARAM), 0.0f);
  char txt[64];
  std::memset(txt, 'x', sizeof(txt));
  host().dispatch(effGetParamName, NBR_PARAM, 0, txt);
  host().dispatch(effGetParamDisplay, -1, 0, txt);
  host().dispatch(effGetParamLabel, 1 << 30, 0, txt);
  EXPECT_EQ(txt[0], 'x');
  EXPECT_EQ(host().dispatch(effCanBeAutomated, NBR_PARAM), 1);
  EXPECT_EQ(host().dispatch(effString2Parameter, NBR_PARAM, 0, txt), 0);
  EXPECT_EQ(host().dispatch(effString2Parameter, 0, 0, nullptr), 1);
  EXPECT_EQ(host().get_text(effGetParamName, PARAM_GAIN), "Gain");
  EXPECT_EQ(host().get_text(effGetParamLabel, PARAM_GAIN), "x");
  EXPECT_EQ(host().get_text(effGetParamDisplay, PARAM_GAIN), "0.50");
  char num[] = "1.5";
  EXPECT_EQ(host().dispatch(effString2Parameter, PARAM_GAIN, 0, num), 1);
  EXPECT_FLOAT_EQ(host().get_parameter(PARAM_GAIN), 0.75f);
  char bad[] = "loud";
  EXPECT_EQ(host().dispatch(effString2Parameter, PARAM_GAIN, 0, bad), 0);
  EXPECT_FLOAT_EQ(host().get_parameter(PARAM_GAIN), 0.75f);
}

TEST_F(Vst2Plugin, HostValuesAreClampedAndNanIsRefused) {
  load();
  host().set_parameter(PARAM_GAIN, 0.5f);
  host().set_parameter(PARAM_GAIN, std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(host().get_parameter(PARAM_GAIN), 0.5f);
  host().set_parameter(PARAM_GAIN, 7.0f);
  EXPECT_FLOAT_EQ(host().get_parameter(PARAM_GAIN), 1.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(probe("dsp_param", PARAM_GAIN)), 1.0f);
  host().set_parameter(PARAM_GAIN, -3.0f);
  EXPECT_FLOAT_EQ(host().get_parameter(PARAM_GAIN), 0.0f);
  host().set_parameter(-1, 0.5f);
  host().set_parameter(NBR_PARAM, 0.5f);
}

TEST_F(Vst2Plugin, AnEditorHoldDropsHostValuesUntilReleased) {
  load();
  probe("hold_clock", 1000);
  host().set_parameter(5, 0.2f);
  ASSERT_EQ(probe("reserve", 5, 200), 1);
  host().set_parameter(5, 0.9f);
  EXPECT_FLOAT_EQ(host().get_parameter(5), 0.2f);
  probe("hold_clock", 0, 0.4);
  host().set_parameter(5, 0.9f);
  EXPECT_FLOAT_EQ(host().get_parameter(5), 0.2f);
  probe("hold_clock", 0, 0.2); // the hold lapsed 0.5 s after it was taken
  host().set_parameter(5, 0.9f);
  EXPECT_FLOAT_EQ(host().get_parameter(5), 0.9f);
  probe("hold_clock", -1);
}

TEST_F(Vst2Plugin, OneGestureIsOpenedAndTheBackgroundThreadClosesItOnceFree) {
  load();
  probe("hold_clock", 1000);
  ASSERT_EQ(probe("gesture_on_thread"), 1);
  ASSERT_EQ(probe("reserve", 7, 200), 1);
  host().clear_calls();
  probe("set_param_host", 7, 0.3);
  probe("set_param_host", 7, 0.4);
  EXPECT_EQ(host().count_calls(audioMasterBeginEdit), 1u);
  EXPECT_EQ(host().count_calls(audioMasterAutomate), 2u);
  EXPECT_EQ(host().get_calls(audioMasterBeginEdit)[0].index, 7);
  EXPECT_EQ(host().count_calls(audioMasterEndEdit), 0u); // held: the gesture stays open
  probe("release", 7, 200);
  ASSERT_TRUE(kiv::test::wait_until([&] { return host().count_calls(audioMasterEndEdit) == 1; }));
  EXPECT_EQ(host().get_calls(audioMasterEndEdit)[0].index, 7);
  probe("set_param_host", 7, 0.5);
  EXPECT_EQ(host().count_calls(audioMasterBeginEdit), 2u);
  probe("hold_clock", -1);
}

TEST_F(Vst2Plugin, UnderAbletonLiveIdleClosesTheGestures) {
  HostScript script;
  script.vendor = "ABLETON";
  script.product = "live";
  load(script);
  EXPECT_EQ(probe("gesture_on_thread"), 0);
  host().clear_calls();
  probe("set_param_host", 3, 0.3);
  EXPECT_EQ(host().count_calls(audioMasterBeginEdit), 1u);
  EXPECT_EQ(host().count_calls(audioMasterEndEdit), 0u);
  EXPECT_EQ(host().dispatch(effIdle), 1);
  EXPECT_EQ(host().count_calls(audioMasterEndEdit), 1u);

  script.product = "Live Lite";
  load(script);
  EXPECT_EQ(probe("gesture_on_thread"), 1);
}

TEST_F(Vst2Plugin, HiddenParametersShowNoneAndSendNoAutomation) {
  kiv::test::ScopedEnv env("KIV_TEST_EFFECT_HIDE_PARAMETERS", "1");
  AEffect *effect_ptr = load();
  EXPECT_EQ(effect_ptr->numParams, 0);
  host().clear_calls();
  probe("set_param_host", 0, 0.3);
  probe("set_param_gui", 1, 1.0);
  EXPECT_EQ(host().count_calls(audioMasterAutomate), 0u);
  EXPECT_EQ(host().count_calls(audioMasterBeginEdit), 0u);
  host().set_parameter(PARAM_GAIN, 0.75f);
  EXPECT_FLOAT_EQ(static_cast<float>(probe("dsp_param", PARAM_GAIN)), 0.75f);
}

TEST_F(Vst2Plugin, PresetChunkOfTheBigProgramAndTheTextExtensions) {
  load();
  const std::vector<std::uint8_t> chunk = host().get_chunk(true);
  EXPECT_EQ(chunk.size(), 7084u);

  // A second getChunk replaces the memory handed out first.
  void *first_ptr = nullptr;
  ASSERT_EQ(host().dispatch(effGetChunk, 1, 0, &first_ptr), 7084);
  void *second_ptr = nullptr;
  ASSERT_GT(host().dispatch(effGetChunk, 0, 0, &second_ptr), 7084);

  char empty[256] = "";
  EXPECT_EQ(vendor_specific(host(), 27, 0, empty), 0xbeef);
  char bad[256] = "loud";
  EXPECT_EQ(vendor_specific(host(), 27, 0, bad), 0);
  char good[256] = "1.5";
  EXPECT_EQ(vendor_specific(host(), 27, 0, good), 0xbeef);
  EXPECT_STREQ(good, "0.75");
  EXPECT_EQ(vendor_specific(host(), 27, 0, nullptr), 0);
  EXPECT_EQ(vendor_specific(host(), 27, NBR_PARAM, good), 0);
  // A text without its zero within 256 bytes is read no further.
  std::vector<char> unterminated(300, '1');
  EXPECT_EQ(vendor_specific(host(), 27, 0, unterminated.data()), 0);

  char shown[64];
  std::memset(shown, 'x', sizeof(shown));
  EXPECT_EQ(vendor_specific(host(), 7, PARAM_GAIN, shown, 0.25f), 0xbeef);
  EXPECT_STREQ(shown, "0.50");
  EXPECT_EQ(shown[23], 'x');
  EXPECT_EQ(vendor_specific(host(), 7, PARAM_GAIN, nullptr, 0.25f), 0);
  EXPECT_EQ(vendor_specific(host(), 7, -1, shown, 0.25f), 0);
  EXPECT_EQ(vendor_specific(host(), 8, 0, shown), 0);
}

TEST_F(Vst2Plugin, RefusedChunksChangeNothing) {
  load();
  host().set_parameter(PARAM_GAIN, 0.6f);
  std::vector<std::uint8_t> preset = host().get_chunk(true);
  std::vector<std::uint8_t> bank = host().get_chunk(false);
  host().set_parameter(PARAM_GAIN, 0.1f);

  for (bool is_preset : {true, false}) {
    const std::vector<std::uint8_t> &good = is_preset ? preset : bank;
    const std::vector<std::vector<std::uint8_t>> bad_arr = {
        std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
        std::vector<std::uint8_t>(good.begin(), good.begin() + 7),
        std::vector<std::uint8_t>(good.size(), 0xff),
    };
    for (const auto &bad : bad_arr) {
      EXPECT_EQ(host().set_chunk(bad, is_preset), 0) << is_preset << " " << bad.size();
      EXPECT_FLOAT_EQ(host().get_parameter(PARAM_GAIN), 0.1f);
    }
  }
  EXPECT_EQ(host().dispatch(effSetChunk, 1, static_cast<VstIntPtr>(preset.size()), nullptr), 0);
  EXPECT_EQ(host().dispatch(effSetChunk, 1, -5, preset.data()), 0);

  EXPECT_EQ(host().set_chunk(preset, true), 1);
  EXPECT_FLOAT_EQ(host().get_parameter(PARAM_GAIN), 0.6f);
  host().set_parameter(PARAM_GAIN, 0.1f);
  EXPECT_EQ(host().set_chunk(bank, false), 1);
  EXPECT_FLOAT_EQ(host().get_parameter(PARAM_GAIN), 0.6f);
}

TEST_F(Vst2Plugin, ATempoChangeReachesTheDspOnceAndTheGuiOnItsThread) {
  HostScript script;
  script.tempo = 120.0;
  load(script);
  std::vector<std::vector<float>> in(3, std::vector<float>(64, 0.0f));
  std::vector<std::vector<float>> out(2, std::vector<float>(64, 0.0f));
  host().process(in, out, 64);
  host().process(in, out, 64);
  EXPECT_EQ(probe("tempo_calls"), 1);
  EXPECT_EQ(probe("tempo"), 120);
  for (double bad : {0.0, -60.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    script.tempo = bad;
    host().set_script(script);
    host().process(in, out, 64);
  }
  script.tempo.reset();
  host().set_script(script);
  host().process(in, out, 64);
  EXPECT_EQ(probe("tempo_calls"), 1);
  script.tempo = 140.0;
  host().set_script(script);
  host().process(in, out, 64);
  EXPECT_EQ(probe("tempo_calls"), 2);
  EXPECT_EQ(probe_out("gui_log").find("set_tempo"), std::string::npos);
  host().dispatch(effEditIdle);
  EXPECT_NE(probe_out("gui_log").find("set_tempo 140"), std::string::npos);
}

TEST_F(Vst2Plugin, APublishedBankReachesTheGuiOnTheEditorsThread) {
  load();
  probe("publish_bank");
  EXPECT_EQ(probe_out("gui_log").find("update_bank"), std::string::npos);
  host().dispatch(effEditIdle);
  EXPECT_NE(probe_out("gui_log").find("update_bank 12"), std::string::npos);
  EXPECT_EQ(probe("gui_bank_on_this_thread"), 1);
  // The audio thread takes the published bank for the DSP.
  std::vector<std::vector<float>> in(3, std::vector<float>(16, 0.0f));
  std::vector<std::vector<float>> out(2, std::vector<float>(16, 0.0f));
  host().clear_calls();
  host().process(in, out, 16);
  EXPECT_EQ(host().count_calls(audioMasterUpdateDisplay), 1u);
  host().process(in, out, 16);
  EXPECT_EQ(host().count_calls(audioMasterUpdateDisplay), 1u);
}

TEST_F(Vst2Plugin, TheGuiAndTheDspPublishBanksTogetherWhileAudioRuns) {
  load();
  std::atomic<bool> stop_flag{false};
  std::vector<std::thread> writer_arr;
  for (double side : {0.0, 1.0}) {
    writer_arr.emplace_back([this, side] {
      for (int k = 0; k < 40; ++k) {
        probe("publish_bank_here", side);
      }
    });
  }
  std::thread audio([this, &stop_flag] {
    std::vector<std::vector<float>> in(3, std::vector<float>(32, 0.0f));
    std::vector<std::vector<float>> out(2, std::vector<float>(32, 0.0f));
    while (!stop_flag.load()) {
      host().process(in, out, 32);
    }
  });
  for (std::thread &writer : writer_arr) {
    writer.join();
  }
  stop_flag = true;
  audio.join();
  std::vector<std::vector<float>> in(3, std::vector<float>(32, 0.0f));
  std::vector<std::vector<float>> out(2, std::vector<float>(32, 0.0f));
  host().process(in, out, 32);
  EXPECT_EQ(probe("dsp_bank_nbr_prog"), kiv_test_effect::NBR_PROG);
  const nudd::BankManager factory = kiv_test_effect::make_factory_bank();
  EXPECT_FLOAT_EQ(static_cast<float>(probe("dsp_bank_prog_param", 5, 100)), factory[5].get_param(100));
}

TEST_F(Vst2Plugin, HostViewsAnswerQuantizationThreadAndWindow) {
  HostScript script;
  script.param_quantization = 128;
  load(script);
  EXPECT_DOUBLE_EQ(probe_txt("host_property", "param_quantization"), 0.0078125);
  for (VstIntPtr q : {0, 1}) {
    script.param_quantization = q;
    host().set_script(script);
    EXPECT_EQ(probe_txt("host_property", "param_quantization"), 0);
  }
  EXPECT_EQ(probe_txt("host_property", "other"), 0);

  // The DSP started its job in init.
  ASSERT_TRUE(kiv::test::wait_until([&] { return probe("bkg_runs") > 0; }));
  EXPECT_EQ(probe("start_bkg"), -1);
  probe("stop_bkg");
  EXPECT_EQ(probe("start_bkg"), 0);
  EXPECT_EQ(probe("start_bkg"), -1);
  probe("stop_bkg");
  EXPECT_EQ(probe("start_bkg"), 0);

  script.size_window_granted = false;
  host().set_script(script);
  EXPECT_EQ(probe("resize", 800, 600), -1);
  script.size_window_granted = true;
  host().set_script(script);
  EXPECT_EQ(probe("resize", 800, 600), 0);
  EXPECT_EQ(host().get_calls(audioMasterSizeWindow).back().index, 800);
  script.can_size_window = false;
  host().set_script(script);
  host().clear_calls();
  EXPECT_EQ(probe("resize", 800, 600), 0);
  EXPECT_EQ(host().count_calls(audioMasterSizeWindow), 0u);

  ERect *rect_ptr = nullptr;
  ASSERT_EQ(host().dispatch(effEditGetRect, 0, 0, &rect_ptr), 1);
  ASSERT_NE(rect_ptr, nullptr);
  EXPECT_EQ(rect_ptr->right, 640); // cannot resize: the maximum size
  EXPECT_EQ(rect_ptr->bottom, 480);
  script.can_size_window = true;
  host().set_script(script);
  ASSERT_EQ(host().dispatch(effEditGetRect, 0, 0, &rect_ptr), 1);
  EXPECT_EQ(rect_ptr->right, 300);
  EXPECT_EQ(rect_ptr->bottom, 200);

  EXPECT_EQ(probe_out("gui_host_string", 0, 0).size(), 0u);
  EXPECT_EQ(probe_txt("gui_host_property", "can_resize_window"), 1);
}

TEST_F(Vst2Plugin, TheEditorOpensClosesAndRefusesWhenTheGuiThrows) {
  load();
  int parent = 0;
  EXPECT_EQ(host().dispatch(effEditOpen, 0, 0, &parent), 1);
  host().dispatch(effEditClose);
  probe("gui_throw_on_open", 1);
  EXPECT_EQ(host().dispatch(effEditOpen, 0, 0, &parent), 0);
  const std::string log = probe_out("gui_log");
  EXPECT_NE(log.find("init\n"), std::string::npos);
  EXPECT_NE(log.find("open\nclose\nopen\n"), std::string::npos);
}

TEST_F(Vst2Plugin, ThePluginFolderComesFromTheHostOrTheLibrary) {
  HostScript script;
  script.directory = _dir / "plugins/";
  load(script);
  EXPECT_EQ(probe_out("plugin_dir"), _dir / "plugins/Kiv Test FX");
  script.directory = _dir / "plugins/kiv_fx.SO";
  host().set_script(script);
  EXPECT_EQ(probe_out("plugin_dir"), _dir / "plugins/Kiv Test FX");
  script.directory.clear();
  host().set_script(script);
  std::string lib_dir = KIV_NUDD_TEST_EFFECT;
  lib_dir = lib_dir.substr(0, lib_dir.rfind('/'));
  const std::string dir = probe_out("plugin_dir");
  EXPECT_EQ(dir.rfind(lib_dir, 0), 0u) << dir;
  EXPECT_EQ(dir.substr(dir.size() - 12), "/Kiv Test FX");
}

TEST_F(Vst2Plugin, AThrowingDspGivesTheHostItsDefaults) {
  load();
  probe("dsp_throw", 1);
  std::vector<std::vector<float>> in(3, std::vector<float>(32, 1.0f));
  std::vector<std::vector<float>> out(2, std::vector<float>(32, 7.0f));
  host().process(in, out, 32);
  EXPECT_EQ(out[0][0], 7.0f); // left as the DSP left it
  EXPECT_TRUE(host().get_chunk(true).empty());
  EXPECT_TRUE(host().get_chunk(false).empty());
  probe("dsp_throw", 0);
  const std::vector<std::uint8_t> bank = host().get_chunk(false);
  probe("dsp_throw", 1);
  EXPECT_EQ(host().set_chunk(bank, false), 0);
  probe("dsp_throw", 0);
  host().process(in, out, 32);
  EXPECT_NE(out[0][0], 7.0f);
}

TEST(Vst2PluginResource, AMissingOrBrokenBankResourceIsRefused) {
  nudd::BankManager bank(3);
  EXPECT_EQ(nudd::Vst2Plugin::load_bank_from_rsc("no_such_bank", bank), -1);
  EXPECT_EQ(bank.get_nbr_prog(), 3);
  static const std::uint8_t SHORT_IMAGE[] = {'D', 'V', 'P', 'B', 0, 0, 1, 0, 0};
  static const kiv::sys::ResourceLoader::Entry ENTRY_ARR[] = {{"DVPB/short_bank", SHORT_IMAGE, sizeof(SHORT_IMAGE)}};
  static const kiv::sys::ResourceLoader::Table TABLE(ENTRY_ARR, 1);
  EXPECT_EQ(nudd::Vst2Plugin::load_bank_from_rsc("short_bank", bank), nudd::DvpbFileOp::Err_READ_BODY);
  EXPECT_EQ(bank.get_nbr_prog(), 3);
}
