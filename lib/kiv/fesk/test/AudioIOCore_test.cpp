#include "CoreFixture.h"
#include "kiv/fesk/Err.h"
#include "test_support/LogCapture.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace kiv::fesk::test {
namespace {

using kiv::dsp::PinDir;
using kiv::dsp::PinDir_IN;
using kiv::dsp::PinDir_OUT;
constexpr int NOT_SELECTED = DeviceSideAttributes::DEVICE_NOT_SELECTED;

using AudioIOCoreControl = CoreFixture;

TEST_F(AudioIOCoreControl, ActivationNeedsACallbackThenAcceptedAttributes) {
  init_and_select();
  TestOwner owner({2}, {2});
  kiv::test::LogCapture cap;
  EXPECT_EQ(_core->activate(), Err_NO_CALLBACK_SET);
  EXPECT_TRUE(cap.contains("do_activate(): Callback object not registered yet."));
  EXPECT_EQ(_core->register_audio_callback(owner), 0);
  EXPECT_EQ(_core->activate(), Err_NO_ATTRIBUTES_SET);
  EXPECT_TRUE(cap.contains("do_activate(): Device attributes not set yet."));
  // A refused set clears the acceptance.
  ASSERT_EQ(_core->set_device_attributes(make_attrib(0, 2, 0, 2)), 0);
  EXPECT_EQ(_core->set_device_attributes(make_attrib(0, 2, 0, 2, 44100)), Err_FORMAT_NOT_SUPPORTED);
  EXPECT_EQ(_core->activate(), Err_NO_ATTRIBUTES_SET);
  EXPECT_EQ(_core->get_state(), AudioIOState_SELECTED);
}

TEST_F(AudioIOCoreControl, AFailingEngineIsStillLoggedAndLeavesTheCoreInitialised) {
  _configure_fn = [](ForwardingPortaudio &pa) {
    pa._map_fn = [](int api, int, int real) {
      return api == Pa_HostApiTypeIdToHostApiIndex(paJACK) ? int(paInvalidDevice) : real;
    };
  };
  ASSERT_EQ(_core->init(), 0);
  std::vector<EngineDesc> engine_list;
  _core->get_engine_list(engine_list);
  const int engine = find_jack_engine(engine_list);
  ASSERT_GE(engine, 0);
  kiv::test::LogCapture cap;
  EXPECT_EQ(_core->select_engine(engine), Err_CANNOT_MAP_DEVICE_INDEX);
  EXPECT_TRUE(cap.contains("do_select_engine(): Selecting engine " + std::to_string(engine)));
  EXPECT_TRUE(cap.contains("scan_dev_list(): Cannot map Portaudio device index 0."));
  EXPECT_EQ(_core->get_state(), AudioIOState_INITIALISED);
}

TEST_F(AudioIOCoreControl, AFailedActivationLeavesTheCoreSelected) {
  _configure_fn = [](ForwardingPortaudio &pa) { pa._open_refusal = paDeviceUnavailable; };
  init_and_select();
  TestOwner owner({2}, {2});
  _core->register_audio_callback(owner);
  ASSERT_EQ(_core->set_device_attributes(make_attrib(0, 2, 0, 2)), 0);
  EXPECT_EQ(_core->activate(), Err_CANNOT_OPEN_PA_STREAM);
  EXPECT_EQ(_core->get_state(), AudioIOState_SELECTED);
}

TEST_F(AudioIOCoreControl, ThreeHundredOutputChannelsAreAcceptedWithAWarning) {
  _configure_fn = [](ForwardingPortaudio &pa) { pa._format_fn = [](int) { return int(paFormatIsSupported); }; };
  init_and_select();
  kiv::test::LogCapture cap;
  EXPECT_EQ(_core->set_device_attributes(make_attrib(NOT_SELECTED, 0, 0, 300)), 0);
  EXPECT_TRUE(cap.contains(
      "do_set_device_attributes(): Warning - Too much Portaudio output channels, cannot handle them all."));
}

TEST_F(AudioIOCoreControl, TheLatencyLineRoundsToMilliseconds) {
  PaStreamInfo altered{};
  _configure_fn = [&altered](ForwardingPortaudio &pa) {
    pa._stream_info_fn = [&altered](const PaStreamInfo *real_ptr) -> const PaStreamInfo * {
      if (real_ptr == nullptr) {
        return real_ptr;
      }
      altered = *real_ptr;
      altered.inputLatency = 0.0116;
      altered.outputLatency = 0.0232;
      return &altered;
    };
  };
  init_and_select();
  TestOwner &owner = add_owner({2}, {2});
  _core->register_audio_callback(owner);
  ASSERT_EQ(_core->set_device_attributes(make_attrib(0, 2, 0, 2)), 0);
  kiv::test::LogCapture cap;
  ASSERT_EQ(_core->activate(), 0);
  EXPECT_TRUE(cap.contains("do_activate(): fs = 48000 Hz, buffer size = 256 spl"));
  EXPECT_TRUE(cap.contains("do_activate(): latency in = 12 ms, out = 23 ms"));
  double sample_freq = 0;
  double latency_in = 0;
  double latency_out = 0;
  EXPECT_EQ(_core->get_stream_info(sample_freq, latency_in, latency_out), 0);
  EXPECT_EQ(sample_freq, 48000.0);
  EXPECT_EQ(latency_in, 0.0116);
  EXPECT_EQ(latency_out, 0.0232);
}

TEST_F(AudioIOCoreControl, AnUnusedSideGetsNoActivationLine) {
  init_and_select();
  TestOwner &owner = add_owner({}, {2});
  _core->register_audio_callback(owner);
  ASSERT_EQ(_core->set_device_attributes(make_attrib(NOT_SELECTED, 0, 0, 2)), 0);
  kiv::test::LogCapture cap;
  ASSERT_EQ(_core->activate(), 0);
  int nbr_side_lines = 0;
  for (const auto &line : cap.lines()) {
    if (line.text.find(": index = ") != std::string::npos) {
      ++nbr_side_lines;
      EXPECT_NE(line.text.find("output"), std::string::npos) << line.text;
      EXPECT_NE(line.text.find("index = 0, channels = 2"), std::string::npos) << line.text;
    }
  }
  EXPECT_EQ(nbr_side_lines, 1);
}

TEST_F(AudioIOCoreControl, PinSetupFailuresFailActivation) {
  struct Case {
    const char *name_0;
    bool throw_flag;
    int setup_result;
    long max_buf_size;
    int result;
    const char *line_0;
  };
  const Case case_arr[] = {
      {"a throwing setup", true, 0, 2048, Err_EXCEPTION, "setup_pins (): Exception."},
      {"a refused setup", false, -5, 2048, -5, "do_activate(): cannot setup pin buffers."},
      {"a maximum block of 0", false, 0, 0, Err_GENERIC_FAILURE, "do_activate(): cannot setup pin buffers."},
      {"a negative maximum block", false, 0, -3, Err_GENERIC_FAILURE, "do_activate(): cannot setup pin buffers."},
  };
  init_and_select();
  ASSERT_EQ(_core->set_device_attributes(make_attrib(0, 2, 0, 2)), 0);
  for (const Case &c : case_arr) {
    SCOPED_TRACE(c.name_0);
    TestOwner owner({2}, {2}, c.max_buf_size);
    owner._throw_setup_flag = c.throw_flag;
    owner._setup_result = c.setup_result;
    _core->register_audio_callback(owner);
    kiv::test::LogCapture cap;
    EXPECT_EQ(_core->activate(), c.result);
    EXPECT_TRUE(cap.contains(c.line_0));
    EXPECT_TRUE(cap.contains("do_activate(): cannot setup pin buffers."));
    EXPECT_EQ(_core->get_state(), AudioIOState_SELECTED);
    EXPECT_FALSE(_pa_ptr->_opened_flag);
  }
}

TEST_F(AudioIOCoreControl, StaleIndicesAreRefusedWithOutputsAtTheirPresets) {
  init_and_select();
  std::vector<EngineDesc> engine_list;
  _core->get_engine_list(engine_list);
  const int nbr_engines = int(engine_list.size());
  const std::string max_txt = std::to_string(nbr_engines - 1);
  kiv::test::LogCapture cap;

  int nbr = 77;
  EXPECT_EQ(_core->get_nbr_devices(nbr_engines, PinDir_OUT, nbr), Err_INVALID_DEVICE_INDEX);
  EXPECT_EQ(nbr, 0);
  EXPECT_TRUE(cap.contains("AudioIOCore::do_get_nbr_devices(): Invalid engine index (" + std::to_string(nbr_engines) +
                           ", max : " + max_txt + ")."));
  nbr = 77;
  EXPECT_EQ(_core->get_nbr_devices(_jack_engine, PinDir(2), nbr), Err_INVALID_DEVICE_INDEX);
  EXPECT_EQ(nbr, 0);

  int index = 77;
  EXPECT_EQ(_core->get_default_device_index(-1, PinDir_IN, index), Err_INVALID_DEVICE_INDEX);
  EXPECT_EQ(index, -1);

  DeviceInfo info;
  EXPECT_EQ(_core->get_device_info(_jack_engine, PinDir_OUT, 1, info), Err_INVALID_DEVICE_INDEX);
  EXPECT_TRUE(cap.contains("AudioIOCore::do_get_device_info(): Invalid device index (1, max : 0)."));
  EXPECT_EQ(info.get_name(), "");
  EXPECT_EQ(_core->get_device_info(_jack_engine, PinDir_OUT, -1, info), Err_INVALID_DEVICE_INDEX);

  std::vector<DeviceInfo> info_list(3);
  EXPECT_EQ(_core->get_device_info_list(99, PinDir_IN, info_list), Err_INVALID_DEVICE_INDEX);
  EXPECT_EQ(info_list.size(), 3u);

  EXPECT_EQ(_core->set_pin_mapping(PinDir(5), make_mapping({{0}})), Err_INVALID_DEVICE_INDEX);
  EXPECT_EQ(_core->get_pin_mapping(PinDir(-1)).get_nbr_pins(), 0);
  EXPECT_EQ(_core->open_ctrl_panel(PinDir_OUT, 3, nullptr), Err_INVALID_DEVICE_INDEX);

  // An engine that disappeared from the list: still SELECTED on the old one.
  EXPECT_EQ(_core->select_engine(nbr_engines + 4), Err_INVALID_DEVICE_INDEX);
  EXPECT_TRUE(cap.contains("do_select_engine(): Selecting engine " + std::to_string(nbr_engines + 4)));
  EXPECT_EQ(_core->get_selected_engine(), _jack_engine);
}

TEST_F(AudioIOCoreControl, ListsDevicesPerEngineWithTheFirstAsDefault) {
  init_and_select();
  EXPECT_EQ(_core->get_selected_engine(), _jack_engine);
  std::vector<EngineDesc> engine_list;
  _core->get_engine_list(engine_list);
  for (int engine = 0; engine < int(engine_list.size()); ++engine) {
    for (const auto dir : {PinDir_IN, PinDir_OUT}) {
      int index = -7;
      EXPECT_EQ(_core->get_default_device_index(engine, dir, index), 0);
      EXPECT_EQ(index, 0);
      int nbr = -7;
      EXPECT_EQ(_core->get_nbr_devices(engine, dir, nbr), 0);
      std::vector<DeviceInfo> info_list;
      EXPECT_EQ(_core->get_device_info_list(engine, dir, info_list), 0);
      EXPECT_EQ(int(info_list.size()), nbr);
      EXPECT_EQ(nbr, engine == _jack_engine ? 1 : 0);
    }
  }
  DeviceInfo info;
  EXPECT_EQ(_core->get_device_info(_jack_engine, PinDir_IN, 0, info), 0);
  EXPECT_EQ(info.get_name(), "system");
  EXPECT_EQ(info.get_max_chn(), 2);
  EXPECT_EQ(_core->rescan_audio_io(), 0);
  EXPECT_EQ(_core->open_ctrl_panel(PinDir_OUT, 0, nullptr), Err_CANNOT_OPEN_CTRL_PANEL);
  EXPECT_EQ(_core->set_pin_mapping(PinDir_IN, make_mapping({{1, 0}, {1}})), 0);
  EXPECT_EQ(_core->get_pin_mapping(PinDir_IN).get_nbr_pins(), 2);
  EXPECT_EQ(_core->get_pin_mapping(PinDir_IN).use_pin(0).get_chn(0), 1);
}

TEST_F(AudioIOCoreControl, AMissingOrThrowingAccessObjectFailsInit) {
  struct Case {
    const char *name_0;
    bool throw_flag;
    int result;
    const char *line_0;
  };
  const Case case_arr[] = {
      {"none made", false, -1, "load_portaudio(): cannot load engine."},
      {"a throw", true, Err_EXCEPTION, "load_portaudio(): exception."},
  };
  for (const Case &c : case_arr) {
    SCOPED_TRACE(c.name_0);
    AudioIOCore core([&c]() -> PortaudioInterface * {
      if (c.throw_flag) {
        throw std::runtime_error("no PortAudio");
      }
      return nullptr;
    });
    kiv::test::LogCapture cap;
    EXPECT_EQ(core.init(), c.result);
    EXPECT_TRUE(cap.contains(c.line_0));
    EXPECT_EQ(core.get_state(), AudioIOState_CREATED);
  }
}

TEST_F(AudioIOCoreControl, DestroyingAnActivatedCoreStopsTheStream) {
  TestOwner owner({2}, {2});
  kiv::test::LogCapture cap;
  {
    AudioIOCore core;
    ASSERT_EQ(core.init(), 0);
    std::vector<EngineDesc> engine_list;
    core.get_engine_list(engine_list);
    ASSERT_EQ(core.select_engine(find_jack_engine(engine_list)), 0);
    core.register_audio_callback(owner);
    ASSERT_EQ(core.set_device_attributes(make_attrib(0, 2, 0, 2)), 0);
    ASSERT_EQ(core.activate(), 0);
    ASSERT_TRUE(kiv::test::wait_until([&owner] { return owner.get_nbr_blocks() >= 2; }));
  }
  EXPECT_TRUE(cap.contains("dtor(): Destroying audio manager (state: 3)"));
  const int nbr_blocks = owner.get_nbr_blocks();
  Pa_Sleep(30);
  EXPECT_EQ(owner.get_nbr_blocks(), nbr_blocks);
  // A selected core is not released by its destructor: PortAudio stays
  // initialised until its owner terminates it.
  EXPECT_GE(Pa_GetHostApiCount(), 1);
  Pa_Terminate();
}

TEST_F(AudioIOCoreControl, DestroyingAnInitialisedCoreTerminatesPortaudio) {
  kiv::test::LogCapture cap;
  {
    AudioIOCore core;
    ASSERT_EQ(core.init(), 0);
    EXPECT_GE(Pa_GetHostApiCount(), 1);
  }
  EXPECT_TRUE(cap.contains("dtor(): Destroying audio manager (state: 1)"));
  EXPECT_EQ(Pa_GetHostApiCount(), paNotInitialized);
}

} // namespace
} // namespace kiv::fesk::test
