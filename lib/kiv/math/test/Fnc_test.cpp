#include "kiv/lang/fnc.h"
#include "kiv/math/BitMask.h"
#include "kiv/math/RndGenFast.h"
#include "kiv/math/fnc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

TEST(MathFnc, BitMaskCoversUpToTheFullWidth) {
  EXPECT_EQ(kiv::math::BitMask<uint32_t>::make(0), 0u);
  EXPECT_EQ(kiv::math::BitMask<uint32_t>::make(5), 0x1Fu);
  EXPECT_EQ(kiv::math::BitMask<uint32_t>::make(32), 0xFFFFFFFFu);
  EXPECT_EQ(kiv::math::BitMask<uint64_t>::make(64), ~uint64_t(0));
  EXPECT_EQ(kiv::math::BitMask<int8_t>::make(8), int8_t(-1));
}

TEST(MathFnc, PrevPow2IsTheIndexOfTheHighestBit) {
  EXPECT_EQ(kiv::math::get_prev_pow2(uint32_t(1)), 0);
  EXPECT_EQ(kiv::math::get_prev_pow2(uint32_t(1000)), 9);
  EXPECT_EQ(kiv::math::get_prev_pow2(uint32_t(0xFFFFFFFF)), 31);
  EXPECT_EQ(kiv::math::get_prev_pow2(uint64_t(1) << 40), 40);
  EXPECT_EQ(kiv::math::get_prev_pow2(~uint64_t(0)), 63);
}

TEST(MathFnc, DivIntFloorRoundsTowardMinusInfinity) {
  const struct {
    int a;
    int b;
    int q;
  } case_arr[] = {{7, 2, 3}, {-7, 2, -4}, {-8, 2, -4}, {0, 3, 0}, {-1, 28, -1}, {-28, 28, -1}, {-29, 28, -2}};
  for (const auto &c : case_arr) {
    EXPECT_EQ(kiv::math::div_int_floor(c.a, c.b), c.q) << c.a << "/" << c.b;
  }
}

TEST(MathFnc, IntegerPowersBySquaring) {
  EXPECT_EQ(kiv::math::ipowp(int64_t(3), 0), 1);
  EXPECT_EQ(kiv::math::ipowp(int64_t(3), 13), 1594323);
  EXPECT_EQ(kiv::math::ipowp(int64_t(-2), 63), INT64_MIN);
  EXPECT_EQ(kiv::math::ipowp(uint64_t(10), 19), 10000000000000000000ull);
}

TEST(LangFnc, SignAbsMaxAndInPlaceBounds) {
  EXPECT_EQ(kiv::lang::sgn(-3), -1);
  EXPECT_EQ(kiv::lang::sgn(0.0), 0);
  EXPECT_EQ(kiv::lang::sgn(-0.0), 0);
  EXPECT_EQ(kiv::lang::sgn(2.5), 1);
  EXPECT_EQ(kiv::lang::abs(-4), 4);
  EXPECT_EQ(kiv::lang::max(3, 9), 9);
  int v = 5;
  kiv::lang::min_in_place(v, 2);
  EXPECT_EQ(v, 2);
  kiv::lang::max_in_place(v, 8);
  EXPECT_EQ(v, 8);
  kiv::lang::max_in_place(v, 1);
  EXPECT_EQ(v, 8);
}

TEST(MathFnc, RoundIntSendsHalvesUp) {
  const struct {
    double x;
    int r;
  } case_arr[] = {{0.0, 0},   {0.4, 0},   {0.5, 1},   {1.5, 2},    {2.5, 3},   {-0.5, 0},
                  {-1.5, -1}, {-2.5, -2}, {-0.6, -1}, {0.4999, 0}, {1e6, 1000000}};
  for (const auto &c : case_arr) {
    EXPECT_EQ(kiv::math::round_int(c.x), c.r) << c.x;
    EXPECT_EQ(kiv::math::Approx::round_int(c.x), c.r) << c.x;
  }
}

TEST(LangFnc, CmpIsThreeWayThroughLessThan) {
  EXPECT_EQ(kiv::lang::cmp(1, 2), -1);
  EXPECT_EQ(kiv::lang::cmp(2, 1), 1);
  EXPECT_EQ(kiv::lang::cmp(2, 2), 0);
  EXPECT_EQ(kiv::lang::cmp(false, true), -1);
  EXPECT_EQ(kiv::lang::cmp(true, false), 1);
  EXPECT_EQ(kiv::lang::cmp(-0.0f, 0.0f), 0);
  EXPECT_EQ(kiv::lang::cmp(std::nanf(""), 1.0f), 0);
}

TEST(LangFnc, LimitInPlaceClampsBetweenTheBounds) {
  const struct {
    int v;
    int r;
  } case_arr[] = {{-3, 0}, {0, 0}, {5, 5}, {10, 10}, {11, 10}};
  for (const auto &c : case_arr) {
    int v = c.v;
    kiv::lang::limit_in_place(v, 0, 10);
    EXPECT_EQ(v, c.r) << c.v;
  }
  float f = 2.5f;
  kiv::lang::limit_in_place(f, -1.0f, 1.0f);
  EXPECT_EQ(f, 1.0f);
}

} // namespace

namespace {

TEST(Approx, Exp2IsCloseAndExactOnIntegers) {
  for (int e = -20; e <= 20; ++e) {
    EXPECT_EQ(kiv::math::Approx::exp2(float(e)), std::ldexp(1.0f, e)) << e;
  }
  float prev = 0;
  for (float x = -10; x < 10; x += 0.01f) {
    const float y = kiv::math::Approx::exp2(x);
    EXPECT_NEAR(y / std::exp2(x), 1.0, 0.005) << x;
    EXPECT_GE(y, prev) << x; // never falls back at an integer
    prev = y;
  }
  EXPECT_EQ(kiv::math::Approx::exp2(-200), 0.0f);
  EXPECT_EQ(kiv::math::Approx::exp2(std::nanf("")), 0.0f);
}

TEST(Approx, CeilIntRoundsUpEverywhere) {
  for (double x : {-3.0, -2.5, -2.1, -0.5, -0.0, 0.0, 0.2, 0.5, 1.0, 2.0, 2.3, 2.5, 2.999, 1e6 + 0.5}) {
    EXPECT_EQ(kiv::math::Approx::ceil_int(x), int(std::ceil(x))) << x;
  }
}

TEST(RndGenFast, FollowsItsRecurrenceWithin31Bits) {
  kiv::math::RndGenFast gen(1);
  uint32_t s = 1;
  for (int i = 0; i < 100; ++i) {
    s = (s * 1103515245u + 12345u) & 0x7FFFFFFF;
    EXPECT_EQ(gen.gen_rnd(), s);
  }
  gen.set_seed(1);
  kiv::math::RndGenFast other(1);
  EXPECT_EQ(gen.gen_rnd(), other.gen_rnd());
}

} // namespace
