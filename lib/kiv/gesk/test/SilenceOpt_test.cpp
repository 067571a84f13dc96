#include "kiv/gesk/SilenceOpt.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kiv::smev::PluginDsp;

// Process information of n_in input and n_out output pins.
struct Block {
  std::vector<PluginDsp::PinData> in;
  std::vector<PluginDsp::PinData> out;
  PluginDsp::ProcessInfo info{};

  Block(int n_in, int n_out) : in(std::size_t(n_in)), out(std::size_t(n_out)) {
    info.port[0].pin_ptr = in.data();
    info.port[1].pin_ptr = out.data();
  }
  void set(int act_in, int act_out) {
    for (auto &p : in) {
      p.activity = act_in;
    }
    for (auto &p : out) {
      p.activity = act_out;
    }
  }
};

constexpr int NORMAL = PluginDsp::BufferActivity_NORMAL;
constexpr int SILENT = PluginDsp::BufferActivity_SILENT;
constexpr int DEFERRED = PluginDsp::BufferActivity_SILENT_DEFERRED;

// Runs one block; returns whether audio processing was required.
bool run(kiv::gesk::SilenceOpt &opt, Block &b, int act_in, int act_out, long nbr_spl = 64) {
  b.set(act_in, act_out);
  opt.process_beg(b.info, nbr_spl);
  EXPECT_EQ(&b.info, &opt.use_proc_info());
  const bool req = opt.is_audio_proc_req();
  opt.process_end();
  return req;
}

TEST(SilenceOpt, WithoutTailAnActiveInputIsProcessedThenProcessingStops) {
  kiv::gesk::SilenceOpt opt;
  opt.set_pin_conf(1, 2);
  Block b(1, 2);
  EXPECT_TRUE(run(opt, b, NORMAL, SILENT));
  b.set(SILENT, NORMAL);
  b.out[0].activity = SILENT;
  b.out[1].activity = PluginDsp::BufferActivity_NORMAL + 5;
  opt.process_beg(b.info, 64);
  EXPECT_FALSE(opt.is_audio_proc_req());
  opt.process_end();
  EXPECT_EQ(SILENT, b.out[0].activity);
  EXPECT_EQ(DEFERRED, b.out[1].activity);
}

TEST(SilenceOpt, ActiveOutputKeepsProcessing) {
  kiv::gesk::SilenceOpt opt;
  opt.set_pin_conf(1, 1);
  Block b(1, 1);
  for (int k = 0; k < 5; ++k) {
    EXPECT_TRUE(run(opt, b, SILENT, NORMAL));
    EXPECT_EQ(NORMAL, b.out[0].activity);
  }
}

TEST(SilenceOpt, TailOfThreeBlocksIsProcessedNotTheFourth) {
  kiv::gesk::SilenceOpt opt;
  opt.set_pin_conf(1, 1);
  opt.set_tail_spl(3 * 64);
  Block b(1, 1);
  EXPECT_TRUE(run(opt, b, NORMAL, SILENT));
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(run(opt, b, SILENT, SILENT)) << k;
    EXPECT_EQ(SILENT, b.out[0].activity);
  }
  EXPECT_FALSE(run(opt, b, SILENT, NORMAL + 7));
  EXPECT_EQ(DEFERRED, b.out[0].activity);
  // An active input restarts the tail whatever the block length.
  EXPECT_TRUE(run(opt, b, NORMAL, SILENT, 100000));
  EXPECT_TRUE(run(opt, b, SILENT, SILENT));
  opt.clear_buffers();
  EXPECT_TRUE(run(opt, b, SILENT, SILENT, 1000));
  EXPECT_FALSE(run(opt, b, SILENT, SILENT));
  opt.retrig_sound();
  EXPECT_TRUE(opt.is_audio_proc_req());
}

TEST(SilenceOpt, TailLengthCombinesTimeAndSamples) {
  kiv::gesk::SilenceOpt opt;
  opt.set_pin_conf(1, 1);
  opt.set_tail_sec(0.5);
  opt.set_tail_spl(10);
  opt.set_sample_freq(48000);
  Block b(1, 1);
  EXPECT_TRUE(run(opt, b, NORMAL, SILENT, 0));
  EXPECT_TRUE(run(opt, b, SILENT, SILENT, 24009));
  EXPECT_TRUE(run(opt, b, SILENT, SILENT, 1));
  EXPECT_FALSE(run(opt, b, SILENT, SILENT, 1));
}

} // namespace
