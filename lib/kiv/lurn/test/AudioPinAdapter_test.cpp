#include "kiv/dsp/BasicMixing.h"
#include "kiv/lurn/AudioNode.h"
#include "kiv/lurn/AudioPinAdapter.h"
#include "kiv/lurn/AudioProcCbInterface.h"
#include "kiv/lurn/DelayLineMono.h"
#include "kiv/lurn/DelayLineMulti.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using kiv::dsp::AudioDataMultiChn;
using kiv::dsp::PinDir_IN;
using kiv::dsp::PinDir_OUT;
using kiv::lurn::AudioNode;
using kiv::lurn::AudioPinAdapter;
using kiv::lurn::AudioProcCbInterface;
using kiv::lurn::DelayLineMono;
using kiv::lurn::DelayLineMulti;

constexpr long BLOCK = 256;

// The pin buffers of one adapter node: inputs first, then the output, each
// channel a buffer of its own.
class Bench : public AudioProcCbInterface {
public:
  Bench(std::vector<int> in_chn, int out_chn) : _adapter(*this) {
    _adapter.set_nbr_input_pins(static_cast<int>(in_chn.size()));
    _node.use_pin_list(PinDir_IN).set_nbr_pins(static_cast<int>(in_chn.size()));
    for (size_t i = 0; i < in_chn.size(); ++i) {
      auto &pin = _node.use_pin_list(PinDir_IN).use_pin(static_cast<int>(i));
      pin.set_nbr_chn(in_chn[i]);
      pin.set_buf_list_index(add_pin(in_chn[i]));
    }
    _node.use_pin_list(PinDir_OUT).set_nbr_pins(1);
    auto &out = _node.use_pin_list(PinDir_OUT).use_pin(0);
    out.set_nbr_chn(out_chn);
    out.set_buf_list_index(add_pin(out_chn));
  }

  void prepare() { _adapter.complete_audio_config(_node); }
  void process() { _adapter.process_audio(_node, BLOCK); }

  float *in(int pin, int chn) { return _list[static_cast<size_t>(pin)]._buf_ptr_list.use_chn(chn); }
  float *out(int chn) { return _list.back()._buf_ptr_list.use_chn(chn); }
  AudioDataMultiChn &in_data(int pin) { return _list[static_cast<size_t>(pin)]._buf_ptr_list; }
  AudioDataMultiChn &out_data() { return _list.back()._buf_ptr_list; }

  // Input channel c of pin p holds base + c * 1000 + sample index.
  void fill_input(int pin, float base) {
    const int nbr = in_data(pin).get_nbr_chn();
    for (int c = 0; c < nbr; ++c) {
      for (long s = 0; s < BLOCK; ++s) {
        in(pin, c)[s] = base + static_cast<float>(c * 1000 + s);
      }
    }
    in_data(pin).set_activity(AudioDataMultiChn::Activity_NORMAL);
  }

  void fill_output(float val) {
    for (int c = 0; c < out_data().get_nbr_chn(); ++c) {
      std::fill(out(c), out(c) + BLOCK, val);
    }
  }

  AudioPinAdapter _adapter;
  AudioNode _node;

protected:
  PinBufInfoList &do_use_audio_buffers() override { return _list; }

private:
  int add_pin(int nbr_chn) {
    kiv::lurn::AudioProcPinBufInfo info;
    info._buf_ptr_list.set_nbr_chn(nbr_chn);
    for (int c = 0; c < nbr_chn; ++c) {
      _store.push_back(std::make_unique<std::vector<float>>(BLOCK, 0.0f));
      info._buf_ptr_list.set_chn(c, _store.back()->data());
    }
    _list.push_back(info);
    return static_cast<int>(_list.size()) - 1;
  }

  PinBufInfoList _list;
  std::vector<std::unique_ptr<std::vector<float>>> _store;
};

TEST(AudioPinAdapter, TwoStereoInputsAtUnityAreCopiedThenMixed) {
  Bench b({2, 2}, 2);
  b.prepare();
  b.fill_input(0, 1.0f);
  b.fill_input(1, 0.5f);
  b.fill_output(99.0f);
  b.process();
  for (int c = 0; c < 2; ++c) {
    for (long s = 0; s < BLOCK; ++s) {
      ASSERT_FLOAT_EQ(b.out(c)[s], b.in(0, c)[s] + b.in(1, c)[s]) << c << " " << s;
    }
  }
  EXPECT_EQ(b.out_data().get_activity(), AudioDataMultiChn::Activity_NORMAL);
}

TEST(AudioPinAdapter, StereoIntoMonoIsHalfTheSum) {
  Bench b({2}, 1);
  b.prepare();
  b.fill_input(0, 0.0f);
  b.fill_output(99.0f);
  b.process();
  for (long s = 0; s < BLOCK; ++s) {
    ASSERT_FLOAT_EQ(b.out(0)[s], 0.5f * (b.in(0, 0)[s] + b.in(0, 1)[s])) << s;
  }
}

TEST(AudioPinAdapter, MonoIntoStereoFeedsBothChannels) {
  Bench b({1}, 2);
  b.prepare();
  b.fill_input(0, 3.0f);
  b.process();
  for (long s = 0; s < BLOCK; ++s) {
    ASSERT_FLOAT_EQ(b.out(0)[s], b.in(0, 0)[s]);
    ASSERT_FLOAT_EQ(b.out(1)[s], b.in(0, 0)[s]);
  }
}

TEST(AudioPinAdapter, GainsAwayFromOneScaleAndCloseToOneDoNot) {
  struct Case {
    float vol;
    float expect;
  };
  const Case cases[] = {{0.5f, 0.5f}, {0.999f, 1.0f}, {1.0005f, 1.0f}, {0.998f, 0.998f}, {2.0f, 2.0f}};
  for (const Case &c : cases) {
    Bench b({1}, 1);
    b.prepare();
    b._adapter.set_input_pin_volume(0, c.vol);
    b.fill_input(0, 1.0f);
    b.process();
    EXPECT_FLOAT_EQ(b.out(0)[10], c.expect * 11.0f) << c.vol;
  }
}

TEST(AudioPinAdapter, AMonoInputAfterAStereoOneMixesTwoAndCopiesTheRest) {
  Bench b({2, 1}, 4);
  b.prepare();
  b.fill_input(0, 1.0f);
  b.fill_input(1, 5000.0f);
  b.fill_output(99.0f);
  b.process();
  for (long s = 0; s < BLOCK; s += 17) {
    EXPECT_FLOAT_EQ(b.out(0)[s], b.in(0, 0)[s] + b.in(1, 0)[s]);
    EXPECT_FLOAT_EQ(b.out(1)[s], b.in(0, 1)[s] + b.in(1, 0)[s]);
    EXPECT_FLOAT_EQ(b.out(2)[s], b.in(1, 0)[s]);
    EXPECT_FLOAT_EQ(b.out(3)[s], b.in(1, 0)[s]);
  }
}

TEST(AudioPinAdapter, OutputChannelsNoInputReachesAreCleared) {
  Bench wide({2}, 4);
  wide.prepare();
  wide.fill_input(0, 1.0f);
  wide.fill_output(99.0f);
  wide.process();
  for (long s = 0; s < BLOCK; ++s) {
    ASSERT_LT(wide.out(2)[s], 1e-16f);
    ASSERT_LT(wide.out(3)[s], 1e-16f);
  }
}

TEST(AudioPinAdapter, ADelayShiftsByExactlyItsLengthAcrossBlocksAndWrap) {
  constexpr long DELAY = 1000;
  Bench b({1}, 1);
  b._adapter.set_input_pin_delay(0, DELAY);
  b.prepare();
  EXPECT_EQ(b._adapter.get_input_pin_delay(0), DELAY);
  // 40 blocks cover more than two trips round the 4,096-sample ring.
  std::vector<float> sent;
  std::vector<float> got;
  for (int blk = 0; blk < 40; ++blk) {
    for (long s = 0; s < BLOCK; ++s) {
      const float v = static_cast<float>(blk * BLOCK + s + 1);
      b.in(0, 0)[s] = v;
      sent.push_back(v);
    }
    b.in_data(0).set_activity(AudioDataMultiChn::Activity_NORMAL);
    b.process();
    got.insert(got.end(), b.out(0), b.out(0) + BLOCK);
  }
  for (size_t i = 0; i < got.size(); ++i) {
    const float expect = (i < static_cast<size_t>(DELAY)) ? 0.0f : sent[i - DELAY];
    ASSERT_FLOAT_EQ(got[i], expect) << i;
  }
}

TEST(AudioPinAdapter, ASilentInputFeedsItsTailThenIsSkipped) {
  constexpr long DELAY = 300;
  Bench b({1}, 1);
  b._adapter.set_input_pin_delay(0, DELAY);
  b.prepare();
  b.fill_input(0, 1.0f);
  b.process();
  // Silent from here: the tail comes out over ceil(300 / 256) = 2 blocks.
  b.in_data(0).set_activity(AudioDataMultiChn::Activity_SILENT_DEFERRED);
  b.fill_output(99.0f);
  b.process();
  EXPECT_EQ(b.out_data().get_activity(), AudioDataMultiChn::Activity_NORMAL);
  EXPECT_FLOAT_EQ(b.out(0)[BLOCK - 1], 1.0f + 211.0f); // input sample 211 of the first block
  b.process();
  EXPECT_EQ(b.out_data().get_activity(), AudioDataMultiChn::Activity_NORMAL);
  b.fill_output(99.0f);
  b.process();
  EXPECT_EQ(b.out_data().get_activity(), AudioDataMultiChn::Activity_SILENT_DEFERRED);
  EXPECT_EQ(b.out(0)[0], 99.0f);
  // Signal again: back to work at once.
  b.fill_input(0, 1.0f);
  b.process();
  EXPECT_EQ(b.out_data().get_activity(), AudioDataMultiChn::Activity_NORMAL);
}

TEST(AudioPinAdapter, InputsSilentWithoutDelayWriteNothing) {
  Bench b({2, 2}, 2);
  b.prepare();
  b.in_data(0).set_activity(AudioDataMultiChn::Activity_SILENT);
  b.in_data(1).set_activity(AudioDataMultiChn::Activity_SILENT_DEFERRED);
  b.fill_output(99.0f);
  b.process();
  EXPECT_EQ(b.out_data().get_activity(), AudioDataMultiChn::Activity_SILENT_DEFERRED);
  EXPECT_EQ(b.out(0)[0], 99.0f);
  EXPECT_EQ(b.out(1)[BLOCK - 1], 99.0f);
}

// The adapter against its definition written per sample, over a table of
// pin shapes, volumes, delays and silent inputs, for several blocks: each
// input that is not silent, delayed and scaled by its volume (not within the
// unity tolerance), goes channel to channel, mono to every output channel,
// several channels into a mono output at 1/H each; output channels no input
// reaches are cleared; with every input silent nothing is written.
TEST(AudioPinAdapter, MatchesItsDefinitionSampleBySample) {
  struct Case {
    const char *name;
    std::vector<int> in_chn;
    int out_chn;
    std::vector<float> vols;   // per input; 1 when missing
    std::vector<long> delays;  // per input; 0 when missing
    std::vector<bool> silent;  // per input; false when missing
    int in0_chn_later = -1;    // input 0's buffers get this many channels from the second block on
    float vol0_later = -1.0f;  // input 0's volume from the second block on, when not negative
    int silent0_block = -1;    // input 0 is silent in this block only
  };
  const Case cases[] = {
      {"four stereo inputs", {2, 2, 2, 2}, 2, {}, {}, {}},
      {"scaled and near unity", {2, 2}, 2, {0.5f, 1.0005f}, {}, {}},
      {"mono to six", {1}, 6, {0.75f}, {}, {}},
      {"six to mono", {6}, 1, {0.8f}, {}, {}},
      {"mono and stereo into mono", {1, 2}, 1, {}, {}, {}},
      {"stereo then mono into stereo", {2, 1}, 2, {1.0f, 0.25f}, {}, {}},
      {"six then stereo into six", {6, 2}, 6, {}, {}, {}},
      {"stereo into six", {2}, 6, {2.0f}, {}, {}},
      {"six into stereo", {6}, 2, {}, {}, {}},
      {"first of two silent", {2, 2}, 2, {}, {}, {true, false}},
      {"all silent", {2, 1}, 2, {}, {}, {true, true}},
      {"delayed stereo and mono into stereo", {2, 1}, 2, {1.0f, 0.5f}, {0, 37}, {}},
      {"delayed stereo into mono", {2}, 1, {}, {300}, {}},
      {"delayed mono to four", {1, 2}, 4, {}, {5, 0}, {}},
      {"an input turning mono", {2, 2}, 2, {}, {}, {}, 1},
      {"an input turning stereo into mono", {1}, 1, {}, {}, {}, 2},
      {"a volume set to unity later", {2, 2}, 2, {0.5f, 1.0f}, {}, {}, -1, 1.0f},
      {"a volume set later, summed", {2}, 1, {}, {}, {}, -1, 0.3f},
      {"a volume set later, delayed", {1}, 2, {}, {40}, {}, -1, 1.5f},
      // Blocks where every input holds signal and those where one is silent
      // take different ways through the adapter.
      {"one block with a silent input between two without", {2, 2, 1}, 2, {0.5f, 1.0f, 2.0f}, {}, {}, -1, -1.0f, 1},
      {"a silent first block", {1, 2}, 1, {}, {}, {}, -1, -1.0f, 0},
  };
  constexpr int NBR_BLOCKS = 3;
  const auto value = [](size_t pin, int chn, long t) {
    return static_cast<float>(pin + 1) * 0.25f + static_cast<float>(chn) * 0.125f + static_cast<float>(t % 509) / 512.0f;
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const size_t nbr_inputs = c.in_chn.size();
    int blk = 0;
    const auto vol_of = [&](size_t i) {
      if (i == 0 && blk >= 1 && c.vol0_later >= 0.0f) {
        return c.vol0_later;
      }
      return i < c.vols.size() ? c.vols[i] : 1.0f;
    };
    const auto delay_of = [&](size_t i) { return i < c.delays.size() ? c.delays[i] : 0L; };
    const auto silent_of = [&](size_t i) {
      return (i < c.silent.size() && c.silent[i]) || (i == 0 && blk == c.silent0_block);
    };
    std::vector<int> in_chn = c.in_chn;
    for (int &n : in_chn) {
      n = std::max(n, 2); // room for a pin that widens later
    }
    Bench b(in_chn, c.out_chn);
    // Channel 1's buffer, which a narrower count forgets.
    std::vector<float *> second;
    for (size_t i = 0; i < nbr_inputs; ++i) {
      second.push_back(b.in(static_cast<int>(i), 1));
    }
    for (size_t i = 0; i < nbr_inputs; ++i) {
      b.in_data(static_cast<int>(i)).set_nbr_chn(c.in_chn[i]);
      b._node.use_pin_list(PinDir_IN).use_pin(static_cast<int>(i)).set_nbr_chn(c.in_chn[i]);
      b._adapter.set_input_pin_volume(static_cast<int>(i), vol_of(i));
      b._adapter.set_input_pin_delay(static_cast<int>(i), delay_of(i));
    }
    b.prepare();
    for (; blk < NBR_BLOCKS; ++blk) {
      if (blk == 1 && c.vol0_later >= 0.0f) {
        b._adapter.set_input_pin_volume(0, c.vol0_later);
      }
      if (blk == 1 && c.in0_chn_later >= 0) {
        b.in_data(0).set_nbr_chn(c.in0_chn_later);
        b.in_data(0).set_chn(1, second[0]);
      }
      std::vector<std::vector<float>> expect(static_cast<size_t>(c.out_chn), std::vector<float>(BLOCK, 0.0f));
      bool any = false;
      for (size_t i = 0; i < nbr_inputs; ++i) {
        const int nbr_in = b.in_data(static_cast<int>(i)).get_nbr_chn();
        for (int k = 0; k < nbr_in; ++k) {
          for (long s = 0; s < BLOCK; ++s) {
            b.in(static_cast<int>(i), k)[s] = value(i, k, blk * BLOCK + s);
          }
        }
        b.in_data(static_cast<int>(i))
            .set_activity(silent_of(i) ? AudioDataMultiChn::Activity_SILENT_DEFERRED : AudioDataMultiChn::Activity_NORMAL);
        if (silent_of(i)) {
          continue;
        }
        any = true;
        float g = vol_of(i);
        const bool summed = c.out_chn == 1 && nbr_in > 1;
        if (summed) {
          g /= static_cast<float>(nbr_in);
        }
        const bool unity = std::fabs(g - 1.0f) <= AudioPinAdapter::UNITY_TOLERANCE;
        for (long s = 0; s < BLOCK; ++s) {
          const long t = blk * BLOCK + s - delay_of(i);
          const auto x = [&](int k) { return t < 0 ? 0.0f : value(i, k, t); };
          const auto add = [&](int o, float v) { expect[static_cast<size_t>(o)][static_cast<size_t>(s)] += unity ? v : v * g; };
          if (summed) {
            for (int k = 0; k < nbr_in; ++k) {
              add(0, x(k));
            }
          } else if (c.out_chn > 1 && nbr_in == 1) {
            for (int o = 0; o < c.out_chn; ++o) {
              add(o, x(0));
            }
          } else {
            for (int k = 0; k < std::min(nbr_in, c.out_chn); ++k) {
              add(k, x(k));
            }
          }
        }
      }
      b.fill_output(99.0f);
      b.process();
      if (!any) {
        EXPECT_EQ(b.out_data().get_activity(), AudioDataMultiChn::Activity_SILENT_DEFERRED);
        EXPECT_EQ(b.out(0)[0], 99.0f);
        continue;
      }
      EXPECT_EQ(b.out_data().get_activity(), AudioDataMultiChn::Activity_NORMAL);
      for (int o = 0; o < c.out_chn; ++o) {
        for (long s = 0; s < BLOCK; ++s) {
          const float e = expect[static_cast<size_t>(o)][static_cast<size_t>(s)];
          ASSERT_NEAR(b.out(o)[s], e, 1e-5f * std::max(1.0f, std::fabs(e)))
              << "block " << blk << " channel " << o << " sample " << s;
        }
      }
    }
  }
}

TEST(AudioPinAdapter, HasNoParameters) {
  Bench b({1}, 1);
  EXPECT_EQ(b._adapter.use_param_proc(), nullptr);
}

TEST(DelayLineMono, ADelayOfAThousandUsesA4096SampleRing) {
  DelayLineMono line;
  line.set_delay_time(1000);
  EXPECT_EQ(line.get_ring_len(), 4096);
  line.clear_buffers();
  EXPECT_EQ(line.get_read_pos(), 4096 - 1000);
  EXPECT_EQ(line.get_max_work_len(), 1000);
  line.advance(1000);
  EXPECT_EQ(line.get_read_pos(), 0);
  EXPECT_EQ(line.get_max_work_len(), 3096);
}

TEST(DelayLineMulti, ChannelsShareTheDelayAndMoveTogether) {
  DelayLineMulti multi;
  multi.set_delay_time(10);
  EXPECT_TRUE(multi.is_active());
  multi.set_nbr_chn(3);
  EXPECT_EQ(multi.get_nbr_chn(), 3);
  for (int c = 0; c < 3; ++c) {
    multi.use_write_buf(c)[0] = static_cast<float>(c + 1);
  }
  multi.advance(10);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(multi.use_read_buf(c)[0], static_cast<float>(c + 1));
  }
  multi.clear_buffers();
  multi.advance(10);
  EXPECT_EQ(multi.use_read_buf(1)[0], 0.0f);
  DelayLineMulti none;
  EXPECT_FALSE(none.is_active());
}

} // namespace
