// Musical time against the root's time map, and moving pattern instances to
// other tracks with their classes.

#include "ModelTestKit.h"

#include "kiv/tessor/model/MusicTime.h"
#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/tessor/model/PatternInstanceKbd.h"
#include "kiv/vorl/object/Args.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using kiv::vorl::Args;
using MusicTime = std::tuple<std::int32_t, int, int, double>;

struct TimeDoc {
  RecordingSlot slot;
  ModelClient client{slot};

  explicit TimeDoc(std::int64_t num = 4, std::int64_t den = 4) {
    client.session([&](Root &root) {
      root.ext_add_tempo(0.0, 120.0);
      root.ext_add_signature(0.0, num, den);
    });
    client.use_root().invalidate_silt();
  }
  Root &root() { return client.use_root(); }
  MusicTime at(double position) {
    MusicTime t;
    to_music_time(std::get<0>(t), std::get<1>(t), std::get<2>(t), std::get<3>(t), root(), position);
    return t;
  }
};

TEST(MusicTime, PositionsInFourFourAndSixEight) {
  TimeDoc four;
  const MusicTime origin = four.at(0.0);
  const MusicTime later = four.at(5.5);
  EXPECT_EQ(std::get<0>(later), std::get<0>(origin) + 1) << "the next bar";
  EXPECT_EQ(std::get<1>(later), 1);
  EXPECT_EQ(std::get<2>(later), 2);
  EXPECT_DOUBLE_EQ(std::get<3>(later), 0.0);
  EXPECT_EQ(std::get<1>(origin), 0);
  EXPECT_EQ(std::get<2>(origin), 0);
  TimeDoc six(6, 8);
  const MusicTime eighth = six.at(1.0);
  EXPECT_EQ(std::get<1>(eighth), 2);
  EXPECT_EQ(std::get<2>(eighth), 0);
}

TEST(MusicTime, AHairBelowABeatRoundsUpOnlyForPositions) {
  TimeDoc doc;
  const double hair = 1.0 - 1e-7;
  const MusicTime t = doc.at(hair);
  EXPECT_EQ(std::get<1>(t), 1) << "within the tolerance of beat 1";
  EXPECT_EQ(std::get<2>(t), 0);
  std::int32_t bars = 0;
  int beats = 0;
  int sixteenths = 0;
  double ticks = 0.0;
  to_music_time_duration(bars, beats, sixteenths, ticks, doc.root(), 0.0, hair);
  EXPECT_EQ(bars, 0);
  EXPECT_EQ(beats, 0) << "durations take no tolerance";
  EXPECT_EQ(sixteenths, 3);
  to_music_time_duration(bars, beats, sixteenths, ticks, doc.root(), 0.0, 9.5);
  EXPECT_EQ(bars, 2);
  EXPECT_EQ(beats, 1);
  EXPECT_EQ(sixteenths, 2);
  double duration = 0.0;
  to_duration(duration, doc.root(), 2, 1, 2, 0.0, 0.0);
  EXPECT_DOUBLE_EQ(duration, 9.5);
}

TEST(MusicTime, ToPositionUndoesToMusicTime) {
  TimeDoc doc;
  for (double position : {0.0, 1.25, 5.5, 17.0 + 1.0 / 960.0, 123.75}) {
    const MusicTime t = doc.at(position);
    double back = -1.0;
    to_position(back, doc.root(), std::get<0>(t), std::get<1>(t), std::get<2>(t), std::get<3>(t));
    EXPECT_NEAR(back, position, 1e-9) << position;
  }
}

TEST(MusicTime, ABackwardDeltaCountsTowardsZero) {
  TimeDoc doc;
  std::int32_t bars = 9;
  int beats = 9;
  int sixteenths = 9;
  double ticks = 9.0;
  to_music_time_delta(bars, beats, sixteenths, ticks, doc.root(), 8.0, -0.25);
  EXPECT_EQ(bars, 0);
  EXPECT_EQ(beats, 0);
  EXPECT_EQ(sixteenths, -1);
  EXPECT_NEAR(ticks, 0.0, 1e-9);
  to_music_time_delta(bars, beats, sixteenths, ticks, doc.root(), 2.0, 5.0);
  EXPECT_EQ(bars, 1);
  EXPECT_EQ(beats, 1);
  EXPECT_EQ(sixteenths, 0);
}

TEST(MusicTime, ASignatureWithoutAPositivePartDividesNothing) {
  for (const auto &[num, den] : std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 4}, {4, 0}, {-3, -8}}) {
    TimeDoc doc(num, den);
    const MusicTime t = doc.at(5.5);
    EXPECT_GE(std::get<1>(t), 0);
    EXPECT_TRUE(std::isfinite(std::get<3>(t)));
    std::int32_t bars = 0;
    int beats = 0;
    int sixteenths = 0;
    double ticks = 0.0;
    to_music_time_duration(bars, beats, sixteenths, ticks, doc.root(), 0.0, 3.0);
    to_music_time_delta(bars, beats, sixteenths, ticks, doc.root(), 0.0, -3.0);
    EXPECT_TRUE(std::isfinite(ticks));
    double duration = 0.0;
    to_duration(duration, doc.root(), 1, 1, 1, 1.0, 0.0);
    EXPECT_TRUE(std::isfinite(duration));
  }
}

// Two plug-ins of one rack, one track each; a class with one instance on
// the first track.
struct MoveDoc {
  RecordingSlot slot;
  ModelClient client{slot};
  Plugin *a = nullptr;
  Plugin *b = nullptr;
  PatternClass *pattern = nullptr;
  PatternInstance *instance = nullptr;
  PatternInstance *second = nullptr;

  MoveDoc() {
    client.session([&](Root &root) {
      Args none;
      Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
      for (Plugin **p : {&a, &b}) {
        Args args;
        args.push(std::string("P")).push(std::string("X#Synth"));
        *p = &*rack._plugin_arr.insert(rack._plugin_arr.end(), args);
        (*p)->ext_insert_track(3.0, false);
      }
      a->ext_insert_track(3.0, false);
      pattern = &*a->ext_add_pattern_class();
      for (PatternInstance **i : {&instance, &second}) {
        Args instance_args;
        instance_args.push(pattern->get_ref()).push(0.0).push(4.0).push(0.0).push(4.0).push(0.0).push(false);
        Track &track = a->use_track_arr().front();
        *i = &dynamic_cast<PatternInstance &>(*track._temporal_event_coll.insert<PatternInstanceKbd>(instance_args));
      }
    });
    std::int64_t nbr = 0;
    client.use_root().cache_track_nbr(nbr);
  }
};

TEST(MusicTime, AClassFollowsItsOnlyInstancesIntoAnotherPlugin) {
  MoveDoc doc;
  // a has tracks 0 and 2 (numbered in chain order: a's two, then b's).
  Track &b_track = doc.b->use_track_arr().front();
  ASSERT_EQ(b_track.get_track_nbr(), 2);
  doc.client.session([&](Root &root) { ext_move_track(root, {doc.instance, doc.second}, 2); });
  EXPECT_EQ(b_track._temporal_event_coll.size(), 2u);
  EXPECT_TRUE(doc.a->use_pattern_class_coll().empty()) << "the class left without instances goes";
  ASSERT_EQ(doc.b->use_pattern_class_coll().size(), 1u);
  const PatternClass &copy = *doc.b->use_pattern_class_coll().begin();
  EXPECT_EQ(static_cast<PatternClass *>(doc.instance->_class_ref), &copy);
  EXPECT_EQ(static_cast<PatternClass *>(doc.second->_class_ref), &copy) << "moved together, one copy";
}

TEST(MusicTime, WithinOnePluginTheClassStaysAndPastTheLastTrackNothingMoves) {
  MoveDoc doc;
  doc.client.session([&](Root &root) { ext_move_track(root, {doc.instance}, 1); });
  Track &a_second = *++doc.a->use_track_arr().begin();
  EXPECT_EQ(a_second._temporal_event_coll.size(), 1u);
  EXPECT_EQ(static_cast<PatternClass *>(doc.instance->_class_ref), doc.pattern);
  EXPECT_EQ(doc.a->use_pattern_class_coll().size(), 1u);
  doc.client.session([&](Root &root) { ext_move_track(root, {doc.second}, 50); });
  EXPECT_EQ(doc.a->use_track_arr().front()._temporal_event_coll.size(), 1u);
}

} // namespace
