#include "kiv/dsp/DelayLine.h"
#include "kiv/dsp/DelayLineReader.h"
#include "kiv/dsp/resmp/InterpolatorHermite43.h"
#include "test_support/AllocCounter.h"
#include "test_support/SignalMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using kiv::dsp::DelayLine;
using kiv::dsp::DelayLineReader;
using kiv::dsp::resmp::InterpolatorHermite43;

constexpr double FS = 44100;

struct Fixture {
  InterpolatorHermite43 interp;
  DelayLine line;
  Fixture() {
    line.set_interpolator(interp);
    line.set_sample_freq(FS, 0);
    line.set_max_delay_time(0.08);
  }
  // Reads each chunk at a constant delay of dly_spl samples, then writes it.
  std::vector<float> run(const std::vector<float> &in, double dly_spl, long chunk) {
    std::vector<float> out(in.size());
    for (std::size_t pos = 0; pos < in.size(); pos += std::size_t(chunk)) {
      const long n = std::min(chunk, long(in.size() - pos));
      line.read_line(out.data() + pos, n, dly_spl / FS, dly_spl / FS, 0);
      line.push_data(in.data() + pos, n);
    }
    return out;
  }
};

std::vector<float> ramp(std::size_t n) {
  std::vector<float> v(n);
  for (std::size_t i = 0; i < n; ++i) {
    v[i] = float(double(i) * 0.001);
  }
  return v;
}

TEST(DelayLine, SizesItselfFromTheInterpolator) {
  Fixture f;
  EXPECT_TRUE(f.line.is_ready());
  EXPECT_DOUBLE_EQ(f.line.get_min_delay_time(), 4 / FS);
  EXPECT_EQ(f.line.estimate_max_one_shot_proc_w_feedback(0.01), 441 - 4);
  DelayLine bare;
  EXPECT_FALSE(bare.is_ready());
}

TEST(DelayLine, AnIntegerDelayGivesTheInputBackExactly) {
  Fixture f;
  std::vector<float> in(5000);
  uint32_t s = 1;
  for (auto &x : in) {
    s = s * 1103515245u + 12345u;
    x = float(int32_t(s) >> 8) / float(1 << 23);
  }
  // The ring wraps several times and chunks straddle its end.
  const auto out = f.run(in, 100, 61);
  for (std::size_t i = 0; i < 100; ++i) {
    ASSERT_EQ(out[i], 0.0f) << i;
  }
  for (std::size_t i = 100; i < in.size(); ++i) {
    ASSERT_EQ(out[i], in[i - 100]) << i;
  }
  EXPECT_EQ(kiv::test::find_delay(in, out, 300), 100);
}

TEST(DelayLine, AFractionalDelayShiftsASineByThatMuch) {
  Fixture f;
  const double freq = 1000;
  const auto in = kiv::test::make_sine(freq, FS, 8000);
  const auto out = f.run(in, 250.3, 64);
  for (std::size_t i = 1000; i < in.size(); ++i) {
    const double want = std::sin(2 * std::numbers::pi * freq * (double(i) - 250.3) / FS);
    ASSERT_NEAR(out[i], want, 2e-3) << i;
  }
}

TEST(DelayLine, AGlidingReadFollowsTheDelayLinearly) {
  Fixture f;
  const auto in = ramp(4000);
  f.line.push_data(in.data(), 3000);
  // Over 500 outputs the delay goes from 1000 to 1100 samples.
  std::vector<float> out(500);
  f.line.read_line(out.data(), 500, 1000 / FS, 1100 / FS, 0);
  for (std::size_t k = 0; k < out.size(); ++k) {
    const double d = 1000 + 100 * double(k) / 500;
    ASSERT_NEAR(out[k], (3000 + double(k) - d) * 0.001, 1e-4) << k;
  }
}

TEST(DelayLine, ClearingEmptiesTheLine) {
  Fixture f;
  const std::vector<float> ones(200, 1.0f);
  f.line.push_data(ones.data(), 200);
  f.line.clear_buffers();
  std::vector<float> out(50, 9.0f);
  f.line.read_line(out.data(), 50, 100 / FS, 100 / FS, 0);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float x) { return x == 0; }));
}

struct ReaderFixture : Fixture {
  DelayLineReader reader;
  std::vector<float> tmp = std::vector<float>(64);
  std::vector<float> in = ramp(6000);
  std::size_t pos = 0;
  ReaderFixture() {
    reader.set_delay_line(line);
    reader.set_tmp_buf(tmp.data(), long(tmp.size()));
    reader.set_resampling_range(-4, 4);
    reader.set_crossfade(256, nullptr);
    reader.set_delay_time(100 / FS, 0);
    reader.clear_buffers();
  }
  std::vector<float> out = std::vector<float>(2000);
  // Reads then writes n samples (n up to 2000); the output stays in out.
  const std::vector<float> &step(long n) {
    out.resize(static_cast<std::size_t>(n));
    reader.read_data(out.data(), n, 0);
    line.push_data(in.data() + pos, n);
    pos += std::size_t(n);
    return out;
  }
  double value_at(double delay_spl, std::size_t k) const { return (double(k) - delay_spl) * 0.001; }
};

TEST(DelayLineReader, IsReadyWithALineAndScratch) {
  DelayLineReader reader;
  EXPECT_FALSE(reader.is_ready());
  ReaderFixture f;
  EXPECT_TRUE(f.reader.is_ready());
  EXPECT_FALSE(f.reader.is_time_ramping());
  EXPECT_DOUBLE_EQ(f.reader.get_delay_time(), 100 / FS);
}

TEST(DelayLineReader, ASlowChangeGlides) {
  ReaderFixture f;
  f.step(1500);
  // 100 more samples of delay over 1000 samples: read speed 0.9.
  f.reader.set_delay_time(200 / FS, 1000);
  EXPECT_TRUE(f.reader.is_time_ramping());
  for (int c = 0; c < 10; ++c) {
    const std::size_t base = f.pos;
    const auto &out = f.step(100);
    for (std::size_t k = 0; k < out.size(); ++k) {
      const double d = 100 + 100 * double(base - 1500 + k) / 1000;
      ASSERT_NEAR(out[k], f.value_at(d, base + k), 1e-4) << base + k;
    }
  }
  EXPECT_FALSE(f.reader.is_time_ramping());
  EXPECT_DOUBLE_EQ(f.reader.get_delay_time(), 200 / FS);
  const std::size_t base = f.pos;
  const auto &out = f.step(50);
  EXPECT_NEAR(out[10], f.value_at(200, base + 10), 1e-4);
}

TEST(DelayLineReader, AChangeFasterThanFourTimesCrossfadesOver256Samples) {
  ReaderFixture f;
  f.step(2000);
  // 900 samples of delay in 64 samples would read at -13 times the speed.
  f.reader.set_delay_time(1000 / FS, 64);
  // Chunks shorter than the old delay: nothing is read before it is written.
  const std::size_t base = f.pos;
  for (int c = 0; c < 6; ++c) {
    const std::size_t beg = f.pos;
    const auto &out = f.step(50);
    for (std::size_t i = 0; i < out.size(); ++i) {
      const std::size_t k = beg + i - base;
      const double g = std::min(double(k) / 256, 1.0);
      const double want = f.value_at(1000, beg + i) * g + f.value_at(100, beg + i) * (1 - g);
      ASSERT_NEAR(out[i], want, 1e-4) << k;
    }
  }
  EXPECT_FALSE(f.reader.is_time_ramping());
  EXPECT_DOUBLE_EQ(f.reader.get_delay_time(), 1000 / FS);
}

TEST(DelayLineReader, AChangeDuringACrossfadeWaitsForItsEnd) {
  ReaderFixture f;
  f.step(2000);
  f.reader.set_delay_time(1000 / FS, 0);
  f.step(100);
  f.reader.set_delay_time(1050 / FS, 400);
  EXPECT_TRUE(f.reader.is_time_change_programmed());
  f.step(156);
  // The crossfade is over; the waiting change glides over what is left of
  // its 400 samples.
  EXPECT_FALSE(f.reader.is_time_change_programmed());
  EXPECT_TRUE(f.reader.is_time_ramping());
  EXPECT_DOUBLE_EQ(f.reader.get_delay_time(), 1000 / FS);
  f.step(243);
  EXPECT_TRUE(f.reader.is_time_ramping());
  f.step(1);
  EXPECT_FALSE(f.reader.is_time_ramping());
  EXPECT_DOUBLE_EQ(f.reader.get_delay_time(), 1050 / FS);
}

TEST(DelayLineReader, ClearingJumpsToTheLastTarget) {
  ReaderFixture f;
  f.step(2000);
  f.reader.set_delay_time(1000 / FS, 0);
  f.reader.set_delay_time(500 / FS, 100);
  f.reader.clear_buffers();
  EXPECT_FALSE(f.reader.is_time_ramping());
  EXPECT_FALSE(f.reader.is_time_change_programmed());
  EXPECT_DOUBLE_EQ(f.reader.get_delay_time(), 500 / FS);
}

TEST(DelayLineReader, ReadingAllocatesNothing) {
  ReaderFixture f;
  f.step(2000);
  kiv::test::AllocCounter counter(kiv::test::AllocCounter::Scope::THREAD);
  f.reader.set_delay_time(1000 / FS, 64);
  f.step(300);
  f.reader.set_delay_time(1010 / FS, 300);
  f.step(300);
  EXPECT_EQ(counter.stop(), 0);
}

} // namespace
