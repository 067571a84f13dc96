// The sample object: what its creation arguments set, the readers the
// waveform code uses, and its peak signal.

#include "ModelTestKit.h"

#include "kiv/tessor/model/Sample.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/vorl/object/Args.h"

#include <gtest/gtest.h>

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
