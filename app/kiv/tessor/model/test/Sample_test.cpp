// The sample object: what its creation arguments set, the readers the
// waveform code uses, and its peak signal.

#include "ModelTestKit.h"

#include "kiv/tessor/model/Sample.h"
#include "kiv/odbg/Debugger.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/DataMaster.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using kiv::tessor::model::test::SentSignal;

TEST(Sample, CreationArgumentsSetIdentityLengthChannelsAndRate) {
  RecordingSlot slot;
  ModelClient client(slot);
  kiv::sys::Guid guid;
  guid.generate();
  const Sample &sample = client.add_sample(guid, 2, 1000, 44100.0, "Take");
  EXPECT_TRUE(sample.has_guid());
  EXPECT_EQ(kiv::sys::Guid(sample.use_guid()), guid);
  EXPECT_EQ(sample.get_chn_cnt(), 2);
  EXPECT_EQ(sample.get_nbr_sample(), 1000);
  EXPECT_EQ(sample.get_sample_freq(), 44100.0);
  EXPECT_EQ(sample._name.to_string(), "Take");
  EXPECT_EQ(client.use_root()._sample_coll.size(), 1u);
  EXPECT_EQ(sample._low_q_layer._comp_type, SampleCompLayer::CompType_VORBIS);
  EXPECT_EQ(sample._med_q_layer._comp_type, SampleCompLayer::CompType_VORBIS);
  EXPECT_EQ(sample._high_q_layer._comp_type, SampleCompLayer::CompType_WAVPACK);
}

TEST(Sample, OnlyAGuidOf16BytesIsAGuid) {
  RecordingSlot slot;
  ModelClient client(slot);
  for (const std::size_t len : {std::size_t(0), std::size_t(15), std::size_t(17)}) {
    Sample *sample_ptr = nullptr;
    client.session([&](Root &root) {
      kiv::vorl::Args args;
      args.push(std::vector<std::uint8_t>(len, 0xAB)).push(std::string("x"));
      sample_ptr = &*root._sample_coll.insert(args);
    });
    EXPECT_FALSE(sample_ptr->has_guid()) << len;
    EXPECT_EQ(sample_ptr->use_guid(), Sample::GuidArr{}) << len;
    // Only a guid and a name: the rest keeps its defaults.
    EXPECT_EQ(sample_ptr->get_nbr_sample(), 0);
    EXPECT_EQ(sample_ptr->get_chn_cnt(), 0);
    EXPECT_EQ(sample_ptr->get_sample_freq(), 0.0);
  }
}

TEST(Sample, PeaksGoToEveryReplicaAsSignal1InTheirBinaryForm) {
  RecordingSlot slot;
  ModelClient client(slot);
  kiv::sys::Guid guid;
  guid.generate();
  const Sample &sample = client.add_sample(guid, 1, 256, 48000.0);
  slot.clear();

  auto *data_ptr = new PeakData;
  data_ptr->_min_max_arr.resize(1);
  data_ptr->_min_max_arr[0]._min = -5;
  data_ptr->_min_max_arr[0]._max = 7;
  data_ptr->_nbr_chn = 1;
  data_ptr->_spl_pos = 0;
  data_ptr->_spl_len = 256;
  data_ptr->_comp_level = 1;
  EXPECT_TRUE(sample.signal_peak(Sample::PeakDataSPtr(data_ptr)));
  EXPECT_TRUE(sample.signal_peak(Sample::PeakDataSPtr()));

  const std::vector<SentSignal> signals = kiv::tessor::model::test::take_signals(slot);
  ASSERT_EQ(signals.size(), 2u);
  EXPECT_EQ(signals[0]._ref, sample.get_ref());
  EXPECT_EQ(signals[0]._type, static_cast<std::uint32_t>(Sample::Signal_PEAK));
  EXPECT_TRUE(signals[0]._local_flag);
  EXPECT_FALSE(signals[0]._network_flag);
  EXPECT_EQ(signals[0]._payload, (std::vector<std::uint8_t>{0, 0, 0, 1, 0xFB, 7, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                                                             0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  kiv::util::BinaryStreamInput in(signals[0]._payload);
  PeakData received;
  ASSERT_EQ(received.read(in), 0);
  EXPECT_EQ(received._spl_len, 256);
  // No peaks: the signal carries no payload.
  EXPECT_EQ(signals[1]._type, 1u);
  EXPECT_TRUE(signals[1]._payload.empty());
}

} // namespace

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using kiv::tessor::model::test::SentSignal;

Sample &add_bare_sample(ModelClient &client, const std::vector<std::uint8_t> &guid, const std::string &name) {
  Sample *sample_ptr = nullptr;
  client.session([&](Root &root) {
    kiv::vorl::Args args;
    args.push(guid).push(name);
    sample_ptr = &*root._sample_coll.insert(args);
  });
  return *sample_ptr;
}

std::vector<std::uint8_t> written(const Sample::Progress &progress) {
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  progress.write(out);
  return bytes;
}

TEST(SampleModel, AGuidAndANameLeaveEverythingElseAtItsDefault) {
  RecordingSlot slot;
  ModelClient client(slot);
  const Sample &sample = add_bare_sample(client, std::vector<std::uint8_t>(16, 7), "Kick");
  EXPECT_EQ(sample.get_name(), "Kick");
  EXPECT_EQ(sample.get_nbr_sample(), 0);
  EXPECT_EQ(sample.get_chn_cnt(), 0);
  EXPECT_EQ(sample.get_format(), kiv::mesk::SplFileBitFmt_S16);
  EXPECT_EQ(sample.get_sample_freq(), 0.0);
  EXPECT_EQ(sample.get_tempo(), 0.0);
  EXPECT_FALSE(sample.has_tempo());
  EXPECT_EQ(sample.use_low_q_layer().get_comp_type(), SampleCompLayer::CompType_VORBIS);
  EXPECT_EQ(sample.use_med_q_layer().get_comp_type(), SampleCompLayer::CompType_VORBIS);
  EXPECT_EQ(sample.use_high_q_layer().get_comp_type(), SampleCompLayer::CompType_WAVPACK);
  // No rate: no duration rather than a division by zero.
  EXPECT_EQ(sample.get_duration(), 0.0);
}

TEST(SampleModel, DurationIsFramesOverRateAndTheTempoIsSetInATransaction) {
  RecordingSlot slot;
  ModelClient client(slot);
  kiv::sys::Guid guid;
  guid.generate();
  Sample &sample = client.add_sample(guid, 2, 88200, 44100.0);
  EXPECT_DOUBLE_EQ(sample.get_duration(), 2.0);
  client.session([&](Root &) { sample.ext_set_tempo(128.0); });
  EXPECT_TRUE(sample.has_tempo());
  EXPECT_EQ(sample.get_tempo(), 128.0);
  client.session([&](Root &) { sample.ext_set_tempo(-1.0); });
  EXPECT_FALSE(sample.has_tempo());
}

TEST(SampleModel, FormatsMapToTheFileLayersAndBack) {
  RecordingSlot slot;
  ModelClient client(slot);
  Sample &sample = add_bare_sample(client, {}, "f");
  const struct {
    std::int64_t stored;
    kiv::mesk::SplFileBitFmt fmt;
  } to_file[] = {
      {0, kiv::mesk::SplFileBitFmt_S16},     {1, kiv::mesk::SplFileBitFmt_S24},
      {2, kiv::mesk::SplFileBitFmt_S32},     {3, kiv::mesk::SplFileBitFmt_F32},
      {4, kiv::mesk::SplFileBitFmt_INVALID}, {-1, kiv::mesk::SplFileBitFmt_INVALID},
      {200, kiv::mesk::SplFileBitFmt_INVALID},
  };
  for (const auto &c : to_file) {
    // A peer's value outside the enumeration, set without recording.
    sample._format.set(c.stored);
    EXPECT_EQ(sample.get_format(), c.fmt) << c.stored;
  }
  const struct {
    kiv::mesk::SplFileBitFmt fmt;
    Sample::Format format;
  } from_file[] = {
      {kiv::mesk::SplFileBitFmt_S16, Sample::Format_S16},     {kiv::mesk::SplFileBitFmt_S24, Sample::Format_S24},
      {kiv::mesk::SplFileBitFmt_S32, Sample::Format_S32},     {kiv::mesk::SplFileBitFmt_F32, Sample::Format_F32},
      {kiv::mesk::SplFileBitFmt_I8, Sample::Format_F32},      {kiv::mesk::SplFileBitFmt_INVALID, Sample::Format_F32},
  };
  for (const auto &c : from_file) {
    EXPECT_EQ(Sample::to_Format(c.fmt), c.format) << c.fmt;
  }
}

TEST(SampleModel, QualityLayersByNumberWithAnyOtherNumberTheLowOne) {
  RecordingSlot slot;
  ModelClient client(slot);
  const Sample &sample = add_bare_sample(client, {}, "q");
  EXPECT_EQ(&sample.use_q_layer(Sample::QualityLayer_LOW), &sample._low_q_layer);
  EXPECT_EQ(&sample.use_q_layer(Sample::QualityLayer_MEDIUM), &sample._med_q_layer);
  EXPECT_EQ(&sample.use_q_layer(Sample::QualityLayer_HIGH), &sample._high_q_layer);
  EXPECT_EQ(&sample.use_q_layer(static_cast<Sample::QualityLayer>(7)), &sample._low_q_layer);
  EXPECT_EQ(&sample.use_q_layer(static_cast<Sample::QualityLayer>(-1)), &sample._low_q_layer);
}

TEST(SampleModel, GuidsPrintTwoLowerCaseDigitsPerByte) {
  std::array<std::uint8_t, 16> guid{};
  guid[0] = 0x00;
  guid[1] = 0x0A;
  guid[2] = 0xFF;
  guid[15] = 0xC3;
  const std::string text = Sample::to_string(guid.data());
  ASSERT_EQ(text.size(), 32U);
  EXPECT_EQ(text.substr(0, 6), "000aff");
  EXPECT_EQ(text.substr(6, 24), std::string(24, '0'));
  EXPECT_EQ(text.substr(30), "c3");
  Sample::GuidArr arr{};
  std::copy(guid.begin(), guid.end(), arr.begin());
  EXPECT_EQ(Sample::to_string(arr), text);
}

TEST(SampleModel, WithoutFramesOrBlocksEveryLayerIsCompleteAndTheUploadIsDone) {
  RecordingSlot slot;
  ModelClient client(slot);
  const Sample &sample = add_bare_sample(client, {}, "empty");
  Sample::QualityLayer layer = Sample::QualityLayer_LOW;
  std::int64_t uploaded = -1;
  std::int64_t total = -1;
  sample.get_upload_state(layer, uploaded, total);
  EXPECT_EQ(layer, Sample::QualityLayer_HIGH);
  EXPECT_EQ(uploaded, 0);
  EXPECT_EQ(total, 0);
  EXPECT_TRUE(sample.is_complete());
  Sample::Progress progress;
  progress._state = Sample::Progress::State_UPLOADING;
  sample.get_upload_state(progress);
  EXPECT_EQ(progress._state, Sample::Progress::State_COMPLETED);
}

TEST(SampleModel, TheUploadStopsAtTheFirstIncompleteLayer) {
  RecordingSlot slot;
  ModelClient client(slot);
  kiv::sys::Guid guid;
  guid.generate();
  Sample &sample = client.add_sample(guid, 1, 1000, 48000.0);
  const std::vector<std::uint8_t> key(24, 1);
  client.session([&](Root &) {
    sample._low_q_layer.ext_add_block(key.data(), 24, 0, 1000);
    sample._med_q_layer.ext_add_block(key.data(), 24, 0, 600);
    sample._high_q_layer.ext_add_block(key.data(), 24, 0, 1000);
  });
  Sample::QualityLayer layer = Sample::QualityLayer_LOW;
  std::int64_t uploaded = 0;
  std::int64_t total = 0;
  sample.get_upload_state(layer, uploaded, total);
  EXPECT_EQ(layer, Sample::QualityLayer_MEDIUM);
  EXPECT_EQ(uploaded, 600);
  EXPECT_EQ(total, 1000);
  EXPECT_FALSE(sample.is_complete());

  Sample::Progress progress;
  progress._state = Sample::Progress::State_UPLOADING;
  sample.get_upload_state(progress);
  EXPECT_EQ(progress._state, Sample::Progress::State_UPLOADING);
  EXPECT_EQ(progress._len, 1000);
  EXPECT_EQ(progress._ul_cur_arr, (Sample::Progress::LayerArr{1000, 600, 1000}));

  client.session([&](Root &) { sample._med_q_layer.ext_add_block(key.data(), 24, 600, 400); });
  sample.get_upload_state(progress);
  EXPECT_EQ(progress._state, Sample::Progress::State_COMPLETED);
  EXPECT_TRUE(sample.is_complete());
}

TEST(SampleModel, AProgressCarriesTheFieldsOfItsState) {
  Sample::Progress down;
  down._state = Sample::Progress::State_DOWNLOADING;
  down._len = 1234;
  down._dl_cur_used_arr = {1, 2, 3};
  down._dl_total_used_arr = {4, 5, 6};
  down._dl_cur_arr = {7, 8, 9};
  down._gen_cur = 99; // not in this state's record
  const std::vector<std::uint8_t> bytes = written(down);
  ASSERT_EQ(bytes.size(), 1U + 8U + 9U * 8U);
  // Interleaved by layer: layer 0's three values first.
  EXPECT_EQ(bytes[1 + 8 + 7], 1);
  EXPECT_EQ(bytes[1 + 16 + 7], 4);
  EXPECT_EQ(bytes[1 + 24 + 7], 7);
  EXPECT_EQ(bytes[1 + 32 + 7], 2);
  kiv::util::BinaryStreamInput in(bytes);
  Sample::Progress back;
  EXPECT_EQ(back.read(in), 0);
  EXPECT_EQ(back._state, Sample::Progress::State_DOWNLOADING);
  EXPECT_EQ(back._len, 1234);
  EXPECT_EQ(back._dl_cur_used_arr, down._dl_cur_used_arr);
  EXPECT_EQ(back._dl_total_used_arr, down._dl_total_used_arr);
  EXPECT_EQ(back._dl_cur_arr, down._dl_cur_arr);
  EXPECT_EQ(back._gen_cur, 0);

  const struct {
    Sample::Progress::State state;
    std::size_t size;
  } sizes[] = {
      {Sample::Progress::State_NONE, 9},         {Sample::Progress::State_GENERATING_SAMPLE, 17},
      {Sample::Progress::State_UPLOADING, 33},   {Sample::Progress::State_STRETCHING, 17},
      {Sample::Progress::State_COMPLETED, 9},
  };
  for (const auto &c : sizes) {
    Sample::Progress p;
    p._state = c.state;
    p._len = 10;
    p._gen_cur = 3;
    p._st_cur = 4;
    p._ul_cur_arr = {5, 6, 7};
    const std::vector<std::uint8_t> b = written(p);
    EXPECT_EQ(b.size(), c.size) << c.state;
    kiv::util::BinaryStreamInput bin(b);
    Sample::Progress r;
    EXPECT_EQ(r.read(bin), 0);
    EXPECT_EQ(r._state, c.state);
    EXPECT_EQ(r._len, 10);
    EXPECT_EQ(r._gen_cur, c.state == Sample::Progress::State_GENERATING_SAMPLE ? 3 : 0);
    EXPECT_EQ(r._st_cur, c.state == Sample::Progress::State_STRETCHING ? 4 : 0);
    EXPECT_EQ(r._ul_cur_arr[2], c.state == Sample::Progress::State_UPLOADING ? 7 : 0);
  }
}

TEST(SampleModel, AShortProgressLeavesTheRestAsItWas) {
  Sample::Progress up;
  up._state = Sample::Progress::State_UPLOADING;
  up._len = 50;
  up._ul_cur_arr = {10, 20, 30};
  std::vector<std::uint8_t> bytes = written(up);
  bytes.resize(bytes.size() - 8 - 3); // the last layer and part of the middle one
  Sample::Progress target;
  target._ul_cur_arr = {-1, -2, -3};
  target._st_cur = 77;
  kiv::util::BinaryStreamInput in(bytes);
  EXPECT_EQ(target.read(in), 0);
  EXPECT_EQ(target._state, Sample::Progress::State_UPLOADING);
  EXPECT_EQ(target._len, 50);
  EXPECT_EQ(target._ul_cur_arr, (Sample::Progress::LayerArr{10, -2, -3}));
  EXPECT_EQ(target._st_cur, 77);

  const std::vector<std::uint8_t> none;
  kiv::util::BinaryStreamInput empty(none);
  EXPECT_EQ(target.read(empty), 0);
  EXPECT_EQ(target._len, 50);
}

TEST(SampleModel, TheOverviewShowsTheFirstLayerStillDownloadingItsUsedBlocks) {
  Sample::Progress p;
  p._dl_cur_used_arr = {10, 3, 0};
  p._dl_total_used_arr = {10, 8, 0};
  Sample::QualityLayer layer = Sample::QualityLayer_HIGH;
  std::int64_t cur = -1;
  std::int64_t total = -1;
  p.get_overview_used(layer, cur, total);
  EXPECT_EQ(layer, Sample::QualityLayer_MEDIUM);
  EXPECT_EQ(cur, 3);
  EXPECT_EQ(total, 8);
  EXPECT_FALSE(p.is_completed_used());
  p._dl_cur_used_arr = {10, 8, 5};
  p._dl_total_used_arr = {10, 8, 5};
  p.get_overview_used(layer, cur, total);
  EXPECT_EQ(layer, Sample::QualityLayer_HIGH);
  EXPECT_EQ(cur, 5);
  EXPECT_TRUE(p.is_completed_used());
}

TEST(SampleModel, TransferSignalsGoToEveryReplicaAndTheProgressReadsBack) {
  RecordingSlot slot;
  ModelClient client(slot);
  const Sample &sample = add_bare_sample(client, {}, "s");
  slot.clear();
  Sample::Progress progress;
  progress._state = Sample::Progress::State_STRETCHING;
  progress._len = 400;
  progress._st_cur = 123;
  EXPECT_TRUE(sample.signal_file_available());
  EXPECT_TRUE(sample.signal_upload_started());
  EXPECT_TRUE(sample.signal_download_started());
  EXPECT_TRUE(sample.signal_progress(progress));
  const std::vector<SentSignal> signals = kiv::tessor::model::test::take_signals(slot);
  ASSERT_EQ(signals.size(), 4U);
  const std::uint32_t types[] = {0, 2, 3, 4};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(signals[i]._ref, sample.get_ref());
    EXPECT_EQ(signals[i]._type, types[i]);
    EXPECT_TRUE(signals[i]._local_flag);
    EXPECT_EQ(signals[i]._payload.empty(), i < 3) << i;
  }
  EXPECT_EQ(signals[3]._payload, written(progress));
  kiv::vorl::DataMaster data;
  data.assign(kiv::mem::SharedPtr<std::vector<std::uint8_t>>(new std::vector<std::uint8_t>(signals[3]._payload)));
  Sample::Progress received;
  Sample::get_signal_data_progress(received, data);
  EXPECT_EQ(received._state, Sample::Progress::State_STRETCHING);
  EXPECT_EQ(received._len, 400);
  EXPECT_EQ(received._st_cur, 123);
}

TEST(SampleModel, UseFindsASampleByReferenceAndRefusesAnythingElse) {
  RecordingSlot slot;
  ModelClient client(slot);
  Sample &sample = add_bare_sample(client, {}, "u");
  EXPECT_EQ(&Sample::use(client.use_root(), sample.get_ref()), &sample);
  for (const std::int64_t ref : {std::int64_t(0), client.use_root().get_ref(), std::int64_t(987654321)}) {
    kiv::test::LogCapture cap;
    EXPECT_THROW(Sample::use(sample, ref), std::bad_cast) << ref;
    bool found = false;
    for (const auto &line : cap.lines()) {
      if (line.text.find("Sample::use () : bad cast") != std::string::npos) {
        found = true;
        EXPECT_EQ(line.level, kiv::odbg::Debugger::Level_PANIC);
      }
    }
    EXPECT_TRUE(found) << ref;
  }
}

} // namespace

#include "ContentRig.h"

namespace {

using kiv::tessor::model::test::ContentRig;

TEST(SampleModel, AnInstanceUsesTheSampleItsClassPlaysAndStretchesTheStretchedOne) {
  ContentRig rig;
  EXPECT_FALSE(rig.sample->is_used());
  PatternInstanceTape &instance = rig.add_instance(1, 0.0, 2.0);
  EXPECT_TRUE(rig.sample->is_used(instance));
  EXPECT_FALSE(rig.original->is_used(instance));
  EXPECT_TRUE(rig.sample->is_stretched(instance));
  EXPECT_FALSE(rig.original->is_stretched(instance));
  EXPECT_FALSE(rig.sample->is_used(*rig.tracks[0]));
  EXPECT_TRUE(rig.sample->is_used(*rig.tracks[1]));
  EXPECT_TRUE(rig.sample->is_used(*static_cast<Plugin *>(rig.tape)));
  EXPECT_TRUE(rig.sample->is_used(*rig.rack));
  EXPECT_TRUE(rig.sample->is_used());
  EXPECT_TRUE(rig.sample->is_stretched());
  EXPECT_FALSE(rig.original->is_used());

  rig.client.session([&](Root &) { rig.note->ext_enable_stretch(false); });
  EXPECT_TRUE(rig.original->is_used());
  EXPECT_FALSE(rig.sample->is_used());
  EXPECT_TRUE(rig.sample->is_stretched()) << "still the stretched sample of the class";
}

TEST(SampleModel, ADisabledRackSampleMakesNeitherTheSampleNorItsBlocksUsed) {
  ContentRig rig;
  Sample *rack_sample = nullptr;
  const std::vector<std::uint8_t> key(24, 5);
  rig.client.session([&](Root &root) {
    rack_sample = &ContentRig::add_sample(root, 1000);
    rack_sample->_low_q_layer.ext_add_block(key.data(), 24, 0, 1000);
    rig.rack->ext_set_sample(rack_sample);
  });
  const SampleCompBlock &block = rack_sample->_low_q_layer.use_block_coll().front();
  EXPECT_FALSE(rig.rack->is_sample_enabled());
  EXPECT_FALSE(rack_sample->is_used(*rig.rack));
  EXPECT_FALSE(rack_sample->is_used());
  EXPECT_FALSE(block.is_used());
  rig.client.session([&](Root &) { rig.rack->ext_enable_sample(true); });
  EXPECT_TRUE(rack_sample->is_used());
  EXPECT_TRUE(block.is_used(*rig.rack));
  EXPECT_TRUE(block.is_used());
  // The rack's own sample is no stretched sample.
  EXPECT_FALSE(rack_sample->is_stretched());
}

TEST(SampleModel, WhatTheCurrentChangeRemovesIsNoLongerStretched) {
  ContentRig rig;
  PatternInstanceTape &instance = rig.add_instance(0, 0.0, 2.0);
  std::vector<std::pair<bool, bool>> seen;
  kiv::vorl::test::FunctionObserver observer;
  const std::int64_t ref = instance.get_ref();
  observer._on_changed = [&](kiv::vorl::Object &root) {
    // By reference: the instance is gone after its last post phase.
    const kiv::vorl::Object *object = root.use_document().get_object(ref);
    if (object != nullptr && object->was_restored()) {
      seen.emplace_back(rig.sample->is_used(), rig.sample->is_stretched());
    }
  };
  rig.client.bind(observer);
  rig.client.session([&](Root &) {
    auto &events = rig.tracks[0]->_temporal_event_coll;
    events.erase(events.find(static_cast<const TemporalEvent &>(instance)));
  });
  static kiv::vorl::test::FunctionObserver idle;
  rig.client.bind(idle);
  ASSERT_EQ(seen.size(), 1U);
  EXPECT_FALSE(seen[0].second);
  EXPECT_FALSE(rig.sample->is_used());
}

} // namespace
