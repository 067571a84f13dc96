// A sample's information read from the sample cache's real WAV files, its
// binary form, and the root's samples and bounce range.

#include "ModelTestKit.h"

#include "../../client/pace/file/test/SoundFixtures.h"
#include "kiv/tessor/client/pace/file/SampleCachePaths.h"
#include "kiv/tessor/model/NoteTape.h"
#include "kiv/tessor/model/PatternClassTape.h"
#include "kiv/tessor/model/PatternInstanceKbd.h"
#include "kiv/tessor/model/PatternInstanceTape.h"
#include "kiv/tessor/model/SampleInfo.h"
#include "kiv/tessor/model/Tape.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/Args.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::client::pace::SampleCachePaths;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using kiv::vorl::Args;

// The sample cache in a temporary folder, with one stereo 16-bit WAV of
// 4410 frames at 44100 Hz under guid.
class SampleCache {
public:
  SampleCache() {
    SampleCachePaths::use_instance().set_sample_path(dir.path());
    std::filesystem::create_directories(dir / "main");
    guid.generate();
    kiv::tessor::client::pace::test::write_sound(SampleCachePaths::use_instance().get_sample_wav_path(guid),
                                                 SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100,
                                                 kiv::tessor::client::pace::test::make_frames(4410, 2));
  }

  kiv::test::TempDir dir;
  kiv::sys::Guid guid;
};

TEST(SampleInfo, AGuidReadsTheCachedWav) {
  SampleCache cache;
  SampleInfo info(cache.guid);
  EXPECT_EQ(info._guid, cache.guid);
  EXPECT_EQ(info._file_path, SampleCachePaths::use_instance().get_sample_wav_path(cache.guid));
  EXPECT_EQ(info._name, cache.guid.to_string(false, false) + ".wav");
  EXPECT_EQ(info._nbr_sample, 4410);
  EXPECT_EQ(info._nbr_sample_orig, 4410);
  EXPECT_EQ(info._chn_cnt, 2);
  EXPECT_EQ(info._format, kiv::mesk::SplFileBitFmt_S16);
  EXPECT_DOUBLE_EQ(info._sample_rate, 44100.0);
  EXPECT_DOUBLE_EQ(info._tempo, 0.0);
  EXPECT_TRUE(info.is_valid());
  EXPECT_FALSE(info.is_stretched());
}

TEST(SampleInfo, AGuidWithoutAReadableFileThrows) {
  SampleCache cache;
  kiv::sys::Guid missing;
  missing.generate();
  kiv::test::LogCapture log;
  EXPECT_THROW(SampleInfo{missing}, std::runtime_error);
  EXPECT_TRUE(log.contains("SampleInfo read_info failed"));
  // Not audio at all.
  kiv::tessor::client::pace::test::write_bytes(SampleCachePaths::use_instance().get_sample_wav_path(missing),
                                               "not a sound");
  EXPECT_THROW(SampleInfo{missing}, std::runtime_error);
}

TEST(SampleInfo, APathNamesTheFileAfterItsLastDelimiter) {
  SampleCache cache;
  SampleInfo info;
  EXPECT_TRUE(info.read_info(SampleCachePaths::use_instance().get_sample_wav_path(cache.guid)));
  EXPECT_EQ(info._name, cache.guid.to_string(false, false) + ".wav");
  SampleInfo none;
  EXPECT_FALSE(none.read_info("nowhere.wav"));
  EXPECT_EQ(none._name, "nowhere.wav");
}

TEST(SampleInfo, StretchingFitsTheSampleToTheSongTempo) {
  SampleCache cache;
  RecordingSlot slot;
  ModelClient client(slot);
  client.session([](Root &root) { root.ext_add_tempo(0.0, 120.0); });
  SampleInfo info(cache.guid);
  // No tempo of its own: placed as it is, 0.1 s is 0.2 beats at 120.
  info.stretch(client.use_root(), 0.0);
  EXPECT_FALSE(info.is_stretched());
  EXPECT_EQ(info._nbr_sample, 4410);
  EXPECT_NEAR(info._duration, 0.2, 1e-9);
  // At 60 beats per minute, fitting it to 120 halves it (plus the margin).
  info._tempo = 60.0;
  info.stretch(client.use_root(), 0.0);
  ASSERT_TRUE(info.is_stretched());
  EXPECT_DOUBLE_EQ(info._bpf_sval_arr.at(0), 0.5);
  EXPECT_DOUBLE_EQ(info._tempo, 120.0);
  EXPECT_EQ(info._nbr_sample, static_cast<std::int64_t>(std::floor((0.05 + 0.01) * 44100.0 + 0.5)));
  EXPECT_EQ(info._nbr_sample_orig, 4410);
  EXPECT_TRUE(info.reset());
  EXPECT_FALSE(info.reset()) << "already empty";
  EXPECT_FALSE(info.is_valid());
}

TEST(SampleInfo, TheBinaryFormRoundTripsAndAShortOneFails) {
  SampleInfo info;
  info._file_path = "/x/y.wav";
  info._name = "y.wav";
  info._nbr_sample = 99;
  info._format = kiv::mesk::SplFileBitFmt_F32;
  info._sample_rate = 48000.0;
  info._chn_cnt = 1;
  info._tempo = 93.0;
  info._duration = 2.5;
  info._bpf_time_s_arr = {0.0, 1.0};
  info._bpf_sval_arr = {0.5, 0.75};
  info._nbr_sample_orig = 77;
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  info.write(out);
  EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4)), (std::vector<std::uint8_t>{0, 0, 0, 16}));
  SampleInfo back;
  kiv::util::BinaryStreamInput in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  ASSERT_EQ(back.read(in), 0);
  EXPECT_EQ(back._guid, info._guid);
  EXPECT_EQ(back._file_path, "/x/y.wav");
  EXPECT_EQ(back._format, kiv::mesk::SplFileBitFmt_F32);
  EXPECT_EQ(back._bpf_sval_arr, info._bpf_sval_arr);
  EXPECT_EQ(back._nbr_sample_orig, 77);
  // A GUID count other than 16 fails; a cut payload fails.
  std::vector<std::uint8_t> lying = bytes;
  lying[3] = 15;
  SampleInfo other;
  kiv::util::BinaryStreamInput lying_in(lying.data(), static_cast<std::uint32_t>(lying.size()));
  EXPECT_NE(other.read(lying_in), 0);
  kiv::util::BinaryStreamInput cut_in(bytes.data(), static_cast<std::uint32_t>(bytes.size() - 3));
  EXPECT_NE(other.read(cut_in), 0);
  // Adding: the original gets its own identity.
  SampleAddInfo add(info);
  EXPECT_EQ(add._sample_info._guid, info._guid);
  EXPECT_NE(add._original_sample_info._guid, info._guid);
}

TEST(RootSample, AnAddedSampleIsNotUndoable) {
  SampleCache cache;
  RecordingSlot slot;
  ModelClient client(slot);
  client.session([](Root &root) { root.ext_add_client_data(); });
  SampleInfo info(cache.guid);
  Sample *sample = nullptr;
  client.input([&](Root &root) {
    auto it = root.tx_add_sample(info);
    ASSERT_FALSE(it.is_end());
    sample = &*it;
  });
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(kiv::sys::Guid(sample->use_guid()), cache.guid);
  EXPECT_EQ(sample->get_nbr_sample(), 4410);
  EXPECT_EQ(sample->get_chn_cnt(), 2);
  EXPECT_EQ(sample->_format, Sample::Format_S16);
  // Read back from the sample.
  SampleInfo back;
  back.read_info(*sample);
  EXPECT_EQ(back._guid, cache.guid);
  EXPECT_EQ(back._file_path, info._file_path);
  EXPECT_EQ(back._format, kiv::mesk::SplFileBitFmt_S16);
  std::string label;
  client.use_root().get_undo_annotation(label);
  EXPECT_EQ(label, "") << "not in the history";
  // No session can start: the end.
  client.input([&](Root &root) {
    ASSERT_TRUE(root.use_session_guard().start());
    EXPECT_TRUE(root.tx_add_sample(info).is_end());
    root.use_session_guard().revert();
  });
  EXPECT_EQ(client.use_root()._sample_coll.size(), 1u);
}

TEST(RootSample, TheBounceRangeIsTheLoopElseTheSong) {
  RecordingSlot slot;
  ModelClient client(slot);
  double start = 3.0;
  double end = 1.0;
  EXPECT_FALSE(client.use_root().get_bounce_start_end_ts(start, end)) << "no client data";
  EXPECT_EQ(start, 3.0);
  EXPECT_EQ(end, 1.0);
  client.session([](Root &root) { root.ext_add_client_data(); });
  start = end = 0.0;
  EXPECT_FALSE(client.use_root().get_bounce_start_end_ts(start, end)) << "an empty song";
  // One instance from 4 lasting 6 beats.
  client.session([](Root &root) {
    Args none;
    Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
    Args plugin_args;
    plugin_args.push(std::string("P")).push(std::string("X#Synth"));
    Plugin &plugin = *rack._plugin_arr.insert(rack._plugin_arr.end(), plugin_args);
    plugin.ext_insert_track(3.0, false);
    Track &track = plugin.use_track_arr().front();
    PatternClass &pattern = *plugin.ext_add_pattern_class();
    Args inst;
    inst.push(pattern.get_ref()).push(4.0).push(6.0).push(0.0).push(6.0).push(0.0).push(false);
    track._temporal_event_coll.insert<PatternInstanceKbd>(inst);
  });
  EXPECT_DOUBLE_EQ(client.use_root().get_duration(), 10.0);
  start = end = 0.0;
  EXPECT_TRUE(client.use_root().get_bounce_start_end_ts(start, end));
  EXPECT_EQ(start, 0.0);
  EXPECT_EQ(end, 10.0);
  start = 2.0;
  end = 5.0;
  EXPECT_TRUE(client.use_root().get_bounce_start_end_ts(start, end)) << "a range passed in holds";
  EXPECT_EQ(start, 2.0);
  EXPECT_EQ(end, 5.0);
  client.session([](Root &root) {
    PlayheadInfo &playhead = root.use_self_client_data()->use_playhead_info();
    playhead._loop_flag = true;
    playhead._loop_begin_pos = 8.0;
    playhead._loop_end_pos = 12.0;
  });
  EXPECT_TRUE(client.use_root().get_bounce_start_end_ts(start, end));
  EXPECT_EQ(start, 8.0);
  EXPECT_EQ(end, 12.0);
}

TEST(RackObject, TheAddSampleSignalCarriesASampleInfo) {
  RecordingSlot slot;
  ModelClient client(slot);
  Rack *rack = nullptr;
  client.session([&](Root &root) {
    Args none;
    rack = &*root._rack_arr.insert(root._rack_arr.end(), none);
  });
  kiv::tessor::model::test::take_signals(slot);
  SampleInfo info;
  info._name = "freeze.wav";
  info._nbr_sample = 12;
  client.input([&](Root &) { rack->signal_add_sample(info); });
  const auto signals = kiv::tessor::model::test::take_signals(slot);
  ASSERT_EQ(signals.size(), 1u);
  EXPECT_EQ(signals[0]._type, static_cast<std::uint32_t>(Rack::Signal_ADD_SAMPLE));
  EXPECT_TRUE(signals[0]._local_flag);
  SampleInfo back;
  ASSERT_TRUE(Rack::get_signal_add_sample(back, kiv::vorl::test::data_of(signals[0]._payload)));
  EXPECT_EQ(back._guid, info._guid);
  EXPECT_EQ(back._name, "freeze.wav");
  EXPECT_EQ(back._nbr_sample, 12);
  EXPECT_FALSE(Rack::get_signal_add_sample(back, kiv::vorl::test::data_of({0, 0, 0, 16, 1})));
  EXPECT_EQ(back._name, "freeze.wav") << "a cut payload changes nothing";
}

// A tape track at 120 beats per minute playing, from beat 4 with class
// offset 1, a sample stretched at 100 from an original at 60.
struct StretchDoc {
  SampleCache cache;
  RecordingSlot slot;
  ModelClient client{slot};
  Sample *original = nullptr;
  Sample *stretched = nullptr;
  PatternInstanceTape *instance = nullptr;

  explicit StretchDoc(double stretched_tempo) {
    client.session([&](Root &root) {
      root.ext_add_tempo(0.0, 120.0);
      Args none;
      Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
      Args tape_args;
      tape_args.push(std::string("Tape")).push(std::string(Rack::TAPE_DSP_ID));
      auto &tape = dynamic_cast<Tape &>(*rack._plugin_arr.insert<Tape>(rack._plugin_arr.end(), tape_args));
      Track &track = *tape.ext_insert_track(3.0, false);
      SampleInfo info;
      info._nbr_sample = 441000;
      info._sample_rate = 44100.0;
      info._chn_cnt = 1;
      info._tempo = 60.0;
      original = &*root.ext_add_sample(info);
      info._tempo = stretched_tempo;
      stretched = &*root.ext_add_sample(info);
      auto &pattern_class = dynamic_cast<PatternClassTape &>(*tape.ext_add_pattern_class());
      pattern_class.ext_set_samples(*stretched, *original);
      instance = dynamic_cast<PatternInstanceTape *>(&*track.ext_add_pattern_instance(pattern_class, 4.0, 8.0, 1.0, 0.0));
    });
  }
};

TEST(SampleStretchInfo, StretchingAgainMovesTheClassOffsetToKeepTheAudioInPlace) {
  StretchDoc doc(100.0);
  ASSERT_NE(doc.instance, nullptr);
  SampleStretchInfo info(*doc.stretched, SampleInfo());
  EXPECT_EQ(info._spl_ref, doc.stretched->get_ref());
  double class_offset = -1.0;
  ASSERT_TRUE(info.stretch(*doc.instance, class_offset));
  // 1.5 s of stretched audio before the instance's start played at 100
  // takes 1.25 s at 120: the class starts 1/6 beat earlier.
  EXPECT_NEAR(class_offset, 1.0 - 1.0 / 6.0, 1e-9);
  EXPECT_DOUBLE_EQ(info._sample_info._bpf_sval_arr.at(0), 0.5);
  EXPECT_DOUBLE_EQ(info._sample_info._tempo, 120.0);
  EXPECT_EQ(info._sample_info._nbr_sample_orig, 441000);
  EXPECT_EQ(kiv::sys::Guid(doc.original->use_guid()), info._sample_info._guid) << "read from the original";
}

TEST(SampleStretchInfo, AStretchAtTheSongTempoKeepsTheOffset) {
  StretchDoc doc(120.0);
  SampleStretchInfo info;
  double class_offset = -1.0;
  ASSERT_TRUE(info.stretch(*doc.instance, class_offset));
  EXPECT_NEAR(class_offset, 1.0, 1e-9);
}

TEST(SampleStretchInfo, ASampleWithoutTempoCannotBeStretched) {
  StretchDoc doc(0.0);
  SampleStretchInfo info;
  double class_offset = -1.0;
  EXPECT_FALSE(info.stretch(*doc.instance, class_offset));
  EXPECT_EQ(class_offset, -1.0);
}

TEST(SampleStretchInfo, Signal24CarriesTheRecordsAndACutOneFails) {
  StretchDoc doc(100.0);
  std::list<SampleStretchInfo> infos;
  SampleInfo sample_info;
  sample_info._name = "a.wav";
  infos.emplace_back(*doc.stretched, sample_info);
  infos.emplace_back(*doc.original, SampleInfo());
  kiv::tessor::model::test::take_signals(doc.slot);
  doc.client.input([&](Root &root) { root.signal_stretch_samples(infos); });
  const auto signals = kiv::tessor::model::test::take_signals(doc.slot);
  ASSERT_EQ(signals.size(), 1u);
  EXPECT_EQ(signals[0]._type, static_cast<std::uint32_t>(Root::Signal_STRETCH_SAMPLES));
  EXPECT_TRUE(signals[0]._local_flag);
  std::list<SampleStretchInfo> back;
  ASSERT_TRUE(Root::get_signal_stretch_samples(back, kiv::vorl::test::data_of(signals[0]._payload)));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back.front()._spl_ref, doc.stretched->get_ref());
  EXPECT_EQ(back.front()._sample_info._name, "a.wav");
  EXPECT_EQ(back.front()._sample_info._guid, sample_info._guid);
  EXPECT_EQ(back.back()._spl_ref, doc.original->get_ref());
  std::vector<std::uint8_t> cut = signals[0]._payload;
  cut.resize(cut.size() - 3);
  std::list<SampleStretchInfo> partial;
  EXPECT_FALSE(Root::get_signal_stretch_samples(partial, kiv::vorl::test::data_of(cut)));
  EXPECT_TRUE(partial.empty()) << "a cut order is dropped whole";
}

} // namespace
