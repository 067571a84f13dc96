#include "kiv/dsp/AudioDataMultiChn.h"

#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using kiv::dsp::AudioDataMultiChn;

struct Chns {
  std::array<std::array<float, 128>, AudioDataMultiChn::MAX_NBR_CHN + 40> bufs = {};
  std::vector<float *> list;

  Chns() {
    for (auto &b : bufs) {
      list.push_back(b.data());
    }
  }
};

TEST(AudioDataMultiChn, GrowingAgainNullsTheChannelsBeyondTheSmallerCount) {
  Chns chns;
  AudioDataMultiChn set;
  set.set_all(4, chns.list.data(), 0);
  set.set_nbr_chn(2);
  EXPECT_EQ(set.get_nbr_chn(), 2);
  set.set_nbr_chn(4);
  EXPECT_EQ(set.get_nbr_chn(), 4);
  EXPECT_EQ(set.use_chn(0), chns.list[0]);
  EXPECT_EQ(set.use_chn(1), chns.list[1]);
  EXPECT_EQ(set.use_chn(2), nullptr);
  EXPECT_EQ(set.use_chn(3), nullptr);
}

TEST(AudioDataMultiChn, SetAllPointsEachChannelAtTheOffset) {
  Chns chns;
  AudioDataMultiChn set;
  set.set_all(2, chns.list.data(), 64);
  EXPECT_EQ(set.use_chn(0), &chns.bufs[0][64]);
  EXPECT_EQ(set.use_chn_ro(1), &chns.bufs[1][64]);
  EXPECT_EQ(set.use_chn_list()[1], &chns.bufs[1][64]);
  EXPECT_EQ(set.use_chn_list_ro()[0], &chns.bufs[0][64]);
}

TEST(AudioDataMultiChn, ValidWhenEveryChannelInUseHasABuffer) {
  Chns chns;
  EXPECT_TRUE(AudioDataMultiChn().is_valid());
  AudioDataMultiChn set(3);
  EXPECT_EQ(set.get_nbr_chn(), 3);
  EXPECT_FALSE(set.is_valid());
  set.set_chn(0, chns.list[0]);
  set.set_chn_ro(1, chns.list[1]);
  EXPECT_FALSE(set.is_valid());
  set.set_chn(2, chns.list[2]);
  EXPECT_TRUE(set.is_valid());
  set.set_nbr_chn(2);
  set.set_chn(2, nullptr);
  EXPECT_TRUE(set.is_valid());
}

TEST(AudioDataMultiChn, CopiesCarryTheActivityWithThePointers) {
  Chns chns;
  AudioDataMultiChn set;
  set.set_all(3, chns.list.data(), 5);
  const AudioDataMultiChn &ro = set;
  ro.set_activity(AudioDataMultiChn::Activity_SILENT_DEFERRED);

  const AudioDataMultiChn copy(set);
  AudioDataMultiChn assigned;
  assigned = set;
  for (const AudioDataMultiChn *other : {&copy, static_cast<const AudioDataMultiChn *>(&assigned)}) {
    EXPECT_EQ(other->get_nbr_chn(), 3);
    EXPECT_EQ(other->get_activity(), AudioDataMultiChn::Activity_SILENT_DEFERRED);
    for (int chn = 0; chn < 3; ++chn) {
      EXPECT_EQ(other->use_chn_ro(chn), &chns.bufs[chn][5]);
    }
  }
  EXPECT_EQ(AudioDataMultiChn().get_activity(), AudioDataMultiChn::Activity_NORMAL);
}

TEST(AudioDataMultiChn, CountsOutOfRangeAreClampedWithAnErrorLine) {
  struct Case {
    const char *name;
    int nbr_chn;
    bool by_set_all;
    int expected;
    const char *line_start; // nullptr: nothing logged
  };
  const Case cases[] = {
      {"64 kept", 64, false, 64, nullptr},
      {"65 by set_nbr_chn", 65, false, 64, "AudioDataMultiChn::set_nbr_chn(): "},
      {"100 by set_all", 100, true, 64, "AudioDataMultiChn::set_all(): "},
      {"-1 by set_nbr_chn", -1, false, 0, "AudioDataMultiChn::set_nbr_chn(): "},
      {"-7 by set_all", -7, true, 0, "AudioDataMultiChn::set_all(): "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Chns chns;
    AudioDataMultiChn set;
    kiv::test::LogCapture cap;
    if (c.by_set_all) {
      set.set_all(c.nbr_chn, chns.list.data(), 0);
    } else {
      set.set_nbr_chn(c.nbr_chn);
    }
    EXPECT_EQ(set.get_nbr_chn(), c.expected);
    const auto lines = cap.lines();
    if (c.line_start == nullptr) {
      EXPECT_TRUE(lines.empty());
    } else {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].level, kiv::odbg::Debugger::Level_ERROR);
      EXPECT_EQ(lines[0].text.rfind(c.line_start, 0), 0u) << lines[0].text;
      EXPECT_NE(lines[0].text.find(std::to_string(c.nbr_chn)), std::string::npos) << lines[0].text;
    }
  }
  kiv::test::LogCapture cap;
  EXPECT_EQ(AudioDataMultiChn(1000).get_nbr_chn(), 64);
  EXPECT_TRUE(cap.contains("AudioDataMultiChn::AudioDataMultiChn(): "));
}

} // namespace
