#include "ForwardingPortaudio.h"
#include "JackServer.h"
#include "kiv/fesk/AudioIOInfoPortaudio.h"
#include "kiv/fesk/Err.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace kiv::fesk::test {
namespace {

using kiv::dsp::PinDir_IN;
using kiv::dsp::PinDir_OUT;

class Discovery : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(_pa.initialize(), 0);
    if (Pa_HostApiTypeIdToHostApiIndex(paJACK) < 0) {
      // A stalled server: a new one, and PortAudio started again.
      _pa.terminate();
      ASSERT_TRUE(restart_jack_server());
      ASSERT_EQ(_pa.initialize(), 0);
    }
    _nbr_api = Pa_GetHostApiCount();
    _jack_api = Pa_HostApiTypeIdToHostApiIndex(paJACK);
    ASSERT_GE(_jack_api, 0) << "PortAudio sees no JACK server";
  }
  void TearDown() override { _pa.terminate(); }

  // The JACK engine's position in the scanned list.
  int jack_engine() const { return find_jack_engine(_info.get_engine_desc_list()); }

  ForwardingPortaudio _pa;
  AudioIOInfoPortaudio _info;
  int _nbr_api = 0;
  int _jack_api = -1;
};

TEST_F(Discovery, ListsTheJackServersDeviceOnBothSides) {
  kiv::test::LogCapture cap;
  ASSERT_EQ(_info.scan_audio_io(_pa), 0);
  EXPECT_TRUE(cap.contains("scan_audio_io(): Found " + std::to_string(_nbr_api) + " engines/API."));
  EXPECT_TRUE(cap.contains("--- Device list ---"));
  for (int api = 0; api < _nbr_api; ++api) {
    const PaHostApiInfo *api_ptr = Pa_GetHostApiInfo(api);
    EXPECT_TRUE(cap.contains("API " + std::to_string(api) + ": " + std::to_string(api_ptr->deviceCount) +
                             " devices, name=\"" + api_ptr->name + "\"."));
  }
  ASSERT_EQ(int(_info.get_engine_desc_list().size()), _nbr_api);
  const int engine = jack_engine();
  ASSERT_GE(engine, 0);
  const EngineDesc &desc = _info.get_engine_desc_list()[std::size_t(engine)];
  EXPECT_EQ(desc._api_pa_index, _jack_api);
  EXPECT_TRUE(desc == ApiId_OTHER);
  EXPECT_TRUE(desc == std::string(Pa_GetHostApiInfo(_jack_api)->name));
  EXPECT_EQ(desc._default_device[PinDir_IN], 0);
  EXPECT_EQ(desc._default_device[PinDir_OUT], 0);
  for (const auto dir : {PinDir_IN, PinDir_OUT}) {
    const auto &list = _info.get_device_info_list(engine, dir);
    ASSERT_EQ(list.size(), 1u) << dir;
    const DeviceInfo &dev = list[0];
    EXPECT_EQ(dev.get_name(), "system");
    EXPECT_EQ(dev.get_api(), ApiId_OTHER);
    EXPECT_EQ(dev.get_max_chn(), 2);
    EXPECT_TRUE(dev.has_default_sample_freq());
    EXPECT_EQ(dev.get_default_sample_freq(), 48000.0);
    EXPECT_FALSE(dev.has_preferred_buf_size());
    EXPECT_GE(dev.get_suggested_latency(), 0.0);
    ASSERT_EQ(dev.use_chn_name_list().size(), 2u);
    EXPECT_TRUE(dev.use_chn_name_list()[0].empty());
  }
  EXPECT_TRUE(cap.contains("    2 channels, name=\"system\""));
  EXPECT_TRUE(cap.contains("    Default Fs: 48000 Hz"));
}

TEST_F(Discovery, ScanningTwiceGivesTheSameLists) {
  ASSERT_EQ(_info.scan_audio_io(_pa), 0);
  ASSERT_EQ(_info.scan_audio_io(_pa), 0);
  EXPECT_EQ(int(_info.get_engine_desc_list().size()), _nbr_api);
  EXPECT_EQ(_info.get_device_info_list(jack_engine(), PinDir_OUT).size(), 1u);
}

TEST_F(Discovery, ANegativeHostApiCountWalksNothing) {
  ASSERT_EQ(_info.scan_audio_io(_pa), 0);
  _pa._host_api_count_fn = [](int) { return int(paNotInitialized); };
  kiv::test::LogCapture cap;
  EXPECT_EQ(_info.scan_audio_io(_pa), Err_CANNOT_GET_HOST_API_COUNT);
  EXPECT_TRUE(cap.contains("scan_audio_io(): cannot retrieve the number of available APIs."));
  EXPECT_TRUE(_info.get_engine_desc_list().empty());
}

TEST_F(Discovery, AMissingHostApiEndsTheWalkAndKeepsTheEnginesBefore) {
  ASSERT_GE(_nbr_api, 2);
  _pa._host_api_info_fn = [](int api, const PaHostApiInfo *real_ptr) {
    return api == 1 ? nullptr : real_ptr;
  };
  kiv::test::LogCapture cap;
  EXPECT_EQ(_info.scan_audio_io(_pa), Err_CANNOT_GET_HOST_API_INFO);
  EXPECT_TRUE(cap.contains("scan_audio_io(): Cannot get host API info for engine 1."));
  ASSERT_EQ(_info.get_engine_desc_list().size(), 1u);
  EXPECT_EQ(_info.get_engine_desc_list()[0]._api_pa_index, 0);
  EXPECT_LE(_info.get_device_info_list(0, PinDir_OUT).size(), std::size_t(Pa_GetHostApiInfo(0)->deviceCount));
}

TEST_F(Discovery, AnApiInDevelopmentTakesNoEnginePosition) {
  ASSERT_EQ(_jack_api, 2) << "the JACK host API is expected third";
  PaHostApiInfo altered{};
  _pa._host_api_info_fn = [&altered](int api, const PaHostApiInfo *real_ptr) -> const PaHostApiInfo * {
    if (api != 2 || real_ptr == nullptr) {
      return real_ptr;
    }
    altered = *real_ptr;
    altered.type = paInDevelopment;
    return &altered;
  };
  kiv::test::LogCapture cap;
  EXPECT_EQ(_info.scan_audio_io(_pa), 0);
  EXPECT_TRUE(cap.contains("API 2 is not available."));
  ASSERT_EQ(int(_info.get_engine_desc_list().size()), _nbr_api - 1);
  for (const EngineDesc &desc : _info.get_engine_desc_list()) {
    EXPECT_NE(desc._api_pa_index, 2);
  }
}

TEST_F(Discovery, AnUnmappableDeviceIsSkipped) {
  _pa._map_fn = [this](int api, int, int real) { return api == _jack_api ? int(paInvalidDevice) : real; };
  kiv::test::LogCapture cap;
  EXPECT_EQ(_info.scan_audio_io(_pa), 0);
  EXPECT_TRUE(cap.contains("AudioIOInfoPortaudio::scan_devices(): Cannot map device 0 of API " +
                           std::to_string(_jack_api) + ", skipped."));
  const int engine = jack_engine();
  ASSERT_GE(engine, 0);
  EXPECT_TRUE(_info.get_device_info_list(engine, PinDir_IN).empty());
  EXPECT_TRUE(_info.get_device_info_list(engine, PinDir_OUT).empty());
}

TEST_F(Discovery, ADeviceWithoutInformationIsSkipped) {
  _pa._device_info_fn = [](int, const PaDeviceInfo *) -> const PaDeviceInfo * { return nullptr; };
  kiv::test::LogCapture cap;
  EXPECT_EQ(_info.scan_audio_io(_pa), 0);
  EXPECT_TRUE(cap.contains("AudioIOInfoPortaudio::scan_devices(): No information on device 0 of API " +
                           std::to_string(_jack_api) + ", skipped."));
  EXPECT_TRUE(_info.get_device_info_list(jack_engine(), PinDir_OUT).empty());
}

TEST_F(Discovery, NamesThatAreNotUtf8BecomeQuestionMarks) {
  PaDeviceInfo dev_altered{};
  _pa._device_info_fn = [&dev_altered](int, const PaDeviceInfo *real_ptr) -> const PaDeviceInfo * {
    if (real_ptr == nullptr) {
      return real_ptr;
    }
    dev_altered = *real_ptr;
    dev_altered.name = "sys\xff\xfe";
    return &dev_altered;
  };
  PaHostApiInfo api_altered{};
  _pa._host_api_info_fn = [this, &api_altered](int api, const PaHostApiInfo *real_ptr) -> const PaHostApiInfo * {
    if (api != _jack_api || real_ptr == nullptr) {
      return real_ptr;
    }
    api_altered = *real_ptr;
    api_altered.name = "JACK \xc3";
    return &api_altered;
  };
  kiv::test::LogCapture cap;
  EXPECT_EQ(_info.scan_audio_io(_pa), 0);
  EXPECT_TRUE(cap.contains("scan_audio_io(): Warning, engine " + std::to_string(_jack_api) + " name is illformed."));
  const int engine = jack_engine();
  ASSERT_GE(engine, 0);
  EXPECT_EQ(_info.get_engine_desc_list()[std::size_t(engine)]._name, "???");
  ASSERT_EQ(_info.get_device_info_list(engine, PinDir_IN).size(), 1u);
  EXPECT_EQ(_info.get_device_info_list(engine, PinDir_IN)[0].get_name(), "???");
}

} // namespace
} // namespace kiv::fesk::test
