#include "kiv/lurn/SeqInfoLinearTime.h"
#include "kiv/lurn/SeqRunId.h"
#include "kiv/lurn/TempoList.h"
#include "kiv/lurn/TimeConv.h"
#include "kiv/lurn/TimeSigList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using kiv::lurn::SeqInfoLinearTime;
using kiv::lurn::SeqRunId;
using kiv::lurn::SwingResol;
using kiv::lurn::SwingResol_BEAT;
using kiv::lurn::SwingResol_HALF_BEAT;
using kiv::lurn::TempoList;
using kiv::lurn::TimeConv;
using kiv::lurn::TimeSig;
using kiv::lurn::TimeSigList;

TEST(Swing, MovesTheMiddleOfEachPeriod) {
  struct Case {
    int denom;
    SwingResol resol;
    double beat;
    double swung;
  };
  const Case cases[] = {
      {4, SwingResol_BEAT, 0.5, 0.75},       {4, SwingResol_BEAT, 1.5, 1.75},
      {4, SwingResol_BEAT, 0.0, 0.0},        {4, SwingResol_BEAT, 1.0, 1.0},
      {4, SwingResol_BEAT, 2.0, 2.0},        {4, SwingResol_BEAT, 0.25, 0.375},
      {4, SwingResol_BEAT, -0.5, -0.25},     {4, SwingResol_HALF_BEAT, 0.25, 0.375},
      {4, SwingResol_HALF_BEAT, 0.5, 0.5},   {8, SwingResol_BEAT, 0.25, 0.375},
      {8, SwingResol_BEAT, 0.5, 0.5},        {8, SwingResol_HALF_BEAT, 0.125, 0.1875},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "denom " << c.denom << " resol " << c.resol << " beat " << c.beat);
    EXPECT_DOUBLE_EQ(TimeConv::apply_swing_to_beats(c.beat, 0, c.denom, c.resol, 0.75), c.swung);
    EXPECT_DOUBLE_EQ(TimeConv::invert_swing_to_beats(c.swung, 0, c.denom, c.resol, 0.75), c.beat);
  }
}

TEST(Swing, InverseUndoesTheSwingEverywhere) {
  for (const double swing : {0.2, 0.4, 0.6, 0.75, 0.9}) {
    for (double beat = -3; beat < 9; beat += 0.0625) {
      SCOPED_TRACE(testing::Message() << "swing " << swing << " beat " << beat);
      const double swung = TimeConv::apply_swing_to_beats(beat, 1.5, 4, SwingResol_HALF_BEAT, swing);
      EXPECT_NEAR(TimeConv::invert_swing_to_beats(swung, 1.5, 4, SwingResol_HALF_BEAT, swing), beat, 1e-12);
    }
  }
  EXPECT_DOUBLE_EQ(TimeConv::compute_swing_function(0.5, 0.75), 0.75);
  EXPECT_DOUBLE_EQ(TimeConv::compute_swing_function_inverse(0.75, 0.75), 0.5);
}

TEST(Swing, NeutralSwingChangesNothing) {
  SeqInfoLinearTime map; // never built: the neutral value makes no look-up
  for (const double beat : {-1.0, 0.3, 0.5, 4.25, 1e6}) {
    EXPECT_EQ(TimeConv::apply_swing_to_beats(beat, 0, 4, SwingResol_BEAT, 0.5), beat);
    EXPECT_EQ(TimeConv::invert_swing_to_beats(beat, 0, 8, SwingResol_HALF_BEAT, 0.5), beat);
    EXPECT_EQ(TimeConv::apply_swing_to_beats(beat, map, SwingResol_BEAT, 0.5), beat);
    EXPECT_EQ(TimeConv::invert_swing_to_beats(beat, map, SwingResol_BEAT, 0.5), beat);
  }
}

TEST(Swing, TheGridRestartsAtTheBarOfTheTimeMap) {
  TimeSigList sigs;
  sigs.use_timesig(0).set_data(0, 7, 8);
  sigs.add_timesig(TimeSig(1, 4, 4));
  SeqInfoLinearTime map;
  map.build(44100, TempoList(), sigs);
  ASSERT_EQ(map.get_nbr_seg(), 2);
  EXPECT_EQ(map.use_seg(1).get_bar_timestamp_beat(), 3.5);

  EXPECT_DOUBLE_EQ(TimeConv::apply_swing_to_beats(4.0, map, SwingResol_BEAT, 0.75), 4.25);
  EXPECT_DOUBLE_EQ(TimeConv::invert_swing_to_beats(4.25, map, SwingResol_BEAT, 0.75), 4.0);
  EXPECT_DOUBLE_EQ(TimeConv::apply_swing_to_beats(4.5, map, SwingResol_BEAT, 0.75), 4.5);
  // In the 7/8 bar a period is half a beat.
  EXPECT_DOUBLE_EQ(TimeConv::apply_swing_to_beats(0.25, map, SwingResol_BEAT, 0.75), 0.375);
}

TEST(Swing, ASignatureWithoutPositiveDenominatorHasNoGrid) {
  EXPECT_EQ(TimeConv::apply_swing_to_beats(0.5, 0, 0, SwingResol_BEAT, 0.75), 0.5);
  EXPECT_EQ(TimeConv::invert_swing_to_beats(0.5, 0, -4, SwingResol_BEAT, 0.75), 0.5);
}

TEST(RunOrder, LaterRunsSortAfterEarlierOnesAcrossTheWrap) {
  const SeqRunId largest(std::numeric_limits<std::int32_t>::max());
  const SeqRunId smallest(std::numeric_limits<std::int32_t>::min());
  EXPECT_TRUE(largest < smallest);
  EXPECT_FALSE(smallest < largest);
  EXPECT_TRUE(TimeConv::compare_lt_beat_strict(largest, 100.0, smallest, 0.0));
  EXPECT_TRUE(TimeConv::compare_le_beat_strict(largest, 100.0, smallest, 0.0));
  EXPECT_FALSE(TimeConv::compare_lt_beat_strict(smallest, 0.0, largest, 100.0));

  struct Case {
    std::int32_t run_a;
    double beat_a;
    std::int32_t run_b;
    double beat_b;
    bool le;
    bool lt;
  };
  const Case cases[] = {
      {5, 1.0, 5, 1.0, true, false}, {5, 1.0, 5, 2.0, true, true},  {5, 2.0, 5, 1.0, false, false},
      {4, 9.0, 5, 1.0, true, true},  {6, 0.0, 5, 1.0, false, false}, {-1, 3.0, 0, 0.0, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.run_a << ":" << c.beat_a << " vs " << c.run_b << ":" << c.beat_b);
    EXPECT_EQ(TimeConv::compare_le_beat_strict(SeqRunId(c.run_a), c.beat_a, SeqRunId(c.run_b), c.beat_b), c.le);
    EXPECT_EQ(TimeConv::compare_lt_beat_strict(SeqRunId(c.run_a), c.beat_a, SeqRunId(c.run_b), c.beat_b), c.lt);
  }
}

} // namespace
