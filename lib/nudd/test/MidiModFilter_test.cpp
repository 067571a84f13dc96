#include "nudd/MidiModFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A destination container that records every value its destination reads.
class Reader : public nudd::ModDestContainerInterface {
public:
  nudd::ModDest dest;
  nudd::ModChannel chn;
  std::vector<std::pair<float, long>> values;

  explicit Reader(nudd::ModSrcContainerInterface &filter) {
    dest.set_container(this);
    chn.set_source(&filter.use_src(0));
    chn.add_dest(&dest);
  }
  long get_nbr_dest() const override { return 1; }
  nudd::ModDest &use_dest(long) override { return dest; }
  const nudd::ModDest &use_dest(long) const override { return dest; }
  void mod_value_changed(nudd::ModDest &d) override { values.emplace_back(d.get_value(), d.get_note_id()); }
  void dest_connection_changed(nudd::ModDest &) override {}
  float last() const { return values.empty() ? -999.0f : values.back().first; }
};

void on(nudd::MidiReceiverInterface &f, int note, float velo = 1.0f, int chn = 0) {
  f.send_midi_note_on(chn, note, static_cast<float>(note), 0, velo, 1);
}
void off(nudd::MidiReceiverInterface &f, int note, int chn = 0) { f.send_midi_note_off(chn, note, 0); }

TEST(MidiModParamFilters, PitchDefaults) {
  nudd::MidiModFilterPitch f;
  Reader r(f);
  on(f, 72);
  EXPECT_FLOAT_EQ(0.25f, r.last());
  EXPECT_EQ(72, r.values.back().second);
  on(f, 12);
  EXPECT_FLOAT_EQ(-1.0f, r.last());
  EXPECT_FLOAT_EQ(1.0f / 48, f.convert_note_to_mod(61));
}

TEST(MidiModParamFilters, PitchModeHighestFollowsReleasesUnlessTold) {
  for (const bool follow : {true, false}) {
    nudd::MidiModFilterPitch f;
    f.set_mode(2);
    f.set_mod_on_note_off(follow);
    Reader r(f);
    on(f, 60);
    on(f, 67);
    off(f, 67);
    EXPECT_FLOAT_EQ(follow ? 0.0f : 7.0f / 48, r.last()) << follow;
  }
}

TEST(MidiModParamFilters, PitchModeLowestAfterAllReleasedKeepsTheValueUntilAllSoundOff) {
  nudd::MidiModFilterPitch f;
  f.set_mode(1);
  Reader r(f);
  on(f, 72);
  const std::size_t n = r.values.size();
  off(f, 72);
  EXPECT_EQ(n, r.values.size());
  EXPECT_EQ(1, f.send_midi_chn_cmd(5, 11, 123, 0));
  EXPECT_EQ(n, r.values.size());
  on(f, 72);
  EXPECT_EQ(1, f.send_midi_chn_cmd(5, 11, 120, 0));
  EXPECT_EQ(0.0f, r.last());
}

TEST(MidiModParamFilters, KeyFilterAndChannelSelectNotes) {
  nudd::Keyboard keys;
  keys.cluster_on(60, 71);
  nudd::MidiModFilterPitch f(&keys, 3);
  Reader r(f);
  EXPECT_EQ(0, f.send_midi_note_on(3, 72, 72, 0, 1, 1));
  EXPECT_EQ(0, f.send_midi_note_on(2, 64, 64, 0, 1, 1));
  EXPECT_TRUE(r.values.empty());
  EXPECT_EQ(1, f.send_midi_note_on(3, 64, 64, 0, 1, 1));
  EXPECT_FLOAT_EQ(4.0f / 48, r.last());
}

TEST(MidiModParamFilters, VelocityOfTheCurrentNote) {
  nudd::MidiModFilterVelo f;
  f.set_factor(0.5f);
  Reader r(f);
  on(f, 60, 127 / 64.0f);
  EXPECT_FLOAT_EQ(127.0f / 128, r.last());
  on(f, 64, 64 / 64.0f);
  EXPECT_FLOAT_EQ(0.5f, r.last());
  // A re-strike of a held key that is not current republishes the stored one.
  on(f, 60, 10 / 64.0f);
  EXPECT_FLOAT_EQ(0.5f, r.last());
  EXPECT_EQ(60, r.values.back().second);
  EXPECT_EQ(1, f.send_midi_note_off(0, 64, 0));
  EXPECT_EQ(1, f.send_midi_chn_cmd(0, 11, 123, 0));
  EXPECT_EQ(0, f.send_midi_chn_cmd(0, 11, 7, 0));
}

TEST(MidiModParamFilters, AftertouchAndChannelPressure) {
  nudd::MidiModFilterAftertouch at;
  Reader ra(at);
  EXPECT_EQ(1, at.send_midi_velo(0, 60, 1.0f));
  EXPECT_FLOAT_EQ(0.5f, ra.last());
  EXPECT_EQ(60, ra.values.back().second);
  nudd::MidiModFilterChPress cp;
  Reader rc(cp);
  for (const int chn : {0, 9, 15}) {
    EXPECT_EQ(1, cp.send_midi_chn_cmd(chn, 13, 64, 0));
  }
  EXPECT_EQ(3u, rc.values.size());
  EXPECT_FLOAT_EQ(0.5f, rc.last());
  EXPECT_EQ(-1, rc.values.back().second);
  EXPECT_EQ(0, cp.send_midi_chn_cmd(0, 11, 64, 0));
}

TEST(MidiModParamFilters, PitchBendCentreIsHalf) {
  nudd::MidiModFilterPitchBend f(2);
  Reader r(f);
  EXPECT_EQ(0, f.send_midi_chn_cmd(1, 14, 0, 64));
  EXPECT_EQ(1, f.send_midi_chn_cmd(2, 14, 0, 64));
  EXPECT_FLOAT_EQ(0.5f, r.last());
  EXPECT_EQ(0, f.send_midi_chn_cmd(2, 11, 0, 64));
}

TEST(MidiModParamFilters, Controllers) {
  nudd::MidiModFilterCc7b c7(74, -1);
  Reader r7(c7);
  EXPECT_EQ(0, c7.send_midi_cc(0, 73, 64));
  EXPECT_EQ(1, c7.send_midi_cc(9, 74, 64));
  EXPECT_FLOAT_EQ(0.5f, r7.last());

  nudd::MidiModFilterCc14b c14(1, 33, 0);
  Reader r14(c14);
  EXPECT_EQ(1, c14.send_midi_cc(0, 33, 64));
  EXPECT_EQ(1, c14.send_midi_cc(0, 1, 10));
  EXPECT_FLOAT_EQ((1280.0f + 64) / 16384, r14.last());
  EXPECT_EQ(0, c14.send_midi_cc(1, 1, 10));
  EXPECT_EQ(0, c14.send_midi_cc(0, 2, 10));
  const std::size_t n = r14.values.size();
  EXPECT_EQ(1, c14.send_midi_chn_cmd(0, 11, 120, 0));
  EXPECT_EQ(n, r14.values.size());
  EXPECT_EQ(1, c14.send_midi_cc(0, 1, 1));
  EXPECT_FLOAT_EQ(128.0f / 16384, r14.last());
}

TEST(MidiModParamFilters, TriggersByMode) {
  nudd::MidiModFilterTrigVelo f;
  Reader r(f);
  on(f, 60, 0.8f);
  EXPECT_FLOAT_EQ(0.8f, r.last());
  on(f, 64, 0.6f);
  EXPECT_FLOAT_EQ(0.6f, r.last());
  off(f, 64);
  EXPECT_EQ(2u, r.values.size());
  off(f, 60);
  EXPECT_FLOAT_EQ(-1.0f, r.last());

  f.set_trig_mode(1);
  on(f, 60, 0.8f);
  on(f, 64, 0.6f);
  EXPECT_FLOAT_EQ(0.8f, r.last());

  f.send_midi_chn_cmd(0, 11, 123, 0);
  EXPECT_EQ(0.0f, r.last());
  f.set_trig_mode(2);
  on(f, 60, 0.8f);
  on(f, 64, 0.6f);
  const std::size_t n = r.values.size();
  off(f, 60); // the mono note stays 64
  EXPECT_EQ(n, r.values.size());
  on(f, 67, 0.3f);
  off(f, 67); // the mono note falls back to 64
  EXPECT_FLOAT_EQ(0.3f, r.last());
  EXPECT_EQ(n + 2, r.values.size());

  const std::size_t m = r.values.size();
  f.touch();
  EXPECT_EQ(0.0f, r.last());
  f.touch();
  EXPECT_EQ(m + 1, r.values.size());
}

} // namespace
