#include "dsp/Oscillators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(OscNoise, EulerOscillatorComesBackAfterACycle) {
  dsp::OscSinCosEuler osc;
  osc.set_freq(441);
  for (int i = 0; i < 100; ++i) {
    osc.step();
  }
  EXPECT_NEAR(1.0f, osc.get_cos(), 1e-4f);
  EXPECT_NEAR(0.0f, osc.get_sin(), 1e-4f);
  osc.correct();
  EXPECT_NEAR(1.0, std::hypot(osc.get_cos(), osc.get_sin()), 1e-6);
  osc.clear_buffers();
  EXPECT_EQ(1.0f, osc.get_cos());
}

TEST(OscNoise, FastNoiseMagnitudes) {
  dsp::GenWhiteNoiseFast n;
  EXPECT_FLOAT_EQ(0.5f * (1 + 127.0f / 128), n.get_max_level());
  std::vector<float> buf(4096);
  n.process_block(buf.data(), 4096);
  bool neg = false;
  bool pos = false;
  for (const float v : buf) {
    ASSERT_GE(std::fabs(v), 0.5f);
    ASSERT_LE(std::fabs(v), 0.99609375f);
    neg = neg || v < 0;
    pos = pos || v > 0;
  }
  EXPECT_TRUE(neg && pos);
  n.set_rough_level(0.3f);
  n.process_block(buf.data(), 4096);
  for (const float v : buf) {
    ASSERT_GE(std::fabs(v), 0.25f);
    ASSERT_LE(std::fabs(v), 0.498046875f); // 0.25 x (1 + 127/128)
  }
  std::vector<float> mix(16, 10.0f);
  n.process_block_mix(mix.data(), 16);
  for (const float v : mix) {
    EXPECT_NEAR(10.0f, v, 0.5f);
  }
}

class HalfSquare : public dsp::WfGenInterface {
protected:
  std::int32_t do_get_nbr_discont() const override { return 1; }
  double do_get_discont_phase(std::int32_t) const override { return 0.5; }
  float do_get_val(double phase) const override { return phase < 0.5 ? 1.0f : -1.0f; }
};

class Smooth : public dsp::WfGenInterface {
protected:
  std::int32_t do_get_nbr_discont() const override { return 0; }
  double do_get_discont_phase(std::int32_t) const override { return 0; }
  float do_get_val(double phase) const override { return static_cast<float>(phase); }
};

struct Seg {
  int len;
  double beg;
  double end;
};

std::vector<Seg> cut(const dsp::WfGenInterface &wf, double phase, double step, int n) {
  dsp::OscLoFiVectorizer v;
  v.set_waveform_gen(wf);
  v.set_phase(phase);
  v.set_step(step);
  std::vector<Seg> segs;
  for (v.start(n); v.end(); v.next()) {
    segs.push_back({v.get_seg_len(), v.get_phase_beg(), v.get_phase_end()});
  }
  return segs;
}

TEST(OscNoise, VectorizerCutsAtDiscontinuitiesAndTheWrap) {
  HalfSquare sq;
  const std::vector<Seg> segs = cut(sq, 0.4, 0.01, 64);
  ASSERT_EQ(3u, segs.size());
  EXPECT_EQ(10, segs[0].len);
  EXPECT_NEAR(0.5 - 1e-6, segs[0].end, 1e-12);
  EXPECT_EQ(50, segs[1].len);
  EXPECT_NEAR(0.5 + 1e-6, segs[1].beg, 1e-12);
  EXPECT_NEAR(1 - 1e-6, segs[1].end, 1e-12);
  EXPECT_EQ(4, segs[2].len);
}

TEST(OscNoise, VectorizerWithoutDiscontinuitiesCutsOnlyAtTheWrap) {
  Smooth s;
  std::vector<Seg> segs = cut(s, 0, 0.01, 64);
  ASSERT_EQ(1u, segs.size());
  EXPECT_EQ(64, segs[0].len);
  EXPECT_NEAR(0.64, segs[0].end, 1e-12);
  segs = cut(s, 0.9, 0.01, 64);
  ASSERT_EQ(2u, segs.size());
  EXPECT_EQ(10, segs[0].len);
  EXPECT_EQ(54, segs[1].len);
}

} // namespace
