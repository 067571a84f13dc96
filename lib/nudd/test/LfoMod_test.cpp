#include "nudd/LfoModWrapper.h"

#include "MidiTestKit.h"

#include "nudd/MidiModFilter.h"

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

struct Rig {
  nudd_test::MidiDsp core{0};
  nudd::LfoModWrapper lfo;
  nudd::MidiModFilterTrigVelo trig;
  nudd::ModChannel chn;
  explicit Rig(long flags = nudd::LfoModWrapper::Flag_ALL) {
    lfo.init("Cutoff", flags, core, 0);
    chn.set_source(&trig.use_src(0));
    chn.add_dest(&lfo.use_trig_dest());
  }
  nudd::MidiModParam &param(int slot) { return *lfo.get_param(slot); }
  void set(int slot, double val) { param(slot).set_val(val); }
};

TEST(LfoMod, ParametersAreNamedAfterTheOwnerAndRegistered) {
  Rig r;
  ASSERT_EQ(7, r.core.get_nbr_param());
  const std::vector<std::string> names = {"Cutoff LFO Per",    "Cutoff LFO Amt",    "Cutoff LFO WF",
                                          "Cutoff LFO S&H",    "Cutoff LFO Smooth", "Cutoff LFO Resync",
                                          "Cutoff LFO Delay"};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(names[static_cast<std::size_t>(i)], name_of(r.core.get_param_ref(i))) << i;
  }
  EXPECT_EQ(nullptr, r.lfo.get_param(7));
  EXPECT_EQ(nullptr, r.lfo.get_param(-1));
  EXPECT_EQ("Cutoff LFO Trig Dest", r.lfo.use_trig_dest().get_name());
  Rig small(0);
  EXPECT_EQ(3, small.core.get_nbr_param());
  EXPECT_EQ(nullptr, small.lfo.get_param(nudd::LfoModWrapper::Slot_RESYNC));
}

TEST(LfoMod, PeriodAndDelayScales) {
  Rig r;
  auto &per = r.param(nudd::LfoModWrapper::Slot_PER);
  EXPECT_DOUBLE_EQ(1.0 / 64, per.denormalize_val(0));
  EXPECT_DOUBLE_EQ(256.0, per.denormalize_val(1));
  EXPECT_NEAR(1.0, per.denormalize_val(6.0f / 14), 1e-6);
  EXPECT_NEAR(6.0f / 14, per.normalize_val(1.0), 1e-7);
  auto &delay = r.param(nudd::LfoModWrapper::Slot_DELAY);
  EXPECT_DOUBLE_EQ(0.0, delay.denormalize_val(0));
  EXPECT_NEAR(256.0, delay.denormalize_val(1), 1e-9);
  EXPECT_NEAR(0.5f, delay.normalize_val(delay.denormalize_val(0.5f)), 1e-6);
  // 1 beat at 120 bpm: half a second.
  r.core.get_time_unit().set_unit(nudd::TimeUnit::Unit_S);
  EXPECT_EQ("0.5000", print(per, 6.0f / 14));
}

TEST(LfoMod, WaveformAndResyncTexts) {
  Rig r;
  auto &wf = r.param(nudd::LfoModWrapper::Slot_WF);
  EXPECT_EQ("Ramp Down", print(wf, 5.0f / 9));
  EXPECT_EQ(1, wf.get_range_type());
  bool ok = false;
  wf.scan_norm_val("Sine", &ok);
  EXPECT_FALSE(ok);
  auto &rs = r.param(nudd::LfoModWrapper::Slot_RESYNC);
  EXPECT_EQ("Off", print(rs, 0.995f));
  EXPECT_EQ("25.00", print(rs, 0.25f));
  ok = false;
  EXPECT_EQ(1.0f, rs.scan_norm_val("tURn OFF", &ok));
  EXPECT_TRUE(ok);
  ok = false;
  EXPECT_FLOAT_EQ(0.5f, rs.scan_norm_val("50", &ok));
  EXPECT_TRUE(ok);
  EXPECT_EQ("100.0", print(r.param(nudd::LfoModWrapper::Slot_AMT), 1.0f));
}

TEST(LfoMod, RampDownIsTheSawNegated) {
  Rig r;
  r.set(nudd::LfoModWrapper::Slot_AMT, 1.0);
  r.set(nudd::LfoModWrapper::Slot_WF, 5);
  r.lfo.set_phase(0.25f);
  r.lfo.tick(0);
  EXPECT_EQ(dsp::LfoModule::Type_SAW, r.lfo.use_lfo().get_type());
  EXPECT_FLOAT_EQ(0.5f, r.lfo.get_raw_val()); // saw at 0.25 is -0.5
  EXPECT_FLOAT_EQ(0.5f, r.lfo.get_val());
  int type = 0;
  float sign = 0;
  nudd::LfoModWrapper::map_wf_old_to_new(12, type, sign);
  EXPECT_EQ(dsp::LfoModule::Type_SINE, type);
  EXPECT_EQ(1.0f, sign);
}

TEST(LfoMod, TinyAmountFreezesTheOscillatorAndTheTrigger) {
  Rig r;
  r.set(nudd::LfoModWrapper::Slot_AMT, 1.0);
  r.lfo.tick(1000);
  EXPECT_TRUE(r.lfo.use_trig_dest().is_active());
  r.set(nudd::LfoModWrapper::Slot_AMT, 0.0005);
  r.lfo.tick(64);
  const double phase = r.lfo.use_lfo().get_phase();
  const float raw = r.lfo.get_raw_val();
  r.lfo.tick(5000);
  EXPECT_EQ(phase, r.lfo.use_lfo().get_phase());
  EXPECT_EQ(raw, r.lfo.get_raw_val());
  EXPECT_FLOAT_EQ(raw * 0.0005f, r.lfo.get_val());
  EXPECT_FALSE(r.lfo.use_trig_dest().is_active());
}

TEST(LfoMod, ZeroAmountResetsThePhase) {
  Rig r;
  r.set(nudd::LfoModWrapper::Slot_AMT, 1.0);
  r.lfo.tick(10000);
  EXPECT_GT(r.lfo.use_lfo().get_phase(), 0.0);
  r.set(nudd::LfoModWrapper::Slot_AMT, 0.0);
  r.lfo.tick(64);
  EXPECT_EQ(0.0, r.lfo.use_lfo().get_phase());
}

TEST(LfoMod, TriggerRestartsRampAndResyncsThePhase) {
  Rig r;
  r.set(nudd::LfoModWrapper::Slot_AMT, 1.0);
  r.set(nudd::LfoModWrapper::Slot_RESYNC, 0.25);
  r.set(nudd::LfoModWrapper::Slot_DELAY, 1.0);
  r.lfo.tick(30000);
  r.trig.send_midi_note_on(0, 60, 60, 0, 0.8f, 1);
  EXPECT_NEAR(0.001, r.lfo.use_ramp().get_val(), 1e-9);
  r.lfo.tick(0);
  EXPECT_NEAR(0.25, r.lfo.use_lfo().get_phase(), 1e-12);
  // Resync off: only the ramp restarts.
  r.set(nudd::LfoModWrapper::Slot_RESYNC, 0.995);
  r.lfo.tick(20000);
  const double phase = r.lfo.use_lfo().get_phase();
  r.trig.send_midi_note_off(0, 60, 0);
  r.trig.send_midi_note_on(0, 62, 62, 0, 0.8f, 1);
  r.lfo.tick(0);
  EXPECT_EQ(phase, r.lfo.use_lfo().get_phase());
  EXPECT_NEAR(0.001, r.lfo.use_ramp().get_val(), 1e-9);
}

TEST(LfoMod, TriggerOfZeroOrLessDoesNothing) {
  Rig r;
  r.set(nudd::LfoModWrapper::Slot_AMT, 1.0);
  r.set(nudd::LfoModWrapper::Slot_DELAY, 1.0);
  r.set(nudd::LfoModWrapper::Slot_RESYNC, 0.5);
  r.lfo.tick(30000);
  const double ramp = r.lfo.use_ramp().get_val();
  const double phase = r.lfo.use_lfo().get_phase();
  r.trig.send_midi_note_on(0, 60, 60, 0, 0.0f, 1);
  r.trig.send_midi_note_off(0, 60, 0); // publishes -1
  r.lfo.tick(0);
  EXPECT_EQ(ramp, r.lfo.use_ramp().get_val());
  EXPECT_EQ(phase, r.lfo.use_lfo().get_phase());
}

TEST(LfoMod, WithoutDelayTheRampStaysAtOne) {
  Rig r(0);
  r.set(nudd::LfoModWrapper::Slot_AMT, 1.0);
  r.trig.send_midi_note_on(0, 60, 60, 0, 0.8f, 1);
  r.lfo.tick(64);
  EXPECT_EQ(1.0, r.lfo.use_ramp().get_val());
}

TEST(LfoMod, DefaultStateAndObserver) {
  Rig r;
  struct Counter : nudd::NotifiedInterface {
    int n = 0;
    void notify(nudd::NotifierInterface &) override { ++n; }
  } obs;
  r.lfo.set_notification(&obs);
  r.set(nudd::LfoModWrapper::Slot_AMT, 0.7);
  EXPECT_GE(obs.n, 1);
  r.lfo.set_default_state();
  EXPECT_EQ(0.0, r.param(nudd::LfoModWrapper::Slot_AMT).get_val());
  EXPECT_EQ(1.0, r.param(nudd::LfoModWrapper::Slot_RESYNC).get_val());
  EXPECT_EQ(1.0, r.param(nudd::LfoModWrapper::Slot_PER).get_val());
  r.lfo.set_poly_mode(true);
  EXPECT_TRUE(r.param(nudd::LfoModWrapper::Slot_WF).is_poly_mode());
}

} // namespace
