#include "kiv/tessor/client/prefs/AudioConfig.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using kiv::tessor::client::prefs::AudioConfig;
using Bytes = std::vector<std::uint8_t>;

AudioConfig sample_config() {
  AudioConfig c;
  c._audio_engine = "JACK";
  c._input_device = "in";
  c._output_device = "out";
  c._sample_freq = 48000.0;
  c._latency = 256;
  c._sup_latency = -3;
  c._io_pin_conf[AudioConfig::Dir_IN] = {{0, 1}};
  c._io_pin_conf[AudioConfig::Dir_OUT] = {{2, 3}, {4}};
  return c;
}

Bytes encode(const AudioConfig &c) {
  Bytes b;
  kiv::util::BinaryStreamOutput out(b);
  c.write(out);
  return b;
}

TEST(AudioConfig, ResetGivesEmptyNamesNoRateNoLatencyAndNoPins) {
  AudioConfig c = sample_config();
  c.reset();
  EXPECT_TRUE(c._audio_engine.empty());
  EXPECT_TRUE(c._input_device.empty());
  EXPECT_TRUE(c._output_device.empty());
  EXPECT_EQ(c._sample_freq, -1.0);
  EXPECT_EQ(c._latency, -1);
  EXPECT_EQ(c._sup_latency, 0);
  EXPECT_TRUE(c._io_pin_conf[0].empty());
  EXPECT_TRUE(c._io_pin_conf[1].empty());
  EXPECT_TRUE(c.is_empty());
  EXPECT_EQ(c, AudioConfig());
}

TEST(AudioConfig, TheNoneInputDeviceMeansNoInput) {
  AudioConfig c = sample_config();
  EXPECT_FALSE(c.is_input_none());
  c.set_input_none();
  EXPECT_EQ(c._input_device, "<None>");
  EXPECT_TRUE(c.is_input_none());
  EXPECT_FALSE(sample_config().is_empty());
}

TEST(AudioConfig, ComparisonLooksAtEveryField) {
  const AudioConfig base = sample_config();
  std::vector<AudioConfig> others(7, base);
  others[0]._audio_engine = "x";
  others[1]._input_device = "x";
  others[2]._output_device = "x";
  others[3]._sample_freq = 44100.0;
  others[4]._latency = 1;
  others[5]._sup_latency = 1;
  others[6]._io_pin_conf[AudioConfig::Dir_OUT][1].push_back(5);
  for (const AudioConfig &o : others) {
    EXPECT_NE(o, base);
  }
  EXPECT_EQ(AudioConfig(base), base);
}

TEST(AudioConfig, TheBinaryFormHasTheFieldsInOrderAndOneBytePerChannel) {
  AudioConfig c;
  c._audio_engine = "A";
  c._sample_freq = 1.0;
  c._latency = -1;
  c._sup_latency = 2;
  c._io_pin_conf[AudioConfig::Dir_OUT] = {{300}};
  const Bytes expected = {0, 0, 0, 1, 'A', 0, 0, 0, 0, 0, 0, 0, 0,
                          0x3F, 0xF0, 0, 0, 0, 0, 0, 0,
                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                          0, 0, 0, 0, 0, 0, 0, 2,
                          0, 0, 0, 0,
                          0, 0, 0, 1, 0, 0, 0, 1, 44};
  EXPECT_EQ(encode(c), expected);
}

TEST(AudioConfig, AConfigReadsBackEqualWithChannelsAsTheirLowByte) {
  AudioConfig c = sample_config();
  const Bytes b = encode(c);
  AudioConfig back;
  kiv::util::BinaryStreamInput in(b);
  ASSERT_EQ(back.read(in), 0);
  EXPECT_EQ(back, c);
  EXPECT_TRUE(in.empty());

  c._io_pin_conf[AudioConfig::Dir_IN] = {{300, -1}};
  const Bytes b2 = encode(c);
  kiv::util::BinaryStreamInput in2(b2);
  ASSERT_EQ(back.read(in2), 0);
  EXPECT_EQ(back._io_pin_conf[AudioConfig::Dir_IN], (AudioConfig::PinList{{44, 255}}));
}

TEST(AudioConfig, AFormCutAtAnyByteIsAnErrorAndLeavesTheRecordAsItWas) {
  const Bytes b = encode(sample_config());
  AudioConfig before;
  before._audio_engine = "kept";
  before._io_pin_conf[AudioConfig::Dir_OUT] = {{7}};
  for (std::uint32_t len = 0; len < b.size(); ++len) {
    AudioConfig c = before;
    kiv::util::BinaryStreamInput in(b.data(), len);
    EXPECT_NE(c.read(in), 0) << len;
    EXPECT_EQ(c, before) << len;
  }
}

TEST(AudioConfig, LyingCountsAreRefusedBeforeAnythingIsAllocated) {
  AudioConfig empty;
  Bytes b = encode(empty);
  // The input pin count, then the output pin count with one pin of a lying
  // channel count.
  const std::size_t pins_at = b.size() - 8;
  for (int which = 0; which < 2; ++which) {
    Bytes lie(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(pins_at));
    if (which == 0) {
      lie.insert(lie.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
    } else {
      lie.insert(lie.end(), {0, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2});
    }
    AudioConfig c = sample_config();
    kiv::util::BinaryStreamInput in(lie);
    EXPECT_NE(c.read(in), 0);
    EXPECT_EQ(c, sample_config());
  }
}

} // namespace
