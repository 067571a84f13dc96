// Imports of sample files into new tape racks, finished recordings turned
// into samples and pattern instances (over real WAV files in the sample
// cache), and the scissor tool's cut session.

#include "ModelTestKit.h"

#include "../../client/pace/file/test/SoundFixtures.h"
#include "kiv/tessor/client/pace/file/SampleCachePaths.h"
#include "kiv/tessor/model/Master.h"
#include "kiv/tessor/model/NoteTape.h"
#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/tessor/model/PatternClassTape.h"
#include "kiv/tessor/model/PatternInstanceKbd.h"
#include "kiv/tessor/model/PatternInstanceTape.h"
#include "kiv/tessor/model/RecordingInfo.h"
#include "kiv/tessor/model/SampleInfo.h"
#include "kiv/tessor/model/Tape.h"
#include "kiv/tessor/model/TemporalEventGroupTapeNote.h"
#include "kiv/vorl/object/Args.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <list>
#include <string>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::client::pace::SampleCachePaths;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using kiv::vorl::Args;

// A project with one instrument track and one tape track, the sample cache
// in a temporary folder.
struct RecDoc {
  kiv::test::TempDir dir;
  RecordingSlot slot;
  ModelClient client{slot};
  Plugin *synth = nullptr;
  Tape *tape = nullptr;
  Track *synth_track = nullptr;
  Track *tape_track = nullptr;

  RecDoc() {
    SampleCachePaths::use_instance().set_sample_path(dir.path());
    std::filesystem::create_directories(dir / "main");
    client.session([&](Root &root) {
      root.ext_init();
      root.ext_add_client_data();
      Args none;
      Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
      Args synth_args;
      synth_args.push(std::string("Synth")).push(std::string("X#Synth"));
      synth = &*rack._plugin_arr.insert(rack._plugin_arr.end(), synth_args);
      synth_track = &*synth->ext_insert_track(3.0, false);
      Args tape_none;
      Rack &tape_rack = *root._rack_arr.insert(root._rack_arr.end(), tape_none);
      Args tape_args;
      tape_args.push(std::string("Tape")).push(std::string(Rack::TAPE_DSP_ID));
      tape = &dynamic_cast<Tape &>(*tape_rack._plugin_arr.insert<Tape>(tape_rack._plugin_arr.end(), tape_args));
      tape_track = &*tape->ext_insert_track(3.0, false);
    });
  }

  Root &root() { return client.use_root(); }

  kiv::sys::Guid write_take(std::int64_t frames) {
    kiv::sys::Guid guid;
    guid.generate();
    kiv::tessor::client::pace::test::write_sound(SampleCachePaths::use_instance().get_sample_wav_path(guid),
                                                 SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100,
                                                 kiv::tessor::client::pace::test::make_frames(frames, 1));
    return guid;
  }

  RecordingInfo take(const Plugin &plugin, const Track &track, double position, double duration) {
    RecordingInfo info;
    info._sample_id = kiv::sys::Guid();
    info._plugin_ref = plugin.get_ref();
    info._track_ref = track.get_ref();
    info._rec_position = position;
    info._position = position;
    info._duration = duration;
    return info;
  }

  std::string label() {
    std::string text;
    root().get_undo_annotation(text);
    return text;
  }

  std::vector<PatternInstance *> instances(Track &track) {
    std::vector<PatternInstance *> list;
    for (TemporalEvent &event : track._temporal_event_coll) {
      if (auto *instance = dynamic_cast<PatternInstance *>(&event)) {
        list.push_back(instance);
      }
    }
    return list;
  }
};

NoteTape &tape_note_of(PatternInstance &instance) {
  PatternClass *pattern_class = instance._class_ref;
  auto &group = dynamic_cast<TemporalEventGroupTapeNote &>(*pattern_class->_temporal_event_group_coll.begin());
  return dynamic_cast<NoteTape &>(*group._temporal_event_coll.begin());
}

// The rack whose tape plays the sample, or null.
Rack *rack_playing(Root &root, const Sample *sample) {
  for (Rack &rack : root._rack_arr) {
    for (Plugin &plugin : rack._plugin_arr) {
      for (Track &track : plugin.use_track_arr()) {
        for (TemporalEvent &event : track._temporal_event_coll) {
          auto *instance = dynamic_cast<PatternInstanceTape *>(&event);
          if (instance != nullptr && static_cast<Sample *>(tape_note_of(*instance)._sample_ref) == sample) {
            return &rack;
          }
        }
      }
    }
  }
  return nullptr;
}

TEST(RootSample, AKeyboardTakeBecomesASelectedPatternAndSetsTheFocusNote) {
  RecDoc doc;
  std::list<RecordingInfo> infos;
  RecordingInfo info = doc.take(*doc.synth, *doc.synth_track, 4.0, 8.0);
  info._note_raw_data_list.push_back({0.0, 1.0, 60, 0.8});
  info._note_raw_data_list.push_back({1.0, 1.0, 67, 0.5});
  infos.push_back(info);
  doc.client.input([&](Root &root) { root.tx_add_recording(infos); });
  EXPECT_EQ(doc.label(), "Add Recorded Materials");
  const auto instances = doc.instances(*doc.synth_track);
  ASSERT_EQ(instances.size(), 1u);
  EXPECT_EQ(infos.front()._pattern_instance_ptr, instances[0]);
  EXPECT_EQ(instances[0]->_position, 4.0);
  EXPECT_EQ(instances[0]->_duration, 8.0);
  EXPECT_NE(dynamic_cast<PatternInstanceKbd *>(instances[0]), nullptr);
  EXPECT_DOUBLE_EQ(doc.synth_track->get_focus_note(), 63.5);
  EXPECT_TRUE(doc.root().use_self_client_data()->use_selection_sequence().contains(*instances[0]));
  EXPECT_EQ(infos.front()._sample_ptr, nullptr);
  // A second take on a track that has keyboard patterns leaves the focus.
  std::list<RecordingInfo> more;
  RecordingInfo second = doc.take(*doc.synth, *doc.synth_track, 20.0, 4.0);
  second._note_raw_data_list.push_back({0.0, 1.0, 10, 0.8});
  more.push_back(second);
  doc.client.input([&](Root &root) { root.tx_add_recording(more); });
  EXPECT_DOUBLE_EQ(doc.synth_track->get_focus_note(), 63.5);
}

TEST(RootSample, ATakeThatStartedAfterItsSpanMakesNothing) {
  RecDoc doc;
  std::list<RecordingInfo> infos;
  RecordingInfo late = doc.take(*doc.synth, *doc.synth_track, 0.0, 4.0);
  late._rec_position = 4.0; // offset 4 = duration
  late._note_raw_data_list.push_back({0.0, 1.0, 60, 0.8});
  infos.push_back(late);
  RecordingInfo part = doc.take(*doc.synth, *doc.synth_track, 8.0, 4.0);
  part._rec_position = 9.0;
  infos.push_back(part);
  const double focus_before = doc.synth_track->get_focus_note();
  doc.client.input([&](Root &root) { root.tx_add_recording(infos); });
  EXPECT_EQ(infos.front()._pattern_instance_ptr, nullptr);
  const auto instances = doc.instances(*doc.synth_track);
  ASSERT_EQ(instances.size(), 1u);
  EXPECT_EQ(instances[0]->_position, 9.0);
  EXPECT_EQ(instances[0]->_duration, 3.0);
  EXPECT_EQ(instances[0]->_class_offset, 1.0);
  EXPECT_EQ(doc.synth_track->get_focus_note(), focus_before) << "no notes, no change";
  EXPECT_EQ(doc.synth->use_pattern_class_coll().size(), 1u) << "the late take made no class";
}

TEST(RootSample, TapeTakesReadTheirWavAndLastAtLeastAThousandBeats) {
  RecDoc doc;
  std::list<RecordingInfo> infos;
  for (double sample_duration : {10.0, 200.0}) {
    RecordingInfo info = doc.take(*doc.tape, *doc.tape_track, sample_duration == 10.0 ? 0.0 : 16.0, 8.0);
    info._sample_id = doc.write_take(4410);
    info._sample_position = 0.5;
    info._sample_duration = sample_duration;
    infos.push_back(info);
  }
  doc.client.input([&](Root &root) { root.tx_add_recording(infos); });
  EXPECT_EQ(doc.root()._sample_coll.size(), 2u);
  std::vector<double> durations;
  for (RecordingInfo &info : infos) {
    ASSERT_NE(info._sample_ptr, nullptr);
    EXPECT_EQ(info._sample_ptr->get_nbr_sample(), 4410);
    EXPECT_EQ(kiv::sys::Guid(info._sample_ptr->use_guid()), info._sample_id);
    ASSERT_NE(info._pattern_instance_ptr, nullptr);
    EXPECT_NE(dynamic_cast<PatternInstanceTape *>(info._pattern_instance_ptr), nullptr);
    NoteTape &note = tape_note_of(*info._pattern_instance_ptr);
    EXPECT_EQ(note._position, 0.5);
    EXPECT_EQ(static_cast<Sample *>(note._sample_ref), info._sample_ptr);
    EXPECT_EQ(static_cast<Sample *>(note._original_sample_ref), info._sample_ptr);
    durations.push_back(note._duration);
  }
  EXPECT_EQ(durations, (std::vector<double>{1000.0, 1600.0}));
  EXPECT_EQ(doc.label(), "Add Recorded Materials");
}

TEST(RootSample, OneBadTakeIsSkippedAndTheOthersStay) {
  RecDoc doc;
  std::list<RecordingInfo> infos;
  RecordingInfo good = doc.take(*doc.tape, *doc.tape_track, 0.0, 4.0);
  good._sample_id = doc.write_take(100);
  infos.push_back(good);
  RecordingInfo no_file = doc.take(*doc.tape, *doc.tape_track, 8.0, 4.0);
  no_file._sample_id.generate(); // nothing in the cache
  infos.push_back(no_file);
  RecordingInfo wrong_track = doc.take(*doc.tape, *doc.synth_track, 16.0, 4.0);
  wrong_track._sample_id = doc.write_take(100);
  infos.push_back(wrong_track);
  RecordingInfo stale = doc.take(*doc.tape, *doc.tape_track, 24.0, 4.0);
  stale._plugin_ref = 987654;
  stale._sample_id = doc.write_take(100);
  infos.push_back(stale);
  kiv::test::LogCapture log;
  doc.client.input([&](Root &root) { root.tx_add_recording(infos); });
  EXPECT_TRUE(log.contains("tx_add_recording_sample : Plugin/Track problem"));
  EXPECT_EQ(doc.root()._sample_coll.size(), 1u);
  const auto instances = doc.instances(*doc.tape_track);
  ASSERT_EQ(instances.size(), 1u);
  EXPECT_EQ(instances[0], infos.front()._pattern_instance_ptr);
  EXPECT_TRUE(doc.instances(*doc.synth_track).empty());
}

TEST(RootSample, ATakeCutsAwayWhatItCovers) {
  RecDoc doc;
  PatternClass *pattern = nullptr;
  doc.client.session([&](Root &) {
    pattern = &*doc.synth->ext_add_pattern_class();
    doc.synth_track->ext_add_pattern_instance(*pattern, 0.0, 16.0, 0.0, 0.0);
  });
  std::list<RecordingInfo> infos{doc.take(*doc.synth, *doc.synth_track, 4.0, 4.0)};
  doc.client.input([&](Root &root) { root.tx_add_recording(infos); });
  std::vector<std::pair<double, double>> spans;
  for (PatternInstance *instance : doc.instances(*doc.synth_track)) {
    spans.emplace_back(instance->_position, instance->_duration);
  }
  std::sort(spans.begin(), spans.end());
  EXPECT_EQ(spans, (std::vector<std::pair<double, double>>{{0.0, 4.0}, {4.0, 4.0}, {8.0, 8.0}}));
  // The right piece plays on from where the old instance was.
  for (PatternInstance *instance : doc.instances(*doc.synth_track)) {
    if (instance->_position == 8.0) {
      EXPECT_EQ(instance->_class_offset, 8.0);
      EXPECT_EQ(instance->_loop_phase, 0.0);
      EXPECT_EQ(instance->_core_duration, 8.0);
      EXPECT_EQ(static_cast<PatternClass *>(instance->_class_ref), pattern) << "linked";
    }
  }
}

TEST(RootSample, ACutSessionIsOneStep) {
  RecDoc doc;
  PatternClass *pattern = nullptr;
  PatternInstance *first = nullptr;
  PatternInstance *second = nullptr;
  doc.client.session([&](Root &) {
    pattern = &*doc.synth->ext_add_pattern_class();
    first = &dynamic_cast<PatternInstance &>(
        *doc.synth_track->ext_add_pattern_instance(*pattern, 0.0, 8.0, 0.0, 0.0));
    second = &dynamic_cast<PatternInstance &>(
        *doc.synth_track->ext_add_pattern_instance(*pattern, 8.0, 8.0, 0.0, 0.0));
  });
  std::list<PatternInstance *> pieces;
  doc.client.input([&](Root &root) {
    ASSERT_TRUE(root.start_cut_session());
    EXPECT_FALSE(root.start_cut_session()) << "one session at a time";
    root.session_cut(*doc.synth_track, pieces, *first, 2.0, false);
    root.session_cut(*doc.synth_track, pieces, *second, 3.0, true);
    root.session_cut(*doc.synth_track, pieces, *second, 30.0, true); // outside: nothing
    root.commit_cut_session();
  });
  EXPECT_EQ(pieces.size(), 4u);
  EXPECT_EQ(doc.instances(*doc.synth_track).size(), 4u);
  EXPECT_EQ(doc.label(), "Cut Pattern Instances");
  EXPECT_EQ(first->_duration, 2.0);
  EXPECT_EQ(doc.synth->use_pattern_class_coll().size(), 2u) << "the unlinked cut copied the class";
  std::string label;
  std::string selection;
  doc.client.input([&](Root &root) { EXPECT_EQ(root.undo(label, selection), 0); });
  EXPECT_EQ(label, "Cut Pattern Instances");
  EXPECT_EQ(doc.instances(*doc.synth_track).size(), 2u);
}

TEST(RootSample, ImportsMakeTapeRacksAndUndoKeepsTheSamples) {
  for (int count : {1, 2}) {
    RecDoc doc;
    std::list<PluginCreateInfo> creates;
    std::list<SampleAddInfo> adds;
    for (int i = 0; i < count; ++i) {
      PluginCreateInfo create;
      create._type = PluginCreateInfo::Type_ADD_IN_NEW_RACK;
      create._display_name = "Tape";
      create._dsp_identifier = Rack::TAPE_DSP_ID;
      create._pin_conf_info._out = {2};
      creates.push_back(create);
      SampleInfo info(doc.write_take(44100));
      info.put(doc.root(), 2.0);
      SampleAddInfo add(info);
      add._position = 2.0;
      add._name = "take " + std::to_string(i);
      adds.push_back(add);
    }
    const std::size_t racks_before = doc.root()._rack_arr.size();
    bool done = false;
    doc.client.input([&](Root &root) { done = root.tx_add_sample(creates, adds); });
    ASSERT_TRUE(done);
    EXPECT_EQ(doc.label(), count == 1 ? "Add Sample" : "Add Samples");
    EXPECT_EQ(doc.root()._rack_arr.size(), racks_before + static_cast<std::size_t>(count));
    EXPECT_EQ(doc.root()._sample_coll.size(), 2u * static_cast<std::size_t>(count));
    for (SampleAddInfo &add : adds) {
      ASSERT_NE(add._sample_ptr, nullptr);
      ASSERT_NE(add._original_sample_ptr, nullptr);
      Rack *rack = rack_playing(doc.root(), add._sample_ptr);
      ASSERT_NE(rack, nullptr);
      Master *master = doc.root().use_master_rack();
      EXPECT_FALSE(doc.root().find(*rack, 0, *master, 0).is_end());
      auto *tape = dynamic_cast<Tape *>(&rack->front());
      ASSERT_NE(tape, nullptr);
      Track &track = tape->use_track_arr().front();
      const auto instances = doc.instances(track);
      ASSERT_EQ(instances.size(), 1u);
      EXPECT_EQ(instances[0]->_position, 2.0);
      EXPECT_NEAR(instances[0]->_duration, 2.0 - 0.03, 0.5) << "one second at 120, snapped";
      PatternClass *pattern_class = instances[0]->_class_ref;
      EXPECT_EQ(pattern_class->_name.to_string(), add._name);
      NoteTape &note = tape_note_of(*instances[0]);
      EXPECT_EQ(static_cast<Sample *>(note._sample_ref), add._sample_ptr);
      EXPECT_EQ(static_cast<Sample *>(note._original_sample_ref), add._original_sample_ptr);
      EXPECT_EQ(note._duration, 10000.0);
    }
    std::string label;
    std::string selection;
    doc.client.input([&](Root &root) { EXPECT_EQ(root.undo(label, selection), 0); });
    EXPECT_EQ(doc.root()._rack_arr.size(), racks_before);
    EXPECT_EQ(doc.root()._sample_coll.size(), 2u * static_cast<std::size_t>(count)) << "undo keeps the samples";
  }
}

TEST(RootSample, AnImportPairWithoutARackIsSkipped) {
  RecDoc doc;
  std::list<PluginCreateInfo> creates;
  std::list<SampleAddInfo> adds;
  PluginCreateInfo stale;
  stale._type = PluginCreateInfo::Type_INSERT_IN_RACK;
  stale._rack_ref = 987654;
  stale._dsp_identifier = Rack::TAPE_DSP_ID;
  creates.push_back(stale);
  PluginCreateInfo good;
  good._type = PluginCreateInfo::Type_ADD_IN_NEW_RACK;
  good._dsp_identifier = Rack::TAPE_DSP_ID;
  good._pin_conf_info._out = {2};
  creates.push_back(good);
  for (int i = 0; i < 2; ++i) {
    SampleInfo info(doc.write_take(100));
    adds.emplace_back(info);
  }
  const std::size_t racks_before = doc.root()._rack_arr.size();
  kiv::test::LogCapture log;
  bool done = false;
  doc.client.input([&](Root &root) { done = root.tx_add_sample(creates, adds); });
  EXPECT_TRUE(done);
  EXPECT_TRUE(log.contains("Root::tx_add_sample(): No rack for a sample."));
  EXPECT_EQ(doc.root()._rack_arr.size(), racks_before + 1);
  EXPECT_EQ(doc.label(), "Add Samples");
}

// A sample and its original in the root, made in one session.
struct SamplePair {
  Sample *sample = nullptr;
  Sample *original = nullptr;
};

SamplePair add_sample_pair(RecDoc &doc, const std::string &name) {
  SamplePair pair;
  doc.client.session([&](Root &root) {
    SampleInfo info;
    info._name = name;
    info._nbr_sample = 44100;
    info._sample_rate = 44100.0;
    info._chn_cnt = 1;
    pair.sample = &*root.ext_add_sample(info);
    pair.original = &*root.ext_add_sample(info);
  });
  return pair;
}

TEST(TrackSample, ASampleEndsOnTheNextGridLineInOneStep) {
  RecDoc doc;
  doc.client.input([&](Root &root) { root.use_self_client_data()->tx_set_snap_time(1.0); });
  doc.client.input([&](Root &root) { root.use_self_client_data()->tx_set_snap(true); });
  SamplePair pair = add_sample_pair(doc, "kick.wav");
  SampleAddInfo add;
  add._position = 8.0;
  add._sample_info._duration = 4.02;
  PatternInstance *instance = nullptr;
  doc.client.input([&](Root &) {
    auto it = doc.tape_track->tx_add_sample(add, *pair.sample, *pair.original);
    ASSERT_FALSE(it.is_end());
    instance = dynamic_cast<PatternInstanceTape *>(&*it);
  });
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(doc.label(), "Add Sample");
  EXPECT_EQ(instance->_position, 8.0);
  EXPECT_EQ(instance->_duration, 4.0) << "11.99 snaps up to 12, not 13";
  EXPECT_EQ(instance->_core_duration, 4.0);
  EXPECT_EQ(instance->_class_offset, 0.0);
  EXPECT_EQ(instance->_loop_phase, 0.0);
  PatternClass *pattern_class = instance->_class_ref;
  EXPECT_EQ(pattern_class->_name.to_string(), "kick.wav");
  NoteTape &note = tape_note_of(*instance);
  EXPECT_EQ(note._duration, 10000.0);
  EXPECT_EQ(static_cast<Sample *>(note._sample_ref), pair.sample);
  EXPECT_EQ(static_cast<Sample *>(note._original_sample_ref), pair.original);

  std::string label;
  std::string selection;
  doc.client.input([&](Root &root) { EXPECT_EQ(root.undo(label, selection), 0); });
  EXPECT_TRUE(doc.instances(*doc.tape_track).empty());
  EXPECT_EQ(doc.root()._sample_coll.size(), 2u) << "the samples are not part of the step";
}

TEST(TrackSample, TheInfosNameNamesThePattern) {
  RecDoc doc;
  SamplePair pair = add_sample_pair(doc, "kick.wav");
  SampleAddInfo add;
  add._position = 0.0;
  add._sample_info._duration = 2.0;
  add._name = "Kick take";
  doc.client.input([&](Root &) { doc.tape_track->tx_add_sample(add, *pair.sample, *pair.original); });
  const auto instances = doc.instances(*doc.tape_track);
  ASSERT_EQ(instances.size(), 1u);
  PatternClass *pattern_class = instances[0]->_class_ref;
  EXPECT_EQ(pattern_class->_name.to_string(), "Kick take");
}

TEST(TrackSample, AnInstrumentTrackOrAnOpenSessionAddsNothing) {
  RecDoc doc;
  SamplePair pair = add_sample_pair(doc, "kick.wav");
  SampleAddInfo add;
  add._sample_info._duration = 2.0;
  const std::string label_before = doc.label();
  const std::size_t classes_before = doc.synth->use_pattern_class_coll().size();
  doc.client.input([&](Root &) {
    EXPECT_TRUE(doc.synth_track->tx_add_sample(add, *pair.sample, *pair.original).is_end());
  });
  EXPECT_TRUE(doc.instances(*doc.synth_track).empty());
  EXPECT_EQ(doc.synth->use_pattern_class_coll().size(), classes_before);
  EXPECT_EQ(doc.label(), label_before);
  doc.client.session([&](Root &) {
    EXPECT_TRUE(doc.tape_track->tx_add_sample(add, *pair.sample, *pair.original).is_end());
  });
  EXPECT_TRUE(doc.instances(*doc.tape_track).empty());
}

} // namespace
