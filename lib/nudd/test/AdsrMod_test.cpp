#include "nudd/AdsrModWrapper.h"

#include "MidiTestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string name_of(const nudd::NormalizedParamInterface &p) {
  char buf[128];
  p.get_name(buf, sizeof(buf));
  return buf;
}

std::string print(const nudd::NormalizedParamInterface &p, float norm) {
  char buf[64];
  p.print_val(buf, sizeof(buf), norm);
  return buf;
}

// A note source as the trigger: value and note pushed by hand.
struct Rig {
  nudd_test::MidiDsp core{0};
  nudd::AdsrModWrapper env;
  nudd::ModSrc src;
  nudd::ModChannel chn;
  explicit Rig(bool with_velo = true) {
    env.init("Cutoff", core, 0, with_velo);
    chn.set_source(&src);
    chn.add_dest(&env.use_trig_dest());
  }
  void set(int slot, double val) { env.get_param(slot)->set_val(val); }
  void trigger(float v) { src.set_value(v, -1, true); }
};

TEST(AdsrMod, ParametersAreNamedAfterTheOwner) {
  Rig r;
  const std::vector<std::string> names = {"Cutoff ADSR Amt",   "Cutoff ADSR Atk-T", "Cutoff ADSR Dcy-T",
                                          "Cutoff ADSR Sus-T", "Cutoff ADSR Sus-L", "Cutoff ADSR Rel-T",
                                          "Cutoff ADSR Vel"};
  ASSERT_EQ(7, r.core.get_nbr_param());
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(names[static_cast<std::size_t>(i)], name_of(r.core.get_param_ref(i)));
  }
  EXPECT_EQ("Cutoff ADSR Trig Dest", r.env.use_trig_dest().get_name());
  Rig plain(false);
  EXPECT_EQ(6, plain.core.get_nbr_param());
  EXPECT_EQ(nullptr, plain.env.get_param(nudd::AdsrModWrapper::Slot_VEL));
  EXPECT_EQ(nullptr, plain.env.get_param(7));
}

TEST(AdsrMod, ScalesAndTexts) {
  Rig r;
  auto &atk = *r.env.get_param(nudd::AdsrModWrapper::Slot_ATK);
  EXPECT_NEAR(256.0 * 255 / 65535, atk.denormalize_val(0.5f), 1e-6);
  EXPECT_NEAR(256.0, atk.denormalize_val(1), 1e-9);
  auto &amt = *r.env.get_param(nudd::AdsrModWrapper::Slot_AMT);
  EXPECT_EQ("+50.00", print(amt, 0.75f));
  EXPECT_EQ("-100.00", print(amt, 0.0f));
  bool ok = false;
  amt.scan_norm_val("abc", &ok);
  EXPECT_FALSE(ok);
  EXPECT_FLOAT_EQ(1.0f, amt.scan_norm_val("250", &ok));
  EXPECT_TRUE(ok);
  EXPECT_EQ("50.0", print(*r.env.get_param(nudd::AdsrModWrapper::Slot_SUS_L), 0.75f));
}

TEST(AdsrMod, SustainTimeAtTheTopIsEndless) {
  Rig r;
  r.set(nudd::AdsrModWrapper::Slot_AMT, 1.0);
  r.set(nudd::AdsrModWrapper::Slot_SUS_L, 0.5);
  r.env.get_param(nudd::AdsrModWrapper::Slot_SUS_T)->set_norm_val(1.0f);
  r.env.tick(0);
  r.trigger(1.0f);
  r.env.tick(64);
  // Attack and decay of no length: at the sustain level, held.
  r.env.tick(44100 * 10);
  EXPECT_FLOAT_EQ(0.5f, r.env.use_env().get_val());
  EXPECT_EQ(3, r.env.use_env().get_cur_section());
  // Just below the top: a timed sustain.
  r.env.get_param(nudd::AdsrModWrapper::Slot_SUS_T)->set_norm_val(0.999f);
  r.trigger(1.0f);
  r.env.tick(64);
  const double beats = r.env.get_param(nudd::AdsrModWrapper::Slot_SUS_T)->get_val();
  EXPECT_LT(beats, 256.0);
  r.env.tick(static_cast<long>(beats * 0.5 * 44100) + 10);
  EXPECT_NE(3, r.env.use_env().get_cur_section());
}

TEST(AdsrMod, VelocityScalesTheOutput) {
  Rig r;
  r.set(nudd::AdsrModWrapper::Slot_AMT, 0.5);
  r.set(nudd::AdsrModWrapper::Slot_VEL, 1.0);
  r.trigger(0.8f);
  r.env.tick(64);
  const float level = r.env.use_env().get_val();
  EXPECT_GT(level, 0.99f); // a timed sustain of 1 beat has begun to fall
  EXPECT_FLOAT_EQ(0.8f * level, r.env.get_raw_val());
  EXPECT_FLOAT_EQ(0.8f * level * 0.5f, r.env.get_val());
  EXPECT_TRUE(r.env.use_trig_dest().is_active());
}

TEST(AdsrMod, NegativeTriggersReleaseOnlyBelowAHalf) {
  Rig r;
  r.set(nudd::AdsrModWrapper::Slot_AMT, 1.0);
  r.set(nudd::AdsrModWrapper::Slot_RLS, 1.0);
  r.trigger(1.0f);
  r.env.tick(64);
  r.trigger(-0.3f);
  r.env.tick(64);
  EXPECT_EQ(3, r.env.use_env().get_cur_section());
  r.trigger(-1.0f);
  r.env.tick(64);
  EXPECT_EQ(4, r.env.use_env().get_cur_section());
}

TEST(AdsrMod, TinyAmountIgnoresTriggersAndOutputsNothing) {
  Rig r;
  r.set(nudd::AdsrModWrapper::Slot_AMT, 0.0005);
  r.trigger(1.0f);
  r.env.tick(64);
  EXPECT_FALSE(r.env.is_active());
  EXPECT_EQ(0, r.env.use_env().get_cur_section());
  EXPECT_EQ(0.0f, r.env.get_raw_val());
  EXPECT_EQ(0.0f, r.env.get_val());
  EXPECT_FALSE(r.env.use_trig_dest().is_active());
}

TEST(AdsrMod, AmountToZeroClearsTheEnvelope) {
  Rig r;
  r.set(nudd::AdsrModWrapper::Slot_AMT, 0.5);
  r.trigger(1.0f);
  r.env.tick(64);
  EXPECT_NE(0, r.env.use_env().get_cur_section());
  r.set(nudd::AdsrModWrapper::Slot_AMT, 0.0);
  r.env.tick(64);
  EXPECT_EQ(0, r.env.use_env().get_cur_section());
  EXPECT_EQ(0.0f, r.env.use_env().get_val());
}

TEST(AdsrMod, WithoutVelocityTheSensitivityStaysOne) {
  Rig r(false);
  r.set(nudd::AdsrModWrapper::Slot_AMT, 1.0);
  r.trigger(0.25f);
  r.env.tick(64);
  EXPECT_FLOAT_EQ(0.25f * r.env.use_env().get_val(), r.env.get_raw_val());
  r.env.set_default_state();
  EXPECT_EQ(0.0, r.env.get_param(nudd::AdsrModWrapper::Slot_AMT)->get_val());
  EXPECT_EQ(1.0, r.env.get_param(nudd::AdsrModWrapper::Slot_SUS_L)->get_val());
}

} // namespace
