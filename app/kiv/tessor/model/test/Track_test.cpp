// A track: visibility among its plug-in's tracks, per-user display values,
// focus note and its cue, the duration cache, record arming and its undo
// steps and sessions.

#include "ModelTestKit.h"

#include "kiv/tessor/model/ClientData.h"
#include "kiv/tessor/model/ClientTrackData.h"
#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/tessor/model/PatternInstanceKbd.h"
#include "kiv/tessor/model/PlayheadInfo.h"
#include "kiv/tessor/model/Plugin.h"
#include "kiv/tessor/model/Rack.h"
#include "kiv/tessor/model/SampleInfo.h"
#include "kiv/tessor/model/Selection.h"
#include "kiv/tessor/model/Track.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/vorl/object/Args.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using kiv::vorl::Args;
using Bytes = std::vector<std::uint8_t>;

// One synth with tracks and a class, the local user's client data made.
struct TrackDoc {
  RecordingSlot slot;
  ModelClient client{slot};
  ClientData *self = nullptr;
  Rack *rack = nullptr;
  Plugin *synth = nullptr;
  std::vector<Track *> tracks;
  PatternClassKbd *pattern_class = nullptr;

  explicit TrackDoc(int track_count = 2, const std::string &dsp_id = "X#Synth") {
    client.session([&](Root &root) {
      self = &*root.ext_add_client_data();
      Args none;
      rack = &*root._rack_arr.insert(root._rack_arr.end(), none);
      Args args;
      args.push(std::string("Synth")).push(dsp_id);
      synth = &*rack->_plugin_arr.insert(rack->_plugin_arr.end(), args);
      for (int i = 0; i < track_count; ++i) {
        // Made bare: no per-user record yet.
        Args track_args;
        track_args.push(false);
        tracks.push_back(&*synth->_track_arr.insert(synth->_track_arr.end(), track_args));
      }
      pattern_class = &dynamic_cast<PatternClassKbd &>(*synth->ext_add_pattern_class());
    });
  }

  PatternInstance &add_instance(Track &track, double position, double duration) {
    PatternInstance *instance = nullptr;
    client.session([&](Root &) {
      instance = &dynamic_cast<PatternInstance &>(
          *track.ext_add_pattern_instance(*pattern_class, position, duration, 0.0, 0.0));
    });
    return *instance;
  }

  std::string label() {
    std::string text;
    client.use_root().get_undo_annotation(text);
    return text;
  }
};

TEST(TrackVisibility, AnotherUsersPrivateTrackIsSkippedByFirstAndLast) {
  TrackDoc doc(1);
  // Bob's private tracks before and after ours, carried here as the server
  // would.
  RecordingSlot bob_slot;
  ModelClient bob(bob_slot, ModelClient::Start::empty, 5, 0, "bob");
  doc.client.approve_all(10);
  const auto written = doc.client.write_document();
  ASSERT_EQ(bob.read_document(kiv::vorl::test::data_of(Bytes(written->begin(), written->end()))), 0);
  bob.session([](Root &root) {
    Plugin &p = *root._rack_arr.begin()->_plugin_arr.begin();
    for (bool at_end : {false, true}) {
      Args track_args;
      track_args.push(true);
      p._track_arr.insert(at_end ? p._track_arr.end() : p._track_arr.begin(), track_args);
    }
  });
  std::int64_t rev = 10;
  for (const RecordingSlot::Tx &tx : bob_slot.network_txs()) {
    doc.client.incoming_transaction(kiv::vorl::test::data_of(tx._bytes), tx._desc.get_tx_id(), ++rev);
  }
  ASSERT_EQ(doc.synth->_track_arr.size(), 3U);
  Track &hidden = doc.synth->_track_arr.front();
  Track &ours = *doc.tracks[0];
  EXPECT_FALSE(hidden.is_visible());
  EXPECT_TRUE(hidden.is_private());
  EXPECT_TRUE(ours.is_visible());
  EXPECT_TRUE(ours.is_first());
  EXPECT_TRUE(ours.is_last());
  EXPECT_FALSE(hidden.is_first());
  EXPECT_EQ(ours.get_nbr_track_unit(), 3.0);
  EXPECT_EQ(hidden.get_nbr_track_unit(), 2.0);
  // Bob sees his own.
  Plugin &bobs = *bob.use_root()._rack_arr.begin()->_plugin_arr.begin();
  EXPECT_TRUE(bobs._track_arr.front().is_visible());
  EXPECT_TRUE(bobs._track_arr.front().is_first());
}

TEST(TrackVisibility, AnEmptyPluginHasNoFirstTrackAndTheSecondTrackDefaultsToTwoUnits) {
  TrackDoc doc(2);
  EXPECT_TRUE(doc.tracks[0]->is_first());
  EXPECT_FALSE(doc.tracks[0]->is_last());
  EXPECT_TRUE(doc.tracks[1]->is_last());
  EXPECT_EQ(doc.tracks[1]->get_nbr_track_unit(), 2.0);
  EXPECT_EQ(doc.tracks[0]->get_velocity_lane_height_norm(), 0.3);
  EXPECT_FALSE(doc.tracks[0]->is_velocity_lane_visible()) << "not a VST plug-in";
  EXPECT_FALSE(doc.tracks[0]->is_record_triggered());
}

TEST(TrackFocusNote, ValuesAreClampedAndTheCueTellsASlide) {
  TrackDoc doc(1);
  Track &track = *doc.tracks[0];
  struct Seen {
    bool changed = false;
    bool sliding = false;
    double note = -1;
  } seen;
  kiv::vorl::test::FunctionObserver observer;
  observer._on_changed = [&](kiv::vorl::Object &) {
    if (!track.is_invalid()) {
      return;
    }
    seen.changed = track.focus_note_changed();
    seen.sliding = track.is_focus_note_sliding();
    seen.note = track.get_focus_note();
  };
  doc.client.bind(observer);
  doc.client.session([&](Root &) {
    track.ext_set_focus_note(64.0);
    track.ext_set_focus_note(-5.0, false);
  });
  EXPECT_EQ(seen.note, 0.0);
  EXPECT_FALSE(seen.sliding);
  doc.client.session([&](Root &) { track.ext_set_focus_note(200.0, true); });
  EXPECT_EQ(seen.note, 127.0);
  EXPECT_TRUE(seen.sliding);
  EXPECT_TRUE(seen.changed);
  doc.client.input([&](Root &) { track.tx_set_focus_note(60.0, false); });
  EXPECT_EQ(seen.note, 60.0);
  EXPECT_FALSE(seen.sliding);
  // A peer's empty element is no slide.
  doc.client.session([&](Root &) {
    track.ext_set_focus_note(61.0, true);
    track._focus_note_cue.fire(nullptr, 0);
  });
  EXPECT_EQ(seen.note, 61.0);
  EXPECT_FALSE(seen.sliding);
  EXPECT_EQ(doc.label(), "Change Track Focus Note");
  static kiv::vorl::test::FunctionObserver idle;
  doc.client.bind(idle);
}

TEST(TrackFocusNote, JoiningAnOpenSessionAddsNoStep) {
  TrackDoc doc(1);
  Track &track = *doc.tracks[0];
  doc.client.input([&](Root &) { track.tx_set_name("Bass"); });
  EXPECT_EQ(doc.label(), "Change Track Name");
  doc.client.session([&](Root &) { track.join_set_focus_note(30.0, true); });
  EXPECT_EQ(track.get_focus_note(), 30.0);
  EXPECT_EQ(doc.label(), "Change Track Name") << "joined the open session";
  doc.client.input([&](Root &) { track.join_set_focus_note(40.0, false); });
  EXPECT_EQ(track.get_focus_note(), 40.0);
  EXPECT_EQ(doc.label(), "Change Track Focus Note");
}

TEST(TrackUnits, HeightsAreClampedAndEachTxIsOneLabelledStep) {
  TrackDoc doc(1);
  Track &track = *doc.tracks[0];
  doc.client.input([&](Root &) { track.tx_set_nbr_track_unit(1.0); });
  EXPECT_EQ(track.get_nbr_track_unit(), 2.0);
  EXPECT_EQ(doc.label(), "Set Track Octave Number");
  doc.client.input([&](Root &) { track.tx_set_nbr_track_unit(20.0); });
  EXPECT_EQ(track.get_nbr_track_unit(), 10.583333333333334);
  struct Case {
    std::function<void()> run;
    const char *label;
  };
  const std::vector<Case> cases = {
      {[&] { track.tx_set_name("Lead"); }, "Change Track Name"},
      {[&] { track.tx_toggle_quiet(); }, "Toggle Track Mute"},
      {[&] { track.tx_set_midi_channel(9); }, "Change Track MIDI Channel"},
      {[&] { track.tx_show_velocity_lane(false); }, "Change Velocity Lane Visibility"},
      {[&] { track.tx_toggle_record_trigger(false); }, "Toggle Track Record"},
  };
  for (const Case &c : cases) {
    doc.client.input([&](Root &) { c.run(); });
    EXPECT_EQ(doc.label(), c.label);
  }
  EXPECT_EQ(track.get_name(), "Lead");
  EXPECT_TRUE(track.is_quiet());
  EXPECT_EQ(track.get_midi_channel(), 9);
  EXPECT_TRUE(track.is_record_triggered());
}

TEST(TrackUnits, AMidiChannelOutsideZeroToFifteenIsRefused) {
  TrackDoc doc(1);
  Track &track = *doc.tracks[0];
  doc.client.input([&](Root &) { track.tx_set_midi_channel(15); });
  for (int bad : {16, 17, -1, 1000}) {
    const std::string label = doc.label();
    doc.client.input([&](Root &) { track.tx_set_midi_channel(bad); });
    EXPECT_EQ(track.get_midi_channel(), 15) << bad;
    EXPECT_EQ(doc.label(), label) << "no step for " << bad;
  }
  bool set = true;
  doc.client.session([&](Root &) { set = track.ext_set_midi_channel(16); });
  EXPECT_FALSE(set);
}

TEST(TrackSessions, ACommittedDragIsNoUndoStepAndARevertedOneChangesNothing) {
  TrackDoc doc(1);
  Track &track = *doc.tracks[0];
  doc.client.input([&](Root &) { track.tx_set_name("Keys"); });
  bool started = false;
  doc.client.input([&](Root &) {
    started = track.start_session();
    track.session_set_nbr_track_unit(1.0);
    track.session_set_nbr_track_unit(4.0);
    track.session_set_velocity_lane_height_norm(0.75);
    track.session_set_focus_note(90.0, true);
    track.commit_session();
  });
  EXPECT_TRUE(started);
  EXPECT_EQ(track.get_nbr_track_unit(), 4.0);
  EXPECT_EQ(track.get_velocity_lane_height_norm(), 0.75);
  EXPECT_EQ(track.get_focus_note(), 90.0);
  EXPECT_EQ(doc.label(), "Change Track Name") << "sessions are no undo steps";
  doc.client.input([&](Root &) {
    ASSERT_TRUE(track.start_session());
    track.session_set_nbr_track_unit(6.0);
    track.revert_session();
  });
  EXPECT_EQ(track.get_nbr_track_unit(), 4.0);
  bool second = true;
  doc.client.input([&](Root &) {
    ASSERT_TRUE(track.start_session());
    second = track.start_session();
    track.commit_session();
  });
  EXPECT_FALSE(second) << "one session at a time";
}

TEST(TrackDuration, RemovingTheInstanceThatEndsLastRescansAndAnEarlierOneDoesNot) {
  TrackDoc doc(1);
  Track &track = *doc.tracks[0];
  PatternInstance &early = doc.add_instance(track, 0.0, 2.0);
  PatternInstance &late = doc.add_instance(track, 4.0, 4.0);
  EXPECT_EQ(track.get_duration(), 8.0);
  PatternInstance &middle = doc.add_instance(track, 2.0, 3.0);
  EXPECT_EQ(track.get_duration(), 8.0);
  doc.client.session([&](Root &) { early.erase_from_parent(); });
  EXPECT_EQ(track.get_duration(), 8.0);
  doc.client.session([&](Root &) { late.ext_set_duration(1.0); });
  EXPECT_EQ(track.get_duration(), 5.0) << "the last end shrank: rescanned";
  doc.client.session([&](Root &) { middle.erase_from_parent(); });
  EXPECT_EQ(track.get_duration(), 5.0);
  doc.client.session([&](Root &) { late.erase_from_parent(); });
  EXPECT_EQ(track.get_duration(), 0.0);
  PatternInstance &far = doc.add_instance(track, 10.0, 1.0);
  EXPECT_EQ(track.get_duration(), 11.0);
  EXPECT_EQ(track.get_pattern_instance_at(10.5), &far);
  EXPECT_EQ(track.get_pattern_instance_at(11.0), nullptr);
  std::list<PatternInstance *> found;
  track.collect(found, *doc.pattern_class);
  EXPECT_EQ(found.size(), 1U);
  EXPECT_TRUE(track.has_pattern_instance_kbd());
}

TEST(TrackRecord, ArmingDisarmsTheOtherTracksAndDisarmingTheLastDisarmsThePlayhead) {
  TrackDoc doc(3);
  Track &a = *doc.tracks[0];
  Track &b = *doc.tracks[1];
  doc.client.input([&](Root &) { a.tx_toggle_record_trigger(false); });
  doc.client.input([&](Root &) { b.tx_toggle_record_trigger(false); });
  EXPECT_FALSE(a.is_record_triggered()) << "one armed track per plug-in";
  EXPECT_TRUE(b.is_record_triggered());
  // The playhead armed too, by its cue.
  PlayheadInfo &playhead = doc.self->use_playhead_info();
  doc.client.session([&](Root &) {
    const std::uint8_t arm = 1;
    playhead._record_trigger_cue.fire(&arm, 1);
  });
  EXPECT_TRUE(playhead.is_record_triggered());
  doc.client.input([&](Root &) { b.tx_toggle_record_trigger(false); });
  EXPECT_FALSE(b.is_record_triggered());
  EXPECT_FALSE(playhead.is_record_triggered()) << "no track armed any more";
}

TEST(TrackRecord, ResettingEveryUsersArmKeepsThePlayheadWhileAnotherTrackIsArmed) {
  TrackDoc doc(2);
  Track &a = *doc.tracks[0];
  Track &b = *doc.tracks[1];
  doc.client.session([&](Root &) {
    a.ext_set_record_trigger(true, false);
    doc.tracks[1]->ext_use_self_client_data()._record_triggered_flag = true;
    const std::uint8_t arm = 1;
    doc.self->use_playhead_info()._record_trigger_cue.fire(&arm, 1);
  });
  EXPECT_TRUE(a.is_record_triggered());
  doc.client.session([&](Root &) { a.ext_reset_record_trigger(); });
  EXPECT_TRUE(doc.self->use_playhead_info().is_record_triggered()) << "b is still armed";
  doc.client.session([&](Root &) { b.ext_reset_record_trigger_all_clients(); });
  EXPECT_FALSE(b.is_record_triggered());
}

TEST(TrackSignals, AddSamplesCarriesACountedListAndFailureNothing) {
  TrackDoc doc(1);
  kiv::tessor::model::test::take_signals(doc.slot);
  SampleAddInfo info;
  info._position = 2.0;
  info._name = "kick";
  doc.client.input([&](Root &) {
    doc.tracks[0]->signal_add_samples({info, info});
    doc.tracks[0]->signal_add_sample_failed();
  });
  const auto signals = kiv::tessor::model::test::take_signals(doc.slot);
  ASSERT_EQ(signals.size(), 2U);
  EXPECT_EQ(signals[0]._type, static_cast<std::uint32_t>(Track::Signal_ADD_SAMPLES));
  EXPECT_EQ(signals[0]._ref, doc.tracks[0]->get_ref());
  kiv::util::BinaryStreamInput in(signals[0]._payload);
  std::uint32_t count = 0;
  ASSERT_EQ(in.read(count), 0);
  EXPECT_EQ(count, 2U);
  SampleAddInfo back;
  back.read(in);
  EXPECT_EQ(back._name, "kick");
  EXPECT_EQ(back._position, 2.0);
  EXPECT_EQ(signals[1]._type, static_cast<std::uint32_t>(Track::Signal_ADD_SAMPLE_FAILED));
  EXPECT_TRUE(signals[1]._payload.empty());
}

TEST(TrackHeight, ARemovedTrackReportsZeroAndAChangedTotal) {
  TrackDoc doc(2);
  Track &b = *doc.tracks[1];
  struct Seen {
    double total = -1;
    bool changed = false;
    bool done = false;
  } seen;
  kiv::vorl::test::FunctionObserver observer;
  observer._on_changed = [&](kiv::vorl::Object &) {
    // The track is freed after the change that removed it.
    if (seen.done || !b.is_invalid()) {
      return;
    }
    seen.done = true;
    seen.total = b.get_total_nbr_track_unit();
    seen.changed = b.total_nbr_track_unit_changed();
  };
  doc.client.bind(observer);
  doc.client.session([&](Root &) { b.erase_from_parent(); });
  EXPECT_EQ(seen.total, 0.0);
  EXPECT_TRUE(seen.changed);
  static kiv::vorl::test::FunctionObserver idle;
  doc.client.bind(idle);
}

TEST(TrackSelection, IsInSelectionAsksTheLocalSequencerSelection) {
  TrackDoc doc(2);
  EXPECT_FALSE(doc.tracks[0]->is_in_selection());
  doc.client.input([&](Root &) { doc.self->use_selection_sequence().tx_select(*doc.tracks[0], false); });
  EXPECT_TRUE(doc.tracks[0]->is_in_selection());
  EXPECT_FALSE(doc.tracks[1]->is_in_selection());
}

} // namespace
