#include "MTProcTestMgr.h"
#include "ProcTestNodes.h"

#include "kiv/lurn/AudioProcSupport.h"
#include "test_support/AllocCounter.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using kiv::dsp::PinDir_IN;
using kiv::dsp::PinDir_OUT;
using kiv::lurn::AudioProcSupport;
using namespace kiv::lurn::test;

constexpr long BLOCK = 256;
constexpr long DELAY = 100;

int free_count(AudioProcSupport &aps) {
  auto &pool = aps.use_buf_mgr();
  std::vector<int> taken;
  for (int b = pool.take_buf(); b >= 0; b = pool.take_buf()) {
    taken.push_back(b);
  }
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
    pool.return_buf(*it);
  }
  return static_cast<int>(taken.size());
}

// audio-in -> A (a 100-sample delay reporting latency 100) -> audio-out,
// and audio-in -> B (mono pass-through) -> audio-out.
class EndToEnd {
public:
  EndToEnd() {
    _in = _g.add(std::make_unique<DeviceProc>(), {}, {2}, AUDIO_IN);
    _a = _g.add(std::make_unique<GainProc>(1.0f, DELAY), {2}, {2}, 0, DELAY);
    _b = _g.add(std::make_unique<GainProc>(1.0f), {1}, {1});
    _out = _g.add(std::make_unique<DeviceProc>(), {2}, {}, AUDIO_OUT);
    _g.connect(_in, _a);
    _g.connect(_a, _out);
    _g.connect(_in, _b);
    _g.connect(_b, _out);
    _g.set_cb(&_aps);
    _aps.prepare(_g, _g._devs, _g._graph);
  }

  // What the device conversion does before a cycle.
  void write_impulse() {
    for (auto *pin : _aps.get_audio_inout_pin_list(PinDir_IN)) {
      for (int c = 0; c < pin->_buf_ptr_list.get_nbr_chn(); ++c) {
        float *buf = pin->_buf_ptr_list.use_chn(c);
        std::fill(buf, buf + BLOCK, 0.0f);
        buf[0] = 1.0f;
      }
    }
  }

  // Both channels: one impulse of both branches at DELAY, nothing else.
  ::testing::AssertionResult output_is_impulse() {
    const auto &outs = _aps.get_audio_inout_pin_list(PinDir_OUT);
    if (outs.size() != 1) {
      return ::testing::AssertionFailure() << "out pins: " << outs.size();
    }
    const auto &data = outs[0]->_buf_ptr_list;
    for (int c = 0; c < 2; ++c) {
      const float *buf = data.use_chn_ro(c);
      for (long s = 0; s < BLOCK; ++s) {
        const float expect = (s == DELAY) ? 2.0f : 0.0f;
        if (std::abs(buf[s] - expect) > 1e-6f) {
          return ::testing::AssertionFailure() << "channel " << c << " sample " << s << ": " << buf[s];
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  TestGraph _g;
  AudioProcSupport _aps;
  int _in;
  int _a;
  int _b;
  int _out;
};

TEST(AudioProcSupportEndToEnd, AnImpulseComesOutOnceAtTheLatencyOnOneAndFourThreads) {
  kiv::test::Watchdog wd(100.0, "end to end");
  for (const int threads : {1, 4}) {
    EndToEnd e;
    MTProcTestMgr mgr(threads);
    mgr.prepare_for(e._aps);
    const int free_after_prepare = free_count(e._aps);
    for (int cycle = 0; cycle < 20; ++cycle) {
      e.write_impulse();
      mgr.process(e._aps, BLOCK);
      ASSERT_TRUE(e.output_is_impulse()) << threads << " threads, cycle " << cycle;
      ASSERT_EQ(free_count(e._aps), free_after_prepare);
      ASSERT_EQ(e._aps.get_nbr_buf_alloc(), 0);
    }
  }
}

TEST(AudioProcSupportEndToEnd, AThousandCyclesAllocateNothingOnAnyThread) {
  kiv::test::Watchdog wd(100.0, "cycles without allocation");
  for (const int threads : {1, 4}) {
    EndToEnd e;
    MTProcTestMgr mgr(threads);
    mgr.prepare_for(e._aps);
    // Workers are up and have logged their start before counting begins.
    e.write_impulse();
    mgr.process(e._aps, BLOCK);
    bool all_ok = true;
    kiv::test::AllocCounter counter(kiv::test::AllocCounter::Scope::PROCESS);
    for (int cycle = 0; cycle < 1000; ++cycle) {
      e.write_impulse();
      mgr.process(e._aps, BLOCK);
      all_ok = all_ok && e._aps.get_nbr_buf_alloc() == 0;
    }
    const long allocs = counter.stop();
    EXPECT_EQ(allocs, 0) << threads << " threads";
    EXPECT_TRUE(all_ok);
    EXPECT_TRUE(e.output_is_impulse());
  }
}

} // namespace
