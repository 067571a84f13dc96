#include "ForwardingPortaudio.h"
#include "kiv/fesk/PortaudioFactory.h"
#include "kiv/fesk/PortaudioWrapper.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kiv::fesk::test {
namespace {

class PortaudioAccess : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(_pa.initialize(), 0); }
  void TearDown() override { _pa.terminate(); }

  ForwardingPortaudio _pa;
};

TEST(PortaudioFactory, CreatesTheWrapperAndSaysSo) {
  kiv::test::LogCapture cap;
  std::unique_ptr<PortaudioInterface> pa(PortaudioFactory::create());
  ASSERT_NE(pa, nullptr);
  EXPECT_NE(dynamic_cast<PortaudioWrapper *>(pa.get()), nullptr);
  EXPECT_TRUE(cap.contains("Loaded Portaudio"));
}

TEST_F(PortaudioAccess, AHostApiCountIsReturnedWithoutALogLine) {
  kiv::test::LogCapture cap;
  const int nbr_api = _pa.get_host_api_count();
  EXPECT_GE(nbr_api, 1);
  EXPECT_TRUE(cap.lines().empty());
}

TEST_F(PortaudioAccess, AnInvalidSampleRateIsLoggedWithPortaudiosText) {
  _pa._format_fn = [](int) { return int(paInvalidSampleRate); };
  kiv::test::LogCapture cap;
  PaStreamParameters out_param{};
  out_param.device = 0;
  out_param.channelCount = 2;
  out_param.sampleFormat = paFloat32;
  EXPECT_EQ(_pa.is_format_supported(nullptr, &out_param, 48000.0), paInvalidSampleRate);
  const std::string expected = std::string("is_format_supported() error: -9997 - ") + Pa_GetErrorText(paInvalidSampleRate);
  EXPECT_TRUE(cap.contains(expected)) << expected;
}

TEST_F(PortaudioAccess, AMissingDeviceGivesNullAndTheArgument) {
  kiv::test::LogCapture cap;
  EXPECT_EQ(_pa.get_device_info(-1), nullptr);
  EXPECT_TRUE(cap.contains("get_device_info() error: Null pointer returned (param: #-1)."));
}

TEST_F(PortaudioAccess, AnUnanticipatedHostErrorShowsItsCodeInEightHexDigits) {
  PaHostErrorInfo host_err{};
  host_err.hostApiType = paJACK;
  host_err.errorCode = 5;
  host_err.errorText = "driver unhappy";
  _pa._host_api_count_fn = [](int) { return int(paUnanticipatedHostError); };
  _pa._host_error_fn = [&host_err](const PaHostErrorInfo *) { return &host_err; };
  kiv::test::LogCapture cap;
  EXPECT_EQ(_pa.get_host_api_count(), paUnanticipatedHostError);
  EXPECT_TRUE(cap.contains("get_host_api_count() unanticipated host error: driver unhappy (API type: 12, code: "
                           "0x00000005)"));
}

TEST_F(PortaudioAccess, TheAsioCallsAnswerHostApiNotFound) {
  long min_size = -7;
  long max_size = -7;
  long preferred_size = -7;
  long granularity = -7;
  EXPECT_EQ(_pa.get_available_buffer_sizes_asio(0, min_size, max_size, preferred_size, granularity),
            paHostApiNotFound);
  EXPECT_EQ(_pa.show_asio_control_panel(0, nullptr), paHostApiNotFound);
  std::string name = "stale";
  EXPECT_EQ(_pa.get_asio_channel_name(0, kiv::dsp::PinDir_IN, 0, name), paHostApiNotFound);
  EXPECT_TRUE(name.empty());
  name = "stale";
  EXPECT_EQ(_pa.get_asio_channel_name(0, kiv::dsp::PinDir_OUT, 1, name), paHostApiNotFound);
  EXPECT_TRUE(name.empty());
}

TEST_F(PortaudioAccess, AMissingStreamInfoLogsTheHandle) {
  kiv::test::LogCapture cap;
  EXPECT_EQ(_pa.get_stream_info(nullptr), nullptr);
  EXPECT_TRUE(cap.contains("get_stream_info() error: Null pointer returned (param: #"));
}

} // namespace
} // namespace kiv::fesk::test
