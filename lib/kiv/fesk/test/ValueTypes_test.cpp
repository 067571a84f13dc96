#include "TestOwner.h"
#include "kiv/fesk/ApiIdOp.h"
#include "kiv/fesk/DeviceAttributes.h"
#include "kiv/fesk/Err.h"
#include "kiv/fesk/PinSetData.h"
#include "kiv/fesk/PinSetMapping.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <portaudio.h>

#include <stdexcept>

namespace kiv::fesk::test {
namespace {

using kiv::dsp::PinDir_IN;
using kiv::dsp::PinDir_OUT;
constexpr int NOT_SELECTED = DeviceSideAttributes::DEVICE_NOT_SELECTED;

TEST(DeviceAttributes, IsValidWithOneSideInUseAPositiveRateAndLength) {
  struct Case {
    int in_dev;
    int out_dev;
    double sample_freq;
    long latency;
    bool valid_flag;
  };
  const Case case_arr[] = {
      {NOT_SELECTED, 0, 44100, 512, true},
      {0, NOT_SELECTED, 48000, 64, true},
      {NOT_SELECTED, NOT_SELECTED, 44100, 512, false},
      {0, 0, 0, 512, false},
      {0, 0, 44100, 0, false},
  };
  for (const Case &c : case_arr) {
    DeviceAttributes attrib;
    attrib.use_side_attrib(PinDir_IN).set_data(c.in_dev, 2);
    attrib.use_side_attrib(PinDir_OUT).set_data(c.out_dev, 2);
    attrib.set_sample_freq(c.sample_freq);
    attrib.set_latency(c.latency);
    EXPECT_EQ(attrib.is_valid(), c.valid_flag) << c.in_dev << " " << c.out_dev << " " << c.sample_freq;
  }
  const DeviceAttributes default_attrib;
  EXPECT_FALSE(default_attrib.is_valid());
  EXPECT_EQ(default_attrib.use_side_attrib(PinDir_OUT).get_dev_index(), DeviceSideAttributes::DEVICE_INVALID);
  EXPECT_EQ(default_attrib.use_side_attrib(PinDir_OUT).get_nbr_chn(), 0);
}

TEST(PinSetMapping, IsValidWhenEveryPinMapsAChannel) {
  PinSetMapping set;
  EXPECT_TRUE(set.is_valid());
  PinMapping pin;
  pin.add_chn(3);
  pin.add_chn(1);
  set.add_pin(pin);
  EXPECT_TRUE(set.is_valid());
  EXPECT_EQ(set.use_pin(0).get_chn(1), 1);
  set.add_pin(PinMapping());
  EXPECT_FALSE(set.is_valid());
  EXPECT_EQ(set.get_nbr_pins(), 2);
  pin.set_chn(0, 7);
  EXPECT_EQ(pin.get_chn(0), 7);
  EXPECT_EQ(set.use_pin(0).get_chn(0), 3); // the set holds a copy
}

TEST(PinSetData, ReservedRoomTakesSixteenPinsWithoutGrowing) {
  PinSetData set;
  set.reserve(16);
  EXPECT_GE(set.get_capacity(), 16);
  const int capacity = set.get_capacity();
  float buf[4] = {};
  kiv::dsp::AudioDataMultiChn data(1);
  data.set_chn(0, buf);
  const kiv::dsp::AudioDataMultiChn *first_ptr = nullptr;
  for (int pos = 0; pos < 16; ++pos) {
    set.add_pin(data);
    if (pos == 0) {
      first_ptr = &set.use_pin(0);
    }
  }
  EXPECT_EQ(set.get_capacity(), capacity);
  EXPECT_EQ(&set.use_pin(0), first_ptr);
  EXPECT_EQ(set.use_pin(15).use_chn(0), buf);
  EXPECT_TRUE(set.is_valid());
  set.add_pin(kiv::dsp::AudioDataMultiChn(1)); // a channel without a buffer
  EXPECT_FALSE(set.is_valid());
}

TEST(CallbackInterface, AThrowingSetupFailsWithTheExceptionCode) {
  TestOwner owner({2}, {2});
  owner._throw_setup_flag = true;
  PinSetData in;
  PinSetData out;
  long max_buf_size = 99;
  kiv::test::LogCapture cap;
  EXPECT_EQ(owner.setup_pins(in, out, max_buf_size, 48000.0f), Err_EXCEPTION);
  EXPECT_EQ(max_buf_size, 0);
  EXPECT_TRUE(cap.contains("setup_pins (): Exception."));
}

TEST(CallbackInterface, AThrowingRealTimeSetupAnswersFalse) {
  TestOwner owner({2}, {2});
  owner._resetup_flag = true;
  owner._throw_setup_rt_flag = true;
  kiv::test::LogCapture cap;
  EXPECT_FALSE(owner.setup_pins_rt());
  EXPECT_TRUE(cap.contains("setup_pins_rt (): Exception."));
}

TEST(CallbackInterface, AThrowingProcessIsSwallowedSilently) {
  TestOwner owner({}, {});
  owner._process_fn = [](TestOwner &, long) { throw std::runtime_error("boom"); };
  kiv::test::LogCapture cap;
  EXPECT_NO_THROW(owner.process(64));
  EXPECT_TRUE(cap.lines().empty());
}

TEST(ApiIdOp, MapsPortaudioHostApiTypes) {
  struct Case {
    int pa_type;
    ApiId api_id;
  };
  const Case case_arr[] = {
      {paInDevelopment, ApiId_OTHER}, {paDirectSound, ApiId_DIRECTSOUND}, {paMME, ApiId_MME},
      {paASIO, ApiId_ASIO},           {paSoundManager, ApiId_OTHER},      {paCoreAudio, ApiId_CORE_AUDIO},
      {6, ApiId_INVALID},             {paOSS, ApiId_OTHER},               {paALSA, ApiId_OTHER},
      {paAL, ApiId_OTHER},            {paBeOS, ApiId_OTHER},              {paWDMKS, ApiId_WDMKS},
      {paJACK, ApiId_OTHER},          {paWASAPI, ApiId_WASAPI},           {paAudioScienceHPI, ApiId_OTHER},
      {15, ApiId_INVALID},            {1000, ApiId_INVALID},              {-1, ApiId_INVALID},
  };
  for (const Case &c : case_arr) {
    EXPECT_EQ(ApiIdOp::conv_api(c.pa_type), c.api_id) << c.pa_type;
  }
}

} // namespace
} // namespace kiv::fesk::test
