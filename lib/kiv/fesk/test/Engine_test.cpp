#include "ForwardingPortaudio.h"
#include "JackServer.h"
#include "kiv/fesk/AudioIOInfoPortaudio.h"
#include "kiv/fesk/Engine.h"
#include "kiv/fesk/EngineCallbackInterface.h"
#include "kiv/fesk/Err.h"
#include "test_support/LogCapture.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <stdexcept>
#include <string>

namespace kiv::fesk::test {
namespace {

using kiv::dsp::PinDir_IN;
using kiv::dsp::PinDir_OUT;
constexpr int NOT_SELECTED = DeviceSideAttributes::DEVICE_NOT_SELECTED;

// Counts device buffers; throws what it is told to.
class CountingReceiver : public EngineCallbackInterface {
public:
  enum class Throw { NONE, STD, TEXT, OTHER };

  void process(float *out_ptr, const float *, long nbr_spl) override {
    _nbr_calls.fetch_add(1);
    _nbr_spl.store(nbr_spl);
    if (out_ptr != nullptr) {
      for (long pos = 0; pos < nbr_spl * 2; ++pos) {
        out_ptr[pos] = 0;
      }
    }
    switch (_throw) {
    case Throw::STD:
      throw std::runtime_error("bad block");
    case Throw::TEXT:
      throw "text block";
    case Throw::OTHER:
      throw 42;
    case Throw::NONE:
      break;
    }
  }

  Throw _throw = Throw::NONE;
  std::atomic<int> _nbr_calls{0};
  std::atomic<long> _nbr_spl{0};
};

DeviceAttributes make_attrib(int in_dev, int out_dev, double sample_freq = 48000, long latency = 256) {
  DeviceAttributes attrib;
  attrib.use_side_attrib(PinDir_IN).set_data(in_dev, 2);
  attrib.use_side_attrib(PinDir_OUT).set_data(out_dev, 2);
  attrib.set_sample_freq(sample_freq);
  attrib.set_latency(latency);
  return attrib;
}

class EngineOnJack : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(_pa.initialize(), 0);
    ASSERT_EQ(_info.scan_audio_io(_pa), 0);
    _jack_engine = find_jack_engine(_info.get_engine_desc_list());
    if (_jack_engine < 0) {
      // A stalled server: a new one, and PortAudio started again.
      _pa.terminate();
      ASSERT_TRUE(restart_jack_server());
      ASSERT_EQ(_pa.initialize(), 0);
      ASSERT_EQ(_info.scan_audio_io(_pa), 0);
      _jack_engine = find_jack_engine(_info.get_engine_desc_list());
    }
    ASSERT_GE(_jack_engine, 0);
    _engine.register_audio_callback(_receiver);
  }
  void TearDown() override {
    _engine.deactivate();
    _engine.restore();
    _pa.terminate();
  }

  void select(int engine) {
    _engine.set_engine(_info.get_engine_desc_list()[std::size_t(engine)], _pa);
    ASSERT_EQ(_engine.init(), 0);
  }

  // An engine whose host API lists no device.
  int find_empty_engine() const {
    const auto &list = _info.get_engine_desc_list();
    for (int pos = 0; pos < int(list.size()); ++pos) {
      if (_info.get_device_info_list(pos, PinDir_IN).empty() && _info.get_device_info_list(pos, PinDir_OUT).empty()) {
        return pos;
      }
    }
    return -1;
  }

  ForwardingPortaudio _pa;
  AudioIOInfoPortaudio _info;
  Engine _engine;
  CountingReceiver _receiver;
  int _jack_engine = -1;
};

TEST_F(EngineOnJack, WithoutAnEngineSetInitFails) {
  Engine engine;
  kiv::test::LogCapture cap;
  EXPECT_EQ(engine.init(), Err_NO_SPECIFIED_ENGINE);
  EXPECT_TRUE(cap.contains("do_init(): No Portaudio engine specified yet."));
  EXPECT_EQ(engine.get_state(), EngineState_CREATED);
  EXPECT_FALSE(engine.is_engine_set());
  EXPECT_EQ(engine.get_desc()._name, "invalid");
}

TEST_F(EngineOnJack, DeviceAttributesAreCheckedInOrder) {
  const int pa_dev = Pa_HostApiDeviceIndexToDeviceIndex(Pa_HostApiTypeIdToHostApiIndex(paJACK), 0);
  const std::string pa_dev_txt = std::to_string(pa_dev);
  struct Case {
    const char *name_0;
    bool empty_engine_flag;
    DeviceAttributes attrib;
    int result;
    std::string line;
    std::string second_line;
  };
  const Case case_arr[] = {
      {"no device at all", true, make_attrib(NOT_SELECTED, NOT_SELECTED), Err_NO_AVAILABLE_DEVICE,
       "do_set_device_attributes(): no device available for this engine.", ""},
      {"no side in use", false, make_attrib(NOT_SELECTED, NOT_SELECTED), Err_NO_SELECTED_DEVICE,
       "do_set_device_attributes(): no selected device.", ""},
      {"output index equal to the list size", false, make_attrib(NOT_SELECTED, 1), Err_INVALID_DEVICE_INDEX,
       "do_set_device_attributes(): Invalid input device index (1, max : 0).", ""},
      {"input index beyond the list", false, make_attrib(5, 0), Err_INVALID_DEVICE_INDEX,
       "do_set_device_attributes(): Invalid input device index (5, max : 0).", ""},
      {"a rate the server does not run at", false, make_attrib(0, 0, 44100), Err_FORMAT_NOT_SUPPORTED,
       "do_set_device_attributes(): format nbr_in=2 nbr_out=2 sample_freq=44100 not supported.",
       "do_set_device_attributes(): selected devices: input=" + pa_dev_txt + ", output=" + pa_dev_txt + "."},
      {"output only, the input side unused", false, make_attrib(NOT_SELECTED, 0, 44100), Err_FORMAT_NOT_SUPPORTED,
       "do_set_device_attributes(): format nbr_in=0 nbr_out=2 sample_freq=44100 not supported.",
       "do_set_device_attributes(): selected devices: input=-1, output=" + pa_dev_txt + "."},
      {"the server's own format", false, make_attrib(0, 0), 0, "", ""},
      {"output only at the server's rate", false, make_attrib(NOT_SELECTED, 0), 0, "", ""},
  };
  for (const Case &c : case_arr) {
    SCOPED_TRACE(c.name_0);
    const int engine = c.empty_engine_flag ? find_empty_engine() : _jack_engine;
    ASSERT_GE(engine, 0);
    _engine.restore();
    select(engine);
    kiv::test::LogCapture cap;
    EXPECT_EQ(_engine.set_device_attributes(c.attrib), c.result);
    if (!c.line.empty()) {
      EXPECT_TRUE(cap.contains(c.line)) << c.line;
    }
    if (!c.second_line.empty()) {
      // The format first, then the devices.
      const auto lines = cap.lines();
      ASSERT_GE(lines.size(), 2u);
      EXPECT_NE(lines[lines.size() - 2].text.find(c.line), std::string::npos) << c.line;
      EXPECT_NE(lines.back().text.find(c.second_line), std::string::npos) << c.second_line;
    }
    if (c.result == Err_NO_AVAILABLE_DEVICE) {
      // The later checks are skipped.
      EXPECT_EQ(cap.lines().size(), 1u);
    }
    if (c.result == 0) {
      EXPECT_TRUE(cap.lines().empty());
    }
  }
}

TEST_F(EngineOnJack, OpensWithTheBufferLengthAsLatencyAndNoDither) {
  select(_jack_engine);
  ASSERT_EQ(_engine.set_device_attributes(make_attrib(0, 0, 48000, 256)), 0);
  double sample_freq = 0;
  double latency_in = -1;
  double latency_out = -1;
  ASSERT_EQ(_engine.activate(sample_freq, latency_in, latency_out), 0);
  EXPECT_EQ(_engine.get_state(), EngineState_ACTIVATED);
  EXPECT_NEAR(_pa._open_latency_in, 0.005333, 1e-6);
  EXPECT_NEAR(_pa._open_latency_out, 0.005333, 1e-6);
  EXPECT_EQ(_pa._open_frames_per_buffer, 256u);
  EXPECT_EQ(_pa._open_flags, paDitherOff);
  EXPECT_EQ(_pa._open_sample_freq, 48000.0);
  EXPECT_EQ(sample_freq, 48000.0);
  // PortAudio reports the dummy back end's capture latency as 0.
  EXPECT_GE(latency_in, 0.0);
  EXPECT_GT(latency_out, 0.0);
  ASSERT_TRUE(kiv::test::wait_until([this] { return _receiver._nbr_calls.load() >= 3; }));
  EXPECT_EQ(_receiver._nbr_spl.load(), 256);
  EXPECT_EQ(_engine.deactivate(), 0);
  EXPECT_EQ(_engine.get_state(), EngineState_INITIALISED);
  const int nbr_calls = _receiver._nbr_calls.load();
  Pa_Sleep(50);
  EXPECT_EQ(_receiver._nbr_calls.load(), nbr_calls);
}

TEST_F(EngineOnJack, AttributesMustBeSetAgainAfterEachInit) {
  select(_jack_engine);
  double sample_freq = 0;
  double latency_in = 0;
  double latency_out = 0;
  {
    kiv::test::LogCapture cap;
    EXPECT_EQ(_engine.activate(sample_freq, latency_in, latency_out), Err_NO_CALLBACK_OR_ATTRIB);
    EXPECT_TRUE(cap.contains("do_activate(): No callback registered or attribute set."));
  }
  ASSERT_EQ(_engine.set_device_attributes(make_attrib(0, 0)), 0);
  _engine.restore();
  select(_jack_engine);
  EXPECT_EQ(_engine.activate(sample_freq, latency_in, latency_out), Err_NO_CALLBACK_OR_ATTRIB);
  EXPECT_FALSE(_pa._opened_flag);
}

TEST_F(EngineOnJack, ARefusedStartClosesTheStream) {
  select(_jack_engine);
  ASSERT_EQ(_engine.set_device_attributes(make_attrib(0, 0)), 0);
  _pa._start_refusal = paDeviceUnavailable;
  double sample_freq = 0;
  double latency_in = 0;
  double latency_out = 0;
  kiv::test::LogCapture cap;
  EXPECT_EQ(_engine.activate(sample_freq, latency_in, latency_out), Err_CANNOT_START_PA_STREAM);
  EXPECT_TRUE(cap.contains("do_activate(): failed to start Portaudio stream."));
  EXPECT_EQ(_pa._nbr_close, 1);
  EXPECT_EQ(_engine.get_state(), EngineState_INITIALISED);
  EXPECT_EQ(_receiver._nbr_calls.load(), 0);
}

TEST_F(EngineOnJack, ARefusedOpenLeavesNoStream) {
  select(_jack_engine);
  ASSERT_EQ(_engine.set_device_attributes(make_attrib(0, 0)), 0);
  _pa._open_refusal = paDeviceUnavailable;
  double sample_freq = 0;
  double latency_in = 0;
  double latency_out = 0;
  kiv::test::LogCapture cap;
  EXPECT_EQ(_engine.activate(sample_freq, latency_in, latency_out), Err_CANNOT_OPEN_PA_STREAM);
  EXPECT_TRUE(cap.contains("do_activate(): failed to open Portaudio stream."));
  EXPECT_EQ(_pa._nbr_close, 0);
  EXPECT_EQ(_engine.get_state(), EngineState_INITIALISED);
}

TEST_F(EngineOnJack, AThrowingReceiverIsLoggedOncePerBufferAndTheStreamRunsOn) {
  struct Case {
    CountingReceiver::Throw what;
    const char *line_0;
  };
  const Case case_arr[] = {
      {CountingReceiver::Throw::STD, "portaudio_callback(): standard exception (bad block)."},
      {CountingReceiver::Throw::TEXT, "portaudio_callback (): string exception (text block)."},
      {CountingReceiver::Throw::OTHER, "portaudio_callback (): unknown exception."},
  };
  select(_jack_engine);
  ASSERT_EQ(_engine.set_device_attributes(make_attrib(0, 0)), 0);
  for (const Case &c : case_arr) {
    SCOPED_TRACE(c.line_0);
    _receiver._throw = c.what;
    _receiver._nbr_calls = 0;
    kiv::test::LogCapture cap;
    double sample_freq = 0;
    double latency_in = 0;
    double latency_out = 0;
    ASSERT_EQ(_engine.activate(sample_freq, latency_in, latency_out), 0);
    EXPECT_TRUE(kiv::test::wait_until([this] { return _receiver._nbr_calls.load() >= 10; }));
    _engine.deactivate();
    int nbr_lines = 0;
    for (const auto &line : cap.lines()) {
      nbr_lines += (line.text.find(c.line_0) != std::string::npos) ? 1 : 0;
    }
    EXPECT_EQ(nbr_lines, _receiver._nbr_calls.load());
  }
}

TEST_F(EngineOnJack, TheControlPanelIsAnAsioFacility) {
  select(_jack_engine);
  kiv::test::LogCapture cap;
  EXPECT_EQ(_engine.open_ctrl_panel(PinDir_OUT, 0, nullptr), Err_CANNOT_OPEN_CTRL_PANEL);
  EXPECT_TRUE(cap.contains("show_asio_control_panel() error: -9979"));
  EXPECT_EQ(_engine.open_ctrl_panel(PinDir_OUT, 1, nullptr), Err_INVALID_DEVICE_INDEX);
  EXPECT_TRUE(cap.contains("Engine::open_ctrl_panel(): Invalid device index (1, max : 0)."));
}

TEST_F(EngineOnJack, DestroyingARunningEngineStopsAndForgetsIt) {
  kiv::test::LogCapture cap;
  {
    Engine engine;
    engine.register_audio_callback(_receiver);
    engine.set_engine(_info.get_engine_desc_list()[std::size_t(_jack_engine)], _pa);
    ASSERT_EQ(engine.init(), 0);
    ASSERT_EQ(engine.set_device_attributes(make_attrib(0, 0)), 0);
    double sample_freq = 0;
    double latency_in = 0;
    double latency_out = 0;
    ASSERT_EQ(engine.activate(sample_freq, latency_in, latency_out), 0);
    // A copy starts CREATED and is not run.
    Engine copy(engine);
    EXPECT_EQ(copy.get_state(), EngineState_CREATED);
    EXPECT_TRUE(copy.is_engine_set());
  }
  EXPECT_TRUE(cap.contains("dtor(): Transition from Activated state."));
  EXPECT_TRUE(cap.contains("dtor(): Transition from Initialized state."));
  const int nbr_calls = _receiver._nbr_calls.load();
  Pa_Sleep(30);
  EXPECT_EQ(_receiver._nbr_calls.load(), nbr_calls);
}

} // namespace
} // namespace kiv::fesk::test
