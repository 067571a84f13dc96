#include "CoreFixture.h"
#include "kiv/fesk/Err.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiv::fesk::test {
namespace {

using kiv::dsp::PinDir_IN;
using kiv::dsp::PinDir_OUT;
constexpr int NOT_SELECTED = DeviceSideAttributes::DEVICE_NOT_SELECTED;
constexpr float GARBAGE = 99.0f;

// The routing is built by activate, before the stream opens; the open is
// refused so that the tests drive process() themselves with buffers of any
// width (the devices "accept" every format).
class AudioIOCoreRouting : public CoreFixture {
protected:
  void SetUp() override {
    _configure_fn = [](ForwardingPortaudio &pa) {
      pa._format_fn = [](int) { return int(paFormatIsSupported); };
      pa._open_refusal = paDeviceUnavailable;
    };
  }

  void prepare(TestOwner &owner, int nbr_in, const PinSetMapping &map_in, int nbr_out, const PinSetMapping &map_out) {
    init_and_select();
    owner._core_ptr = _core.get();
    ASSERT_EQ(_core->register_audio_callback(owner), 0);
    ASSERT_EQ(_core->set_pin_mapping(PinDir_IN, map_in), 0);
    ASSERT_EQ(_core->set_pin_mapping(PinDir_OUT, map_out), 0);
    ASSERT_EQ(_core->set_device_attributes(make_attrib(nbr_in > 0 ? 0 : NOT_SELECTED, nbr_in,
                                                       nbr_out > 0 ? 0 : NOT_SELECTED, nbr_out)),
              0);
    ASSERT_EQ(_core->activate(), Err_CANNOT_OPEN_PA_STREAM);
  }

  // Pin p, channel c, frame k of the owner's output.
  static float out_value(int pin, int chn, long k) { return float((pin + 1) * 10 + (chn + 1)) + float(k) * 100.0f; }
  // Hardware channel h, frame k of the device input.
  static float in_value(int pa_chn, long k) { return float(pa_chn + 1) + float(k) * 1000.0f; }
};

TEST_F(AudioIOCoreRouting, OutputPinsReachTheirHardwareChannels) {
  struct Contribution {
    int pin;
    int chn;
    float gain;
  };
  struct Case {
    const char *name_0;
    std::vector<int> pin_chn_list;
    PinSetMapping mapping;
    int stride;
    std::vector<std::vector<Contribution>> expected; // per hardware channel; empty = silence
    bool dropped_line_flag;
  };
  const Case case_arr[] = {
      {"stereo pin on channels 0 and 1 of 4", {2}, make_mapping({{0, 1}}), 4,
       {{{0, 0, 1.0f}}, {{0, 1, 1.0f}}, {}, {}}, false},
      {"stereo pin on channel 0 alone", {2}, make_mapping({{0}}), 2, {{{0, 0, 0.5f}, {0, 1, 0.5f}}, {}}, false},
      {"two mono pins on channel 1", {1, 1}, make_mapping({{1}, {1}}), 2, {{}, {{0, 0, 1.0f}, {1, 0, 1.0f}}}, false},
      {"mono pin on two channels", {1}, make_mapping({{1, 0}}), 2, {{{0, 0, 1.0f}}, {{0, 0, 1.0f}}}, false},
      {"stereo pin on three channels", {2}, make_mapping({{2, 0, 1}}), 3, {{{0, 1, 1.0f}}, {}, {{0, 0, 1.0f}}},
       false},
      {"pins beyond the mapping are not routed", {2, 2}, make_mapping({{1, 0}}), 2,
       {{{0, 1, 1.0f}}, {{0, 0, 1.0f}}}, false},
      {"a channel beyond the device is dropped", {2}, make_mapping({{5, 1}}), 2,
       {{}, {{0, 0, 0.5f}, {0, 1, 0.5f}}}, true},
      {"a pin on no valid channel writes nothing", {1}, make_mapping({{7}}), 2, {{}, {}}, true},
      {"two stereo pins on the same channels", {2, 2}, make_mapping({{0, 1}, {0, 1}}), 2,
       {{{0, 0, 1.0f}, {1, 0, 1.0f}}, {{0, 1, 1.0f}, {1, 1, 1.0f}}}, false},
      {"stereo pin on channels 1 and 2 of 3", {2}, make_mapping({{1, 2}}), 3, {{}, {{0, 0, 1.0f}}, {{0, 1, 1.0f}}},
       false},
  };
  for (const Case &c : case_arr) {
    SCOPED_TRACE(c.name_0);
    renew_core();
    TestOwner owner({}, c.pin_chn_list);
    kiv::test::LogCapture cap;
    prepare(owner, 0, PinSetMapping(), c.stride, c.mapping);
    EXPECT_EQ(cap.contains("beyond the device channels"), c.dropped_line_flag);
    constexpr long NBR_SPL = 67; // not a multiple of 4: the tails of the paired kernels run too
    for (int pin = 0; pin < int(c.pin_chn_list.size()); ++pin) {
      for (int chn = 0; chn < c.pin_chn_list[std::size_t(pin)]; ++chn) {
        for (long k = 0; k < NBR_SPL; ++k) {
          owner.use_out(pin, chn)[k] = out_value(pin, chn, k);
        }
      }
    }
    std::vector<float> out(std::size_t(NBR_SPL * c.stride), GARBAGE);
    _core->process(out.data(), nullptr, NBR_SPL);
    ASSERT_EQ(owner.get_nbr_blocks(), 1);
    for (int pa_chn = 0; pa_chn < c.stride; ++pa_chn) {
      for (long k = 0; k < NBR_SPL; ++k) {
        double expected = 0;
        for (const Contribution &contrib : c.expected[std::size_t(pa_chn)]) {
          expected += double(contrib.gain) * double(out_value(contrib.pin, contrib.chn, k));
        }
        ASSERT_FLOAT_EQ(out[std::size_t(k * c.stride + pa_chn)], float(expected))
            << "channel " << pa_chn << ", frame " << k;
      }
    }
  }
}

TEST_F(AudioIOCoreRouting, InputPinsReceiveTheirHardwareChannels) {
  struct Case {
    const char *name_0;
    std::vector<int> pin_chn_list;
    PinSetMapping mapping;
    int stride;
    std::vector<std::vector<std::vector<int>>> expected; // per pin and channel: hardware channels averaged
  };
  const Case case_arr[] = {
      {"stereo pin from one channel", {2}, make_mapping({{1}}), 2, {{{1}, {1}}}},
      {"mono pin from two channels", {1}, make_mapping({{0, 1}}), 2, {{{0, 1}}}},
      {"four-channel pin from two channels", {4}, make_mapping({{0, 1}}), 2, {{{0}, {1}, {}, {}}}},
      {"crossed stereo pin", {2}, make_mapping({{1, 0}}), 3, {{{1}, {0}}}},
      {"a pin mapped to no channel is silent", {2}, make_mapping({{}}), 2, {{{}, {}}}},
      {"a channel beyond the device is dropped", {1}, make_mapping({{0, 9}}), 2, {{{0}}}},
      {"only the channels beyond the device", {1}, make_mapping({{4, 9}}), 2, {{{}}}},
      {"a negative channel is dropped", {1}, make_mapping({{-1, 1}}), 2, {{{1}}}},
      {"two pins", {1, 2}, make_mapping({{2}, {0, 1}}), 3, {{{2}}, {{0}, {1}}}},
      {"stereo pin from channels 1 and 2 of 3", {2}, make_mapping({{1, 2}}), 3, {{{1}, {2}}}},
      {"three-channel pin from neighbouring channels", {3}, make_mapping({{0, 1, 2}}), 4, {{{0}, {1}, {2}}}},
  };
  for (const Case &c : case_arr) {
    SCOPED_TRACE(c.name_0);
    renew_core();
    TestOwner owner(c.pin_chn_list, {});
    prepare(owner, c.stride, c.mapping, 0, PinSetMapping());
    constexpr long NBR_SPL = 67; // not a multiple of 4: the tails of the paired kernels run too
    for (int pin = 0; pin < int(c.pin_chn_list.size()); ++pin) {
      for (int chn = 0; chn < c.pin_chn_list[std::size_t(pin)]; ++chn) {
        for (long k = 0; k < NBR_SPL; ++k) {
          owner.use_in(pin, chn)[k] = GARBAGE;
        }
      }
    }
    std::vector<float> in(std::size_t(NBR_SPL * c.stride));
    for (long k = 0; k < NBR_SPL; ++k) {
      for (int pa_chn = 0; pa_chn < c.stride; ++pa_chn) {
        in[std::size_t(k * c.stride + pa_chn)] = in_value(pa_chn, k);
      }
    }
    _core->process(nullptr, in.data(), NBR_SPL);
    ASSERT_EQ(owner.get_nbr_blocks(), 1);
    for (int pin = 0; pin < int(c.pin_chn_list.size()); ++pin) {
      for (int chn = 0; chn < c.pin_chn_list[std::size_t(pin)]; ++chn) {
        const std::vector<int> &src_list = c.expected[std::size_t(pin)][std::size_t(chn)];
        for (long k = 0; k < NBR_SPL; ++k) {
          double expected = 0;
          for (int pa_chn : src_list) {
            expected += double(in_value(pa_chn, k));
          }
          if (!src_list.empty()) {
            expected /= double(src_list.size());
          }
          ASSERT_FLOAT_EQ(owner.use_in(pin, chn)[k], float(expected))
              << "pin " << pin << ", channel " << chn << ", frame " << k;
        }
      }
    }
  }
}

TEST_F(AudioIOCoreRouting, DeviceBuffersAreSplitIntoBlocksOfTheMaximumLength) {
  struct Case {
    long nbr_spl;
    std::vector<long> block_list;
  };
  const Case case_arr[] = {
      {512, {512}},
      {5000, {2048, 2048, 904}},
      {2048, {2048}},
      {2049, {2048, 1}},
      {1, {1}},
  };
  for (const Case &c : case_arr) {
    SCOPED_TRACE(c.nbr_spl);
    renew_core();
    TestOwner owner({2}, {2}, 2048);
    // Input straight to output: the device output must equal the device input.
    owner._process_fn = [](TestOwner &o, long nbr_spl) {
      for (int chn = 0; chn < 2; ++chn) {
        for (long k = 0; k < nbr_spl; ++k) {
          o.use_out(0, chn)[k] = o.use_in(0, chn)[k];
        }
      }
    };
    prepare(owner, 2, make_mapping({{0, 1}}), 2, make_mapping({{0, 1}}));
    std::vector<float> in(std::size_t(c.nbr_spl * 2));
    for (long k = 0; k < c.nbr_spl * 2; ++k) {
      in[std::size_t(k)] = float(k + 1);
    }
    std::vector<float> out(in.size(), GARBAGE);
    _core->process(out.data(), in.data(), c.nbr_spl);
    ASSERT_EQ(owner.get_nbr_blocks(), int(c.block_list.size()));
    for (std::size_t pos = 0; pos < c.block_list.size(); ++pos) {
      EXPECT_EQ(owner.get_block_len(int(pos)), c.block_list[pos]);
    }
    EXPECT_EQ(out, in);
  }
}

TEST_F(AudioIOCoreRouting, ThePlayedSampleIndexIsTheFirstFrameOfTheCurrentBuffer) {
  TestOwner owner({2}, {2});
  prepare(owner, 2, make_mapping({{0, 1}}), 2, make_mapping({{0, 1}}));
  std::vector<float> in(512, 0.0f);
  std::vector<float> out(512, 0.0f);
  for (int buf = 0; buf < 4; ++buf) {
    _core->process(out.data(), in.data(), 256);
  }
  ASSERT_EQ(owner.get_nbr_blocks(), 4);
  EXPECT_EQ(owner.get_played_index(0), 0.0);
  EXPECT_EQ(owner.get_played_index(1), 256.0);
  EXPECT_EQ(owner.get_played_index(2), 512.0);
  EXPECT_EQ(owner.get_played_index(3), 768.0);
  EXPECT_EQ(_core->get_currently_played_sample_index(), 768.0);
}

TEST_F(AudioIOCoreRouting, AnEmptyBufferCallsNothing) {
  TestOwner owner({2}, {2});
  prepare(owner, 2, make_mapping({{0, 1}}), 2, make_mapping({{0, 1}}));
  owner._resetup_flag = true;
  std::vector<float> in(8, 1.0f);
  std::vector<float> out(8, GARBAGE);
  _core->process(out.data(), in.data(), 0);
  _core->process(out.data(), in.data(), -5);
  EXPECT_EQ(owner.get_nbr_blocks(), 0);
  EXPECT_TRUE(owner._resetup_flag.load());
  EXPECT_EQ(out, std::vector<float>(8, GARBAGE));
  _core->process(out.data(), in.data(), 4);
  ASSERT_EQ(owner.get_nbr_blocks(), 1);
  EXPECT_EQ(owner.get_played_index(0), 0.0);
}

TEST_F(AudioIOCoreRouting, ThreeHundredOutputChannelsKeepTheFirstTwoHundredFiftySixOperations) {
  TestOwner owner({}, {2});
  kiv::test::LogCapture cap;
  prepare(owner, 0, PinSetMapping(), 300, make_mapping({{0, 1}}));
  EXPECT_TRUE(cap.contains("cook_copy_parameters_output(): Reached maximum number of copy/mix operations."));
  constexpr long NBR_SPL = 16;
  for (long k = 0; k < NBR_SPL; ++k) {
    owner.use_out(0, 0)[k] = 1.0f + float(k);
    owner.use_out(0, 1)[k] = -1.0f - float(k);
  }
  std::vector<float> out(std::size_t(NBR_SPL * 300), GARBAGE);
  _core->process(out.data(), nullptr, NBR_SPL);
  for (long k = 0; k < NBR_SPL; ++k) {
    ASSERT_EQ(out[std::size_t(k * 300)], 1.0f + float(k));
    ASSERT_EQ(out[std::size_t(k * 300 + 1)], -1.0f - float(k));
    for (int pa_chn = 2; pa_chn < 300; ++pa_chn) {
      ASSERT_EQ(out[std::size_t(k * 300 + pa_chn)], 0.0f) << "channel " << pa_chn;
    }
  }
}

TEST_F(AudioIOCoreRouting, AMappingChangeTakesEffectWhenTheOwnerAsks) {
  TestOwner owner({}, {2});
  prepare(owner, 0, PinSetMapping(), 2, make_mapping({{0, 1}}));
  owner.use_out(0, 0)[0] = 1.0f;
  owner.use_out(0, 1)[0] = 2.0f;
  std::vector<float> out(2, GARBAGE);
  ASSERT_EQ(_core->set_pin_mapping(PinDir_OUT, make_mapping({{1, 0}})), 0);
  _core->process(out.data(), nullptr, 1);
  EXPECT_EQ(out, (std::vector<float>{1.0f, 2.0f}));
  owner._resetup_flag = true;
  _core->process(out.data(), nullptr, 1);
  EXPECT_EQ(out, (std::vector<float>{2.0f, 1.0f}));
}

TEST_F(AudioIOCoreRouting, MappedInputIsReadDuringTheOwnersBlockOnly) {
  TestOwner owner({1}, {});
  std::vector<float> left(8, GARBAGE);
  std::vector<float> right(8, GARBAGE);
  std::vector<float> other(8, GARBAGE);
  owner._process_fn = [&](TestOwner &, long) {
    kiv::dsp::AudioDataMultiChn data(2);
    data.set_chn(0, left.data());
    data.set_chn(1, right.data());
    _core->get_mapped_input_data(0, data);
    kiv::dsp::AudioDataMultiChn bad(1);
    bad.set_chn(0, other.data());
    _core->get_mapped_input_data(3, bad);
  };
  kiv::test::LogCapture cap;
  prepare(owner, 2, make_mapping({{1, 0}}), 0, PinSetMapping());
  std::vector<float> in{1, 2, 3, 4, 5, 6, 7, 8};
  _core->process(nullptr, in.data(), 4);
  EXPECT_EQ(left, (std::vector<float>{2, 4, 6, 8, GARBAGE, GARBAGE, GARBAGE, GARBAGE}));
  EXPECT_EQ(right, (std::vector<float>{1, 3, 5, 7, GARBAGE, GARBAGE, GARBAGE, GARBAGE}));
  EXPECT_EQ(other, std::vector<float>(8, GARBAGE));
  EXPECT_TRUE(cap.contains("AudioIOCore::get_mapped_input_data(): Invalid pin index (3, max : 0)."));
  // Outside a block there is nothing to read.
  kiv::dsp::AudioDataMultiChn data(1);
  data.set_chn(0, other.data());
  _core->get_mapped_input_data(0, data);
  EXPECT_EQ(other, std::vector<float>(8, GARBAGE));
}

TEST_F(AudioIOCoreRouting, AThrowingOwnerStillGetsItsPinsWritten) {
  TestOwner owner({}, {1});
  owner._process_fn = [](TestOwner &, long) { throw std::runtime_error("owner failed"); };
  prepare(owner, 0, PinSetMapping(), 2, make_mapping({{0}}));
  owner.use_out(0, 0)[0] = 0.25f;
  std::vector<float> out(2, GARBAGE);
  _core->process(out.data(), nullptr, 1);
  EXPECT_EQ(out, (std::vector<float>{0.25f, 0.0f}));
}

} // namespace
} // namespace kiv::fesk::test
