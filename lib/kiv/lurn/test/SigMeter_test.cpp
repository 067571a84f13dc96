#include "kiv/lurn/CpuMeter.h"
#include "kiv/lurn/SigMeterFactoryGeneric.h"
#include "kiv/lurn/SigMeterSimple.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace kiv::lurn;

// One pin of one channel whose buffer the test fills.
class OnePin {
public:
  explicit OnePin(long nbr_spl) : _buf(size_t(nbr_spl), 0.0f), _buf_list(1) {
    _pin_list.set_nbr_pins(1);
    _pin_list.use_pin(0).set_nbr_chn(1);
    _pin_list.use_pin(0).set_buf_list_index(0);
    _buf_list[0]._buf_ptr_list.set_nbr_chn(1);
    _buf_list[0]._buf_ptr_list.set_chn(0, _buf.data());
    _buf_list[0]._buf_ptr_list.set_activity(kiv::dsp::AudioDataMultiChn::Activity_NORMAL);
  }
  void fill(float val) { std::fill(_buf.begin(), _buf.end(), val); }
  void run(SigMeterInterface &meter) { meter.process(_pin_list, _buf_list, long(_buf.size())); }

  std::vector<float> _buf;
  AudioNodePinList _pin_list;
  std::vector<AudioProcPinBufInfo> _buf_list;
};

SigMeterSimple make_meter() {
  SigMeterSimple meter;
  meter.setup_audio(PinList(), 44100);
  meter.activate(true);
  return meter;
}

TEST(SigMeter, ReleaseFallsByEEveryTenthOfASecond) {
  SigMeterSimple meter = make_meter();
  OnePin one(1);
  one.fill(-1.0f);
  one.run(meter);
  EXPECT_EQ(meter.get_level(), 1.0f);
  OnePin silent(4410);
  silent.run(meter);
  EXPECT_NEAR(meter.get_level(), std::exp(-1.0), 1e-4);
  // Attack is instant.
  OnePin loud(64);
  loud.fill(0.5f);
  loud._buf[17] = -0.75f;
  loud.run(meter);
  EXPECT_EQ(meter.get_level(), 0.75f);
}

TEST(SigMeter, APeakEqualToTheLevelDecaysIt) {
  SigMeterSimple meter = make_meter();
  OnePin blk(441);
  blk.fill(0.5f);
  blk.run(meter);
  EXPECT_EQ(meter.get_level(), 0.5f);
  blk.run(meter);
  EXPECT_LT(meter.get_level(), 0.5f);
  EXPECT_NEAR(meter.get_level(), 0.5 * std::exp(-0.1), 1e-5);
}

TEST(SigMeter, OffAndOnStartsFromZeroAndOffMeasuresNothing) {
  SigMeterSimple meter = make_meter();
  OnePin blk(32);
  blk.fill(0.25f);
  blk.run(meter);
  meter.activate(false);
  EXPECT_EQ(meter.get_level(), 0.0f);
  blk.run(meter);
  EXPECT_EQ(meter.get_level(), 0.0f);
  meter.activate(true);
  EXPECT_EQ(meter.get_level(), 0.0f);
  blk.run(meter);
  EXPECT_EQ(meter.get_level(), 0.25f);
  meter.clear_buffers();
  EXPECT_EQ(meter.get_level(), 0.0f);
}

TEST(SigMeter, SilentBuffersAndMissingBuffersAreSkipped) {
  SigMeterSimple meter = make_meter();
  OnePin blk(32);
  blk.fill(0.9f);
  blk._buf_list[0]._buf_ptr_list.set_activity(kiv::dsp::AudioDataMultiChn::Activity_SILENT);
  blk.run(meter);
  EXPECT_EQ(meter.get_level(), 0.0f);
  blk._buf_list[0]._buf_ptr_list.set_activity(kiv::dsp::AudioDataMultiChn::Activity_NORMAL);
  blk._pin_list.use_pin(0).set_buf_list_index(3); // no such buffer
  blk.run(meter);
  EXPECT_EQ(meter.get_level(), 0.0f);
  blk._pin_list.use_pin(0).set_buf_list_index(0);
  blk.run(meter);
  EXPECT_EQ(meter.get_level(), 0.9f);
}

TEST(CpuMeter, MinMaxAndAverageOfTwoStops) {
  CpuMeter meter;
  EXPECT_FALSE(meter.has_run());
  EXPECT_EQ(meter.get_avg(), -1);
  meter.start();
  meter.stop(100);
  ASSERT_TRUE(meter.has_run());
  const double first = meter.get_last();
  EXPECT_GE(first, 0);
  EXPECT_EQ(meter.get_min(), first);
  EXPECT_EQ(meter.get_max(), first);
  EXPECT_EQ(meter.get_avg(), first);
  // The second value differs from the first in a way the clock shows.
  const double t0 = kiv::sys::TimerFine::use_instance().get();
  meter.start();
  while (kiv::sys::TimerFine::use_instance().get() - t0 < 0.002) {
    std::this_thread::yield();
  }
  meter.stop(100);
  const double second = meter.get_last();
  EXPECT_NE(second, first);
  EXPECT_EQ(meter.get_min(), std::min(first, second));
  EXPECT_EQ(meter.get_max(), std::max(first, second));
  EXPECT_EQ(meter.get_avg(), first + (second - first) / 32);

  CpuMeter copy(meter);
  EXPECT_EQ(copy.get_avg(), meter.get_avg());
  meter.reset_min_max();
  EXPECT_EQ(meter.get_min(), second);
  EXPECT_EQ(meter.get_max(), second);
  meter.reset_avg();
  EXPECT_EQ(meter.get_avg(), second);
  meter.clear_buffers();
  EXPECT_FALSE(meter.has_run());
  meter.reset_avg();
  EXPECT_EQ(meter.get_avg(), -1);
  EXPECT_EQ(meter.get_min(), -1);
  EXPECT_EQ(meter.get_max(), -1);
}

class ThrowingFactory : public SigMeterFactoryInterface {
public:
  bool _std_flag = true;

protected:
  std::unique_ptr<SigMeterInterface> do_create() override {
    if (_std_flag) {
      throw std::runtime_error("x");
    }
    throw 5;
  }
};

TEST(SigMeter, AFactoryThatThrowsGivesNullAndLogs) {
  ThrowingFactory fact;
  {
    kiv::test::LogCapture cap;
    EXPECT_EQ(fact.create(), nullptr);
    EXPECT_TRUE(cap.contains("create(): exception while constructing object: x"));
  }
  fact._std_flag = false;
  kiv::test::LogCapture cap;
  EXPECT_EQ(fact.create(), nullptr);
  EXPECT_TRUE(cap.contains("create(): exception while constructing object (unknown type)."));
}

TEST(SigMeter, TheDefaultFactoryIsOneAndMakesSimpleMeters) {
  using Fact = SigMeterFactoryGeneric<SigMeterSimple>;
  std::vector<Fact *> seen(4, nullptr);
  std::vector<std::thread> thr_arr;
  for (int t = 0; t < 4; ++t) {
    thr_arr.emplace_back([&seen, t] { seen[t] = &Fact::use_instance(); });
  }
  for (auto &thr : thr_arr) {
    thr.join();
  }
  for (Fact *f : seen) {
    EXPECT_EQ(f, seen[0]);
  }
  auto a = Fact::use_instance().create();
  auto b = Fact::use_instance().create();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a.get(), b.get());
  EXPECT_NE(dynamic_cast<SigMeterSimple *>(a.get()), nullptr);
}

} // namespace
