#include "kiv/tessor/model/Sample.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kiv::tessor::model::Sample;

TEST(Sample, KeepsItsIdentifierChannelsLengthAndRate) {
  kiv::sys::Guid guid;
  guid.generate();
  const Sample sample(guid, 2, 1000, 44100.0);
  EXPECT_EQ(sample.use_guid(), guid);
  EXPECT_EQ(sample.get_chn_cnt(), 2);
  EXPECT_EQ(sample.get_nbr_sample(), 1000);
  EXPECT_EQ(sample.get_sample_freq(), 44100.0);
}

TEST(Sample, PeakMessagesReachTheObserverAsSignal1) {
  Sample sample(kiv::sys::Guid(), 1, 10, 48000.0);
  sample.signal_peak(Sample::PeakDataSPtr()); // no observer yet: dropped
  std::vector<int> signals;
  sample.set_signal_hook([&signals](int signal, const Sample::PeakDataSPtr &) { signals.push_back(signal); });
  sample.signal_peak(Sample::PeakDataSPtr());
  sample.signal_peak(Sample::PeakDataSPtr());
  EXPECT_EQ(signals, (std::vector<int>{1, 1}));
  sample.set_signal_hook(nullptr);
  sample.signal_peak(Sample::PeakDataSPtr());
  EXPECT_EQ(signals.size(), 2u);
}

} // namespace
