#include "kiv/dsp/InertiaLin.h"

#include <gtest/gtest.h>

namespace {

using kiv::dsp::InertiaLin;

TEST(InertiaLin, AChangeIsAStraightLineOfTheInertiaTime) {
  InertiaLin v;
  v.set_sample_freq(1000);
  v.set_inertia_time(0.01); // 10 samples
  v.force_val(1.0);
  v.set_val(2.0);
  EXPECT_DOUBLE_EQ(v.get_target_val(), 2.0);
  EXPECT_DOUBLE_EQ(v.get_val(), 1.0);
  v.tick(3);
  EXPECT_DOUBLE_EQ(v.get_val(), 1.3);
  // A new target starts a full-length line from where the value is.
  v.set_val(0.3);
  v.tick(5);
  EXPECT_NEAR(v.get_val(), 0.8, 1e-12);
  v.tick(100); // never past the target
  EXPECT_DOUBLE_EQ(v.get_val(), 0.3);
  EXPECT_FALSE(v.is_ramping());
}

TEST(InertiaLin, JumpsWhereNoLineIsWanted) {
  struct Case {
    const char *name;
    void (*act)(InertiaLin &);
    double expected;
  };
  const Case cases[] = {
      {"force_val", [](InertiaLin &v) { v.force_val(5.0); }, 5.0},
      {"no inertia", [](InertiaLin &v) { v.set_inertia_time(0); v.set_val(4.0); }, 4.0},
      {"clear_buffers", [](InertiaLin &v) { v.set_val(3.0); v.clear_buffers(); }, 3.0},
      {"exact end", [](InertiaLin &v) { v.set_val(3.0); v.tick(4410); }, 3.0},
  };
  for (const auto &c : cases) {
    InertiaLin v;
    v.force_val(1.0);
    c.act(v);
    EXPECT_DOUBLE_EQ(v.get_val(), c.expected) << c.name;
    EXPECT_DOUBLE_EQ(v.get_target_val(), c.expected) << c.name;
    EXPECT_FALSE(v.is_ramping()) << c.name;
  }
}

TEST(InertiaLin, ARateChangeKeepsTheLineDurationInSeconds) {
  InertiaLin v;
  v.force_val(0.0);
  v.set_inertia_time(0.001); // 44.1 then 96 samples
  v.set_val(1.0);
  v.set_sample_freq(96000);
  v.tick(48);
  EXPECT_NEAR(v.get_val(), 0.5, 1e-12);
  v.set_sample_freq(0); // refused, nothing divides by zero
  v.tick(48);
  EXPECT_DOUBLE_EQ(v.get_val(), 1.0);
}

TEST(InertiaLin, TheRemainingSamplesEndOnTheTickThatReachesTheTarget) {
  InertiaLin v;
  v.set_sample_freq(44100);
  v.set_inertia_time(0.005); // 220.5 samples
  v.force_val(1.0);
  EXPECT_EQ(0, v.get_rem_spl());
  v.set_val(2.0);
  EXPECT_EQ(221, v.get_rem_spl());
  v.tick(64);
  EXPECT_EQ(157, v.get_rem_spl());
  v.tick(156);
  EXPECT_EQ(1, v.get_rem_spl());
  EXPECT_LT(v.get_val(), 2.0);
  v.tick(1);
  EXPECT_EQ(0, v.get_rem_spl());
  EXPECT_EQ(2.0, v.get_val());

  // Downwards too.
  v.set_val(0.0);
  EXPECT_EQ(221, v.get_rem_spl());
}

} // namespace
