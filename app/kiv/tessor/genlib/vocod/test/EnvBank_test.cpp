#include "kiv/mem/AllocAlign.h"
#include "kiv/tessor/genlib/vocod/EnvBank.h"

#include "test_support/AllocCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kiv::tessor::genlib::vocod::EnvBank;
using Buf = std::vector<float, kiv::mem::AllocAlign<float, 16>>;

class EnvBankRig {
public:
  EnvBankRig(int nbr_chn, int nbr_groups, long nbr_spl) : _nbr_spl(nbr_spl) {
    _bank.set_sample_freq(44100);
    _bank.set_nbr_chn(nbr_chn);
    _bank.set_nbr_groups(nbr_groups);
    _bank.set_atk_time(0);
    _bank.set_rls_time(0);
    const int nbr_buf = nbr_chn * _bank.get_nbr_groups();
    for (int i = 0; i < nbr_buf; ++i) {
      _bufs.emplace_back(std::size_t(nbr_spl) * 4);
    }
    for (auto &b : _bufs) {
      _ptrs.push_back(b.data());
    }
  }
  // Buffer i holds i + lane / 4 everywhere, negated on odd frames.
  void fill() {
    for (std::size_t i = 0; i < _bufs.size(); ++i) {
      for (std::size_t j = 0; j < _bufs[i].size(); ++j) {
        const float v = float(i) + float(j % 4) / 4;
        _bufs[i][j] = ((j / 4) % 2 == 0) ? v : -v;
      }
    }
  }
  EnvBank _bank;
  long _nbr_spl;
  std::vector<Buf> _bufs;
  std::vector<float *> _ptrs;
};

TEST(EnvBank, EveryGroupOfEveryChannelIsFollowedInPlace) {
  EnvBankRig rig(2, 5, 32);
  rig.fill();
  rig._bank.process_block(rig._ptrs.data(), rig._nbr_spl);
  ASSERT_EQ(rig._bufs.size(), 10u);
  for (std::size_t i = 0; i < rig._bufs.size(); ++i) {
    for (std::size_t j = 0; j < rig._bufs[i].size(); ++j) {
      ASSERT_EQ(rig._bufs[i][j], float(i) + float(j % 4) / 4) << i << " " << j;
    }
  }
}

TEST(EnvBank, GroupCountsAreHeldToTheFollowersThereAre) {
  EnvBankRig rig(1, 40, 8);
  EXPECT_EQ(rig._bank.get_nbr_groups(), EnvBank::MAX_NBR_GROUPS);
  rig.fill();
  rig._bank.process_block(rig._ptrs.data(), rig._nbr_spl);
  EXPECT_EQ(rig._bufs.back()[0], float(EnvBank::MAX_NBR_GROUPS - 1));
  rig._bank.set_nbr_groups(-2);
  EXPECT_EQ(rig._bank.get_nbr_groups(), 0);
}

TEST(EnvBank, NewTimesApplyAtTheNextBlockAndASkipClears) {
  EnvBankRig rig(1, 1, 100);
  rig._bank.set_atk_time(0.01);
  rig._bank.set_rls_time(0.01);
  rig.fill();
  rig._bank.process_block(rig._ptrs.data(), rig._nbr_spl);
  const float slow = rig._bufs[0][4 * 10 + 1];
  EXPECT_LT(slow, 0.25f * 0.9f);
  rig._bank.skip_block(100);
  rig._bank.skip_block(100);
  // Cleared: the same rise again from zero.
  rig.fill();
  rig._bank.process_block(rig._ptrs.data(), rig._nbr_spl);
  EXPECT_EQ(rig._bufs[0][4 * 10 + 1], slow);
  rig._bank.clear_buffers();
  rig.fill();
  rig._bank.process_block(rig._ptrs.data(), rig._nbr_spl);
  EXPECT_EQ(rig._bufs[0][4 * 10 + 1], slow);
}

TEST(EnvBank, ProcessingAllocatesNothing) {
  EnvBankRig rig(2, 18, 64);
  rig.fill();
  kiv::test::AllocCounter counter;
  rig._bank.set_atk_time(0.005);
  rig._bank.process_block(rig._ptrs.data(), rig._nbr_spl);
  rig._bank.skip_block(64);
  rig._bank.process_block(rig._ptrs.data(), 0);
  EXPECT_EQ(counter.stop(), 0);
}

} // namespace
