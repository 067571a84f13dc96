#include "kiv/tessor/genlib/mixst/MixstDsp.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using kiv::tessor::genlib::mixst::MixstDsp;
using Matrix = MixstDsp::Matrix;

// The one-frame formula, frame by frame in float: the gains as they are
// when constant, c + step·i in a ramp.
void reference(std::vector<float> &out_l, std::vector<float> &out_r, const std::vector<float> &in_l,
               const std::vector<float> &in_r, std::size_t off, long len, const Matrix &c, const Matrix &step) {
  const bool cst_flag = (step == Matrix{0, 0, 0, 0});
  for (long i = 0; i < len; ++i) {
    const auto t = float(i);
    const float l = in_l[off + std::size_t(i)];
    const float r = in_r[off + std::size_t(i)];
    Matrix g = c;
    if (!cst_flag) {
      for (std::size_t k = 0; k < g.size(); ++k) {
        g[k] = c[k] + step[k] * t;
      }
    }
    out_l[off + std::size_t(i)] = g[MixstDsp::Coef_L2L] * l + g[MixstDsp::Coef_R2L] * r;
    out_r[off + std::size_t(i)] = g[MixstDsp::Coef_L2R] * l + g[MixstDsp::Coef_R2R] * r;
  }
}

// Equal bits, or NaN on both sides (which NaN comes out is not part of the
// result).
bool same(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) {
    return std::isnan(a) && std::isnan(b);
  }
  std::uint32_t ua = 0;
  std::uint32_t ub = 0;
  std::memcpy(&ua, &a, 4);
  std::memcpy(&ub, &b, 4);
  return ua == ub;
}

// Ordinary values with the awkward ones spread among them: signed zeros
// (the sum of 1·(-0) and 0·(+0) is +0), infinities (0·inf is NaN), NaN,
// denormals, the smallest normal and large values.
std::vector<float> make_input(int seed, std::size_t len) {
  // The right input is three places further on (seeds one apart): a left
  // denormal meets the smallest normal, where flushing one product to zero
  // shows in the sum.
  const float special[] = {-0.0f,
                           0.0f,
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::denorm_min() * 3,
                           -1e-40f,
                           3e38f,
                           std::numeric_limits<float>::min(),
                           1.0f,
                           -0.0f};
  std::vector<float> buf(len);
  for (std::size_t i = 0; i < len; ++i) {
    const std::size_t k = (i * 7 + std::size_t(seed) * 3) % 23;
    buf[i] = (k < std::size(special)) ? special[k] : float(std::sin(double(i) * 0.37 + seed)) * 0.8f;
  }
  return buf;
}

// Sets the flush-to-zero and denormals-are-zero bits for its life.
class CsrMode {
public:
  CsrMode(bool ftz, bool daz) : _saved(_mm_getcsr()) {
    unsigned csr = _saved & ~(_MM_FLUSH_ZERO_MASK | DAZ);
    csr |= (ftz ? _MM_FLUSH_ZERO_MASK : 0u) | (daz ? DAZ : 0u);
    _mm_setcsr(csr);
  }
  ~CsrMode() { _mm_setcsr(_saved); }
  CsrMode(const CsrMode &) = delete;
  CsrMode &operator=(const CsrMode &) = delete;

private:
  static constexpr unsigned DAZ = 0x0040;
  unsigned _saved;
};

struct KernelCase {
  const char *name;
  Matrix c;
  Matrix step;
};

const KernelCase g_cases[] = {
    {"unity", {1, 0, 0, 1}, {0, 0, 0, 0}},
    {"unit diagonal, crossed", {1, 0.25f, -0.5f, 1}, {0, 0, 0, 0}},
    {"unit diagonal, denormal cross", {1, 1e-39f, -1e-39f, 1}, {0, 0, 0, 0}},
    {"all ones", {1, 1, 1, 1}, {0, 0, 0, 0}},
    {"balance left at -6 dB", {2, 0, 0, 0}, {0, 0, 0, 0}},
    {"mid/side", {0.5f, 0.5f, 0.5f, -0.5f}, {0, 0, 0, 0}},
    {"dual pan", {0.7f, 0.3f, 0.25f, 0.75f}, {0, 0, 0, 0}},
    {"silent", {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"volume glide", {1, 0, 0, 1}, {0.003f, 0, 0, 0.003f}},
    {"pan glide", {0.9f, -0.1f, 0.2f, 1.1f}, {-0.001f, 0.002f, 1e-5f, -3e-4f}},
};

TEST(MixstDsp, MatrixKernelsGiveTheOneFrameFormulaBitForBit) {
  constexpr std::size_t ROOM = 600;
  const long lengths[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 63, 64, 65, 220, 511, 512};
  const std::vector<float> in_l = make_input(1, ROOM);
  const std::vector<float> in_r = make_input(2, ROOM);
  // Every mode of denormal handling: the kernels and the formula run in
  // the same one.
  for (int mode = 0; mode < 4; ++mode) {
    const CsrMode csr_mode((mode & 1) != 0, (mode & 2) != 0);
    for (const KernelCase &kc : g_cases) {
      const bool cst_flag = (kc.step == Matrix{0, 0, 0, 0});
      for (const long len : lengths) {
        // Every misalignment of the buffers against 16-byte boundaries.
        for (std::size_t off = 0; off < 4; ++off) {
          SCOPED_TRACE(std::string(kc.name) + ", " + std::to_string(len) + " frames at offset " + std::to_string(off) +
                       ", flush to zero " + std::to_string(mode & 1) + ", denormals are zero " +
                       std::to_string(mode >> 1));
          std::vector<float> exp_l(ROOM, 5.0f);
          std::vector<float> exp_r(ROOM, 5.0f);
          std::vector<float> out_l(ROOM, 5.0f);
          std::vector<float> out_r(ROOM, 5.0f);
          reference(exp_l, exp_r, in_l, in_r, off, len, kc.c, kc.step);
          if (cst_flag) {
            MixstDsp::mix_cst(out_l.data() + off, out_r.data() + off, in_l.data() + off, in_r.data() + off, len, kc.c);
          } else {
            MixstDsp::mix_ramp(out_l.data() + off, out_r.data() + off, in_l.data() + off, in_r.data() + off, len, kc.c,
                               kc.step);
          }
          for (std::size_t i = 0; i < ROOM; ++i) {
            ASSERT_TRUE(same(exp_l[i], out_l[i])) << "left frame " << i << ": " << exp_l[i] << " against " << out_l[i];
            ASSERT_TRUE(same(exp_r[i], out_r[i])) << "right frame " << i << ": " << exp_r[i] << " against " << out_r[i];
          }
        }
      }
    }
  }
}

TEST(MixstDsp, MatrixKernelsMayWriteOverTheirInputs) {
  constexpr long LEN = 131;
  for (const KernelCase &kc : g_cases) {
    SCOPED_TRACE(kc.name);
    const bool cst_flag = (kc.step == Matrix{0, 0, 0, 0});
    const std::vector<float> in_l = make_input(3, LEN);
    const std::vector<float> in_r = make_input(4, LEN);
    std::vector<float> exp_l(LEN);
    std::vector<float> exp_r(LEN);
    reference(exp_l, exp_r, in_l, in_r, 0, LEN, kc.c, kc.step);
    // Straight and crossed: left into left, and left into right.
    for (const bool crossed : {false, true}) {
      std::vector<float> buf_l = in_l;
      std::vector<float> buf_r = in_r;
      float *const out_l = crossed ? buf_r.data() : buf_l.data();
      float *const out_r = crossed ? buf_l.data() : buf_r.data();
      if (cst_flag) {
        MixstDsp::mix_cst(out_l, out_r, buf_l.data(), buf_r.data(), LEN, kc.c);
      } else {
        MixstDsp::mix_ramp(out_l, out_r, buf_l.data(), buf_r.data(), LEN, kc.c, kc.step);
      }
      for (long i = 0; i < LEN; ++i) {
        ASSERT_TRUE(same(exp_l[std::size_t(i)], out_l[i])) << "crossed " << crossed << ", left frame " << i;
        ASSERT_TRUE(same(exp_r[std::size_t(i)], out_r[i])) << "crossed " << crossed << ", right frame " << i;
      }
    }
  }
}

// At its defaults the strip runs the unity matrix: every frame is
// 1·l + 0·r, which is the input except for a left -0 beside a right +0
// (+0 out) and a non-finite right input (NaN out).
TEST(MixstDsp, AtItsDefaultsTheStripGivesTheUnityMatrixFrameByFrame) {
  MixstDsp dsp;
  dsp.set_sample_freq(48000);
  dsp.set_nbr_pin(1);
  dsp.clear_buffers();
  constexpr long LEN = 517;
  const std::vector<float> in_l = make_input(5, LEN);
  const std::vector<float> in_r = make_input(6, LEN);
  std::vector<float> exp_l(LEN);
  std::vector<float> exp_r(LEN);
  reference(exp_l, exp_r, in_l, in_r, 0, LEN, {1, 0, 0, 1}, {0, 0, 0, 0});
  std::vector<float> out_l(LEN, 5.0f);
  std::vector<float> out_r(LEN, 5.0f);
  float *in_ptr[2] = {const_cast<float *>(in_l.data()), const_cast<float *>(in_r.data())};
  float *out_ptr[2] = {out_l.data(), out_r.data()};
  const kiv::smev::PluginDsp::PinData pin_in{in_ptr, 0};
  const kiv::smev::PluginDsp::PinData pin_out{out_ptr, 0};
  // Stretches of every length modulo 4, at every alignment.
  const long cuts[] = {0, 1, 3, 6, 10, 75, 300, LEN};
  for (std::size_t k = 0; k + 1 < std::size(cuts); ++k) {
    dsp.process_block(true, &pin_out, &pin_in, cuts[k], cuts[k + 1]);
  }
  int nbr_differing = 0;
  for (long i = 0; i < LEN; ++i) {
    ASSERT_TRUE(same(exp_l[std::size_t(i)], out_l[std::size_t(i)])) << "left frame " << i;
    ASSERT_TRUE(same(exp_r[std::size_t(i)], out_r[std::size_t(i)])) << "right frame " << i;
    nbr_differing += same(in_l[std::size_t(i)], out_l[std::size_t(i)]) ? 0 : 1;
  }
  // The input has both cases in it: the matrix was applied, not skipped.
  EXPECT_GT(nbr_differing, 0);
}

} // namespace
