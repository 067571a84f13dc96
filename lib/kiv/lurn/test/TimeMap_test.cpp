#include "kiv/lurn/Err.h"
#include "kiv/lurn/SeqInfoLinearTime.h"
#include "kiv/lurn/TempoList.h"
#include "kiv/lurn/TimeConv.h"
#include "kiv/lurn/TimeSigList.h"

#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using kiv::lurn::SeqInfoLinearTime;
using kiv::lurn::SeqInfoLinearTimeSeg;
using kiv::lurn::TempoEvent;
using kiv::lurn::TempoList;
using kiv::lurn::TimeConv;
using kiv::lurn::TimeSig;
using kiv::lurn::TimeSigList;

constexpr double FS = 44100;

SeqInfoLinearTime build_map(const TempoList &tempos, const TimeSigList &sigs, double fs = FS) {
  SeqInfoLinearTime map;
  map.build(fs, tempos, sigs);
  return map;
}

TEST(TimeLists, FreshListsHoldOneDefaultEvent) {
  const TempoList tempos;
  ASSERT_EQ(tempos.get_nbr_tempos(), 1);
  EXPECT_EQ(tempos.use_tempo(0), TempoEvent(0, 120));
  const TimeSigList sigs;
  ASSERT_EQ(sigs.get_nbr_timesig(), 1);
  EXPECT_EQ(sigs.use_timesig(0), TimeSig(0, 4, 4));
  EXPECT_FALSE(TempoEvent().is_valid());
  EXPECT_FALSE(TimeSig().is_valid());
}

TEST(TimeLists, AddingAtAnExistingPositionReplaces) {
  TempoList tempos;
  EXPECT_EQ(tempos.add_tempo(TempoEvent(4, 90)), 1);
  EXPECT_EQ(tempos.add_tempo(TempoEvent(2, 100)), 1);
  EXPECT_EQ(tempos.add_tempo(TempoEvent(4, 60)), 2);
  ASSERT_EQ(tempos.get_nbr_tempos(), 3);
  EXPECT_EQ(tempos.use_tempo(2), TempoEvent(4, 60));
  EXPECT_EQ(tempos.add_tempo(TempoEvent(0, 140)), 0);
  EXPECT_EQ(tempos.use_tempo(0), TempoEvent(0, 140));

  TimeSigList sigs;
  EXPECT_EQ(sigs.add_timesig(TimeSig(4, 3, 4)), 0);
  EXPECT_EQ(sigs.add_timesig(TimeSig(2, 6, 8)), 0);
  EXPECT_EQ(sigs.add_timesig(TimeSig(4, 5, 4)), 0);
  ASSERT_EQ(sigs.get_nbr_timesig(), 3);
  EXPECT_EQ(sigs.use_timesig(1), TimeSig(2, 6, 8));
  EXPECT_EQ(sigs.use_timesig(2), TimeSig(4, 5, 4));
}

TEST(TimeLists, RemovingKeepsTheFirstElementAtTheStart) {
  TempoList tempos;
  tempos.add_tempo(TempoEvent(2, 90));
  EXPECT_EQ(tempos.remove_tempo(0), 0);
  ASSERT_EQ(tempos.get_nbr_tempos(), 1);
  EXPECT_EQ(tempos.use_tempo(0), TempoEvent(0, 90));
  EXPECT_EQ(tempos.remove_tempo(0), kiv::lurn::Err_CANNOT_REMOVE_LAST_TEMPO_ELT);
  EXPECT_EQ(tempos.remove_tempo(0), -11464);
  EXPECT_EQ(tempos.use_tempo(0), TempoEvent(0, 90));

  TimeSigList sigs;
  sigs.add_timesig(TimeSig(3, 7, 8));
  EXPECT_EQ(sigs.remove_timesig(0), 0);
  ASSERT_EQ(sigs.get_nbr_timesig(), 1);
  EXPECT_EQ(sigs.use_timesig(0), TimeSig(0, 7, 8));
  EXPECT_EQ(sigs.remove_timesig(0), -11463);
  EXPECT_EQ(sigs.use_timesig(0), TimeSig(0, 7, 8));
}

TEST(TimeLists, ClearKeepsTheFirstTempoButResetsTheSignature) {
  TempoList tempos;
  tempos.add_tempo(TempoEvent(0, 75));
  tempos.add_tempo(TempoEvent(8, 90));
  tempos.clear();
  ASSERT_EQ(tempos.get_nbr_tempos(), 1);
  EXPECT_EQ(tempos.use_tempo(0), TempoEvent(0, 75));

  TimeSigList sigs;
  sigs.add_timesig(TimeSig(0, 3, 4));
  sigs.add_timesig(TimeSig(5, 7, 8));
  sigs.clear();
  ASSERT_EQ(sigs.get_nbr_timesig(), 1);
  EXPECT_EQ(sigs.use_timesig(0), TimeSig(0, 4, 4));
}

TEST(TimeLists, RemovingOutsideTheListIsRefusedAndChangesNothing) {
  for (const int index : {-1, 2, 3, 1000}) {
    SCOPED_TRACE(index);
    TempoList tempos;
    tempos.add_tempo(TempoEvent(2, 90));
    const TempoList tempos_before = tempos;
    EXPECT_EQ(tempos.remove_tempo(index), kiv::lurn::Err_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(tempos.remove_tempo(index), -11484);
    EXPECT_EQ(tempos, tempos_before);

    TimeSigList sigs;
    sigs.add_timesig(TimeSig(2, 3, 4));
    const TimeSigList sigs_before = sigs;
    EXPECT_EQ(sigs.remove_timesig(index), -11484);
    EXPECT_EQ(sigs, sigs_before);
  }
}

TEST(TimeMap, FreshListsBuildOneSegment) {
  const SeqInfoLinearTime map = build_map(TempoList(), TimeSigList());
  ASSERT_EQ(map.get_nbr_seg(), 1);
  const SeqInfoLinearTimeSeg &seg = map.use_seg(0);
  EXPECT_EQ(seg.get_tempo(), 120);
  EXPECT_EQ(seg.get_timesig_numer(), 4);
  EXPECT_EQ(seg.get_timesig_denom(), 4);
  EXPECT_EQ(seg.get_bar_len_beat(), 4.0f);
  EXPECT_EQ(seg.get_timestamp_beat(), 0);
  EXPECT_EQ(seg.get_timestamp_spl(), 0);
  EXPECT_EQ(seg.get_bar_index(), 0);
  EXPECT_EQ(seg.get_bar_timestamp_beat(), 0);
  EXPECT_EQ(map.get_min_tempo(), 120);
  EXPECT_EQ(map.get_max_tempo(), 120);
  EXPECT_EQ(map.get_sample_freq(), FS);
  EXPECT_EQ(map.conv_beat_to_spl_f(1), 22050);
}

TEST(TimeMap, ConvertsAcrossATempoChange) {
  TempoList tempos;
  tempos.add_tempo(TempoEvent(2, 60));
  const SeqInfoLinearTime map = build_map(tempos, TimeSigList());
  ASSERT_EQ(map.get_nbr_seg(), 2);
  EXPECT_EQ(map.get_min_tempo(), 60);
  EXPECT_EQ(map.get_max_tempo(), 120);

  int seg_index = -1;
  EXPECT_EQ(map.conv_beat_to_spl_f(3, seg_index), 88200);
  EXPECT_EQ(seg_index, 1);
  EXPECT_EQ(map.conv_spl_f_to_beat(66150, seg_index), 2.5);
  EXPECT_EQ(seg_index, 1);
  EXPECT_EQ(map.conv_spl_f_to_beat(22050, seg_index), 1);
  EXPECT_EQ(seg_index, 0);
  // Beats before 0 use the first segment extended backwards.
  EXPECT_EQ(map.conv_beat_to_spl_f(-1), -22050);
  EXPECT_EQ(map.conv_spl_f_to_beat(-44100), -2);

  EXPECT_EQ(map.compute_timestamp_beat_with_ref(1000 + 44100, 1000, 2), 3);
  EXPECT_EQ(map.compute_timestamp_play_with_ref(3, 1000, 2), 1000 + 44100);
  EXPECT_EQ(map.get_next_beat_ts_spl_f(50000), 88200);
}

TEST(TimeMap, SignaturesTakeEffectAtBarStarts) {
  TimeSigList sigs;
  sigs.add_timesig(TimeSig(2, 3, 4));
  const SeqInfoLinearTime map = build_map(TempoList(), sigs);
  ASSERT_EQ(map.get_nbr_seg(), 2);
  EXPECT_EQ(map.use_seg(1).get_timestamp_beat(), 8);
  EXPECT_EQ(map.use_seg(1).get_bar_index(), 2);
  EXPECT_EQ(map.use_seg(1).get_bar_len_beat(), 3.0f);

  struct Case {
    double beat;
    int bar;
  };
  const Case cases[] = {{-0.5, -1}, {0, 0}, {3.99, 0}, {4, 1}, {7.99, 1}, {8, 2}, {10.9, 2}, {11, 3}, {14, 4}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.beat);
    EXPECT_EQ(map.conv_beat_to_bar(c.beat), c.bar);
    EXPECT_EQ(map.conv_spl_f_to_bar(map.conv_beat_to_spl_f(c.beat)), c.bar);
  }
  EXPECT_EQ(map.conv_bar_to_beat(1), 4);
  EXPECT_EQ(map.conv_bar_to_beat(4), 14);
  EXPECT_EQ(map.conv_bar_to_spl_f(4), 14 * 22050);
  EXPECT_EQ(map.get_next_bar_ts_beat(9), 11);
  EXPECT_EQ(map.get_next_bar_ts_beat(7), 8);
  EXPECT_EQ(map.get_next_bar_ts_spl_f(9 * 22050), 11 * 22050);

  std::int32_t bar = 0;
  double pos_in_bar = 0;
  double bar_start = 0;
  map.use_seg(1).conv_beat_to_bar(bar, pos_in_bar, bar_start, 12.5);
  EXPECT_EQ(bar, 3);
  EXPECT_DOUBLE_EQ(pos_in_bar, 1.5 / 3);
  EXPECT_EQ(bar_start, 11);
}

TEST(TimeMap, ATempoChangeInsideABarNamesTheBarThatStartedEarlier) {
  TempoList tempos;
  tempos.add_tempo(TempoEvent(6, 90));
  const SeqInfoLinearTime map = build_map(tempos, TimeSigList());
  ASSERT_EQ(map.get_nbr_seg(), 2);
  EXPECT_EQ(map.use_seg(1).get_timestamp_beat(), 6);
  EXPECT_EQ(map.use_seg(1).get_bar_index(), 1);
  EXPECT_EQ(map.use_seg(1).get_bar_timestamp_beat(), 4);
  EXPECT_EQ(map.conv_beat_to_bar(7.9), 1);
  EXPECT_EQ(map.conv_beat_to_bar(8), 2);
}

TEST(TimeMap, EventsWithinTheToleranceShareOneSegment) {
  TempoList tempos;
  tempos.add_tempo(TempoEvent(8.000005, 60));
  TimeSigList sigs;
  sigs.add_timesig(TimeSig(2, 3, 4));
  const SeqInfoLinearTime map = build_map(tempos, sigs);
  ASSERT_EQ(map.get_nbr_seg(), 2);
  const SeqInfoLinearTimeSeg &seg = map.use_seg(1);
  EXPECT_EQ(seg.get_timestamp_beat(), 8);
  EXPECT_EQ(seg.get_tempo(), 60);
  EXPECT_EQ(seg.get_timesig_numer(), 3);
  EXPECT_EQ(seg.get_bar_index(), 2);
}

TEST(TimeMap, AmongSegmentsAtOnePositionTheLastWins) {
  TempoList tempos;
  tempos.add_tempo(TempoEvent(0.000001, 60));
  const SeqInfoLinearTime map = build_map(tempos, TimeSigList());
  ASSERT_EQ(map.get_nbr_seg(), 2);
  EXPECT_EQ(map.use_seg(1).get_timestamp_beat(), 0);
  EXPECT_EQ(map.get_seg_index_at(0), 1);
  EXPECT_EQ(map.conv_beat_to_spl_f(1), 44100);
  // Both segments lie in bar 0: the bar search takes the last one as well.
  EXPECT_EQ(map.conv_bar_to_spl_f(1), 4 * 44100);
}

TEST(TimeMap, SegmentStartsAreWholeSamples) {
  TempoList tempos;
  tempos.add_tempo(TempoEvent(1.00001, 60));
  const SeqInfoLinearTime map = build_map(tempos, TimeSigList());
  ASSERT_EQ(map.get_nbr_seg(), 2);
  // 1.00001 beats at 120 bpm are 22050.2205 samples.
  EXPECT_EQ(map.use_seg(1).get_timestamp_spl(), 22050);
}

TEST(TimeMap, PositionsPastTwoToTheThirtyOneSamplesConvert) {
  TempoList tempos;
  tempos.add_tempo(TempoEvent(100000, 60));
  tempos.add_tempo(TempoEvent(200000, 120));
  const SeqInfoLinearTime map = build_map(tempos, TimeSigList());
  ASSERT_EQ(map.get_nbr_seg(), 3);
  const double start_1 = 100000.0 * 22050;
  const double start_2 = start_1 + 100000.0 * 44100;
  ASSERT_GT(start_1, 2147483648.0);
  EXPECT_EQ(map.use_seg(1).get_timestamp_spl(), start_1);
  EXPECT_EQ(map.use_seg(2).get_timestamp_spl(), start_2);
  EXPECT_EQ(map.conv_beat_to_spl_f(100001), start_1 + 44100);
  EXPECT_EQ(map.conv_spl_f_to_beat(start_1 + 44100), 100001);
  EXPECT_EQ(map.conv_beat_to_spl_f(200002), start_2 + 44100);
  EXPECT_EQ(map.conv_spl_f_to_beat(start_2 + 22050), 200001);
}

TEST(TimeMap, BuildSkipsUnusableEventsAndEnds) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char *what;
    std::vector<TempoEvent> tempos; // added after the default (0, 120)
    std::vector<TimeSig> sigs;      // added after the default (0, 4/4)
  };
  const Case cases[] = {
      {"tempo 0", {TempoEvent(4, 0)}, {}},
      {"negative tempo", {TempoEvent(4, -60)}, {}},
      {"tempo NaN", {TempoEvent(4, nan)}, {}},
      {"tempo infinite", {TempoEvent(4, inf)}, {}},
      {"timestamp NaN", {TempoEvent(nan, 60)}, {}},
      {"timestamp infinite", {TempoEvent(inf, 60)}, {}},
      {"tempo beyond the last beat", {TempoEvent(10000001.5, 60)}, {}},
      {"tempo far before the start", {TempoEvent(-2e7, 60)}, {}},
      {"numerator 0", {}, {TimeSig(2, 0, 4)}},
      {"negative numerator", {}, {TimeSig(2, -3, 4)}},
      {"denominator 0", {}, {TimeSig(2, 3, 0)}},
      {"negative denominator", {}, {TimeSig(2, 3, -4)}},
      {"signature beyond the last beat", {}, {TimeSig(2600000, 3, 4)}},
      {"largest bar", {}, {TimeSig(2147483647, 3, 4)}},
      {"several", {TempoEvent(3e7, 60), TempoEvent(5, -1)}, {TimeSig(1, 0, 0), TimeSig(2147483647, 1, 1)}},
  };
  kiv::test::Watchdog dog(60.0, "time map builds");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TempoList tempos;
    for (const TempoEvent &evt : c.tempos) {
      tempos.add_tempo(evt);
    }
    TimeSigList sigs;
    for (const TimeSig &sig : c.sigs) {
      sigs.add_timesig(sig);
    }
    const SeqInfoLinearTime map = build_map(tempos, sigs);
    ASSERT_EQ(map.get_nbr_seg(), 1);
    EXPECT_EQ(map.get_min_tempo(), 120);
    EXPECT_EQ(map.get_max_tempo(), 120);
    EXPECT_EQ(map.conv_beat_to_spl_f(10), 10 * 22050);
    EXPECT_EQ(map.conv_beat_to_bar(10), 2);
  }
}

TEST(TimeMap, UnusableFirstEventsStillGiveAMap) {
  TempoList tempos;
  tempos.use_tempo(0).set_data(0, 0);
  TimeSigList sigs;
  sigs.use_timesig(0).set_data(0, 0, 0);
  const SeqInfoLinearTime map = build_map(tempos, sigs);
  ASSERT_EQ(map.get_nbr_seg(), 1);
  EXPECT_EQ(map.use_seg(0).get_tempo(), 120);
  EXPECT_EQ(map.use_seg(0).get_timesig_denom(), 4);
  EXPECT_EQ(map.conv_beat_to_spl_f(2), 44100);
}

TEST(TimeMap, RebuildingReplacesEverySegment) {
  TempoList tempos;
  tempos.add_tempo(TempoEvent(2, 60));
  SeqInfoLinearTime map = build_map(tempos, TimeSigList());
  const SeqInfoLinearTime copy = map;
  map.build(48000, TempoList(), TimeSigList());
  EXPECT_EQ(map.get_nbr_seg(), 1);
  EXPECT_EQ(map.conv_beat_to_spl_f(1), 24000);
  EXPECT_EQ(copy.get_nbr_seg(), 2);
  EXPECT_EQ(copy.conv_beat_to_spl_f(3), 88200);
}

TEST(TimeMap, NextBeatIsTheFollowingWholeBeat) {
  const SeqInfoLinearTime map = build_map(TempoList(), TimeSigList());
  EXPECT_EQ(map.get_next_beat_ts_beat(4.0), 5.0);
  EXPECT_EQ(map.get_next_beat_ts_beat(4.5), 5.0);
  EXPECT_EQ(map.get_next_beat_ts_beat(-0.5), 0.0);
}

TEST(TimeMapCursor, AdvancesBeatsSamplesAndBarsTogether) {
  SeqInfoLinearTime::Cursor cur(FS);
  EXPECT_EQ(cur.get_beats_before_bar(2), 8);
  cur.advance_to(5);
  EXPECT_EQ(cur._bar, 1);
  EXPECT_EQ(cur._bar_ts, 4);
  EXPECT_EQ(cur._ts_spl, 5 * 22050);
  EXPECT_EQ(cur.get_beats_before_bar(2), 3);
  cur._tempo = 60;
  cur.advance_to(9);
  EXPECT_EQ(cur._bar, 2);
  EXPECT_EQ(cur._bar_ts, 8);
  EXPECT_EQ(cur._ts_spl, 5 * 22050 + 4 * 44100);
}

TEST(TimeConv, UnitConversions) {
  EXPECT_EQ(TimeConv::conv_beat_to_s(4, 120), 2);
  EXPECT_EQ(TimeConv::conv_s_to_beat(2, 120), 4);
  EXPECT_EQ(TimeConv::conv_beat_to_spl(1, 120, FS), 22050);
  EXPECT_EQ(TimeConv::conv_spl_to_beat(22050, 120, FS), 1);
  EXPECT_EQ(TimeConv::conv_bar_duration_to_beats(7, 8), 3.5f);
  EXPECT_EQ(TimeConv::conv_bar_duration_to_beats(6, 8), 3.0f);
  EXPECT_EQ(TimeConv::conv_bar_duration_to_beats(TimeSig()), 4.0f);
  EXPECT_EQ(TimeConv::conv_spl_flt_to_int(10.7), 10);
  EXPECT_EQ(TimeConv::conv_spl_flt_to_int(-0.5), -1);
  EXPECT_EQ(TimeConv::conv_spl_flt_to_int(1e12), std::numeric_limits<std::int32_t>::max());
}

} // namespace
