#include "CoreFixture.h"
#include "kiv/fesk/Err.h"
#include "test_support/AllocCounter.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

namespace kiv::fesk::test {
namespace {

using kiv::dsp::PinDir_IN;
using kiv::dsp::PinDir_OUT;

constexpr long REC_LEN = 256 * 400;

// Frame n of the loopback signal: exact in float, never 0.
float signal_value(long n) { return float((n % 50000) + 1) / 65536.0f; }

class AudioIOCoreJack : public CoreFixture {
protected:
  void start(TestOwner &owner) {
    init_and_select();
    owner._core_ptr = _core.get();
    ASSERT_EQ(_core->register_audio_callback(owner), 0);
    ASSERT_EQ(_core->set_pin_mapping(PinDir_IN, make_mapping({{0, 1}})), 0);
    ASSERT_EQ(_core->set_pin_mapping(PinDir_OUT, make_mapping({{0, 1}})), 0);
    ASSERT_EQ(_core->set_device_attributes(make_attrib(0, 2, 0, 2, 48000, 256)), 0);
    ASSERT_EQ(_core->activate(), 0);
    ASSERT_EQ(_core->get_state(), AudioIOState_ACTIVATED);
  }

  void stop_and_check_silence(TestOwner &owner) {
    EXPECT_EQ(_core->deactivate(), 0);
    EXPECT_EQ(_core->get_state(), AudioIOState_SELECTED);
    const int nbr_blocks = owner.get_nbr_blocks();
    Pa_Sleep(60);
    EXPECT_EQ(owner.get_nbr_blocks(), nbr_blocks);
    EXPECT_EQ(_core->release_engine(), 0);
    EXPECT_EQ(_core->get_state(), AudioIOState_INITIALISED);
    EXPECT_EQ(_core->restore(), 0);
    EXPECT_EQ(_core->get_state(), AudioIOState_CREATED);
  }
};

TEST_F(AudioIOCoreJack, RunsBlocksOfTheServersBufferLength) {
  TestOwner &owner = add_owner({2}, {2});
  start(owner);
  double sample_freq = 0;
  double latency_in = -1;
  double latency_out = -1;
  EXPECT_EQ(_core->get_stream_info(sample_freq, latency_in, latency_out), 0);
  EXPECT_EQ(sample_freq, 48000.0);
  EXPECT_GE(latency_in, 0.0); // the dummy back end reports no capture latency
  EXPECT_GT(latency_out, 0.0);
  ASSERT_TRUE(kiv::test::wait_until([&owner] { return owner.get_nbr_blocks() >= 20; }));
  stop_and_check_silence(owner);
  const int nbr_blocks = owner.get_nbr_blocks();
  for (int pos = 0; pos < nbr_blocks; ++pos) {
    ASSERT_EQ(owner.get_block_len(pos), 256) << pos;
    ASSERT_EQ(owner.get_played_index(pos), 256.0 * pos) << pos;
  }
}

TEST_F(AudioIOCoreJack, WhatTheOutputPinWritesComesBackOnTheInputPin) {
  std::vector<float> rec_l(REC_LEN, 0.0f);
  std::vector<float> rec_r(REC_LEN, 0.0f);
  std::atomic<long> nbr_rec{0};
  long gen_pos = 0;
  TestOwner &owner = add_owner({2}, {2});
  owner._process_fn = [&](TestOwner &o, long nbr_spl) {
    const long rec_pos = nbr_rec.load();
    for (long k = 0; k < nbr_spl; ++k) {
      if (rec_pos + k < REC_LEN) {
        rec_l[std::size_t(rec_pos + k)] = o.use_in(0, 0)[k];
        rec_r[std::size_t(rec_pos + k)] = o.use_in(0, 1)[k];
      }
      o.use_out(0, 0)[k] = signal_value(gen_pos + k);
      o.use_out(0, 1)[k] = -signal_value(gen_pos + k);
    }
    gen_pos += nbr_spl;
    nbr_rec.store(rec_pos + nbr_spl);
  };
  start(owner);

  JackClient client;
  ASSERT_TRUE(client.is_open());
  const std::vector<std::string> out_port_list = client.get_ports("^PortAudio[^:]*:out_", JackPortIsOutput);
  const std::vector<std::string> in_port_list = client.get_ports("^PortAudio[^:]*:in_", JackPortIsInput);
  ASSERT_EQ(out_port_list.size(), 2u);
  ASSERT_EQ(in_port_list.size(), 2u);
  for (std::size_t chn = 0; chn < 2; ++chn) {
    for (const std::string &src : client.get_connections(in_port_list[chn])) {
      client.disconnect(src, in_port_list[chn]);
    }
    ASSERT_EQ(client.connect(out_port_list[chn], in_port_list[chn]), 0);
  }

  ASSERT_TRUE(kiv::test::wait_until([&nbr_rec] { return nbr_rec.load() >= REC_LEN; }));
  stop_and_check_silence(owner);

  // The two connections are made one after the other: each channel is
  // checked from its first returned sample.
  long delay_arr[2] = {-1, -1};
  const std::vector<float> *rec_arr[2] = {&rec_l, &rec_r};
  for (int chn = 0; chn < 2; ++chn) {
    SCOPED_TRACE(chn);
    const std::vector<float> &rec = *rec_arr[chn];
    const float sign = (chn == 0) ? 1.0f : -1.0f;
    long first = 0;
    while (first < REC_LEN && rec[std::size_t(first)] == 0.0f) {
      ++first;
    }
    ASSERT_LT(first, REC_LEN / 2) << "nothing came back";
    const long source = std::lround(double(sign * rec[std::size_t(first)]) * 65536.0) - 1;
    const long delay = first - source;
    EXPECT_GE(delay, 0);
    EXPECT_EQ(delay % 256, 0);
    for (long pos = first; pos < REC_LEN; ++pos) {
      ASSERT_EQ(rec[std::size_t(pos)], sign * signal_value(pos - delay)) << pos;
    }
    delay_arr[chn] = delay;
  }
  EXPECT_EQ(delay_arr[0], delay_arr[1]);
}

// The core whose process() counts the stream thread's allocations.
class CountingCore : public AudioIOCore {
public:
  using AudioIOCore::AudioIOCore;

  void process(float *out_ptr, const float *in_ptr, long nbr_spl) override {
    kiv::test::AllocCounter counter(kiv::test::AllocCounter::Scope::THREAD);
    AudioIOCore::process(out_ptr, in_ptr, nbr_spl);
    _nbr_alloc.fetch_add(counter.stop());
    _nbr_buffers.fetch_add(1);
  }

  std::atomic<long> _nbr_alloc{0};
  std::atomic<int> _nbr_buffers{0};
};

TEST_F(AudioIOCoreJack, TheStreamThreadAllocatesNothing) {
  auto core_uptr = std::make_unique<CountingCore>();
  CountingCore &core = *core_uptr;
  _core = std::move(core_uptr);
  TestOwner &owner = add_owner({2, 1}, {2, 1});
  // Re-setup on every buffer: the routing is rebuilt on the stream thread.
  owner._process_fn = [](TestOwner &o, long nbr_spl) {
    for (long k = 0; k < nbr_spl; ++k) {
      o.use_out(0, 0)[k] = o.use_in(0, 0)[k];
      o.use_out(0, 1)[k] = o.use_in(1, 0)[k];
    }
    o._resetup_flag = true;
  };
  init_and_select();
  owner._core_ptr = _core.get();
  ASSERT_EQ(_core->register_audio_callback(owner), 0);
  ASSERT_EQ(_core->set_pin_mapping(PinDir_IN, make_mapping({{0, 1}, {0, 1}})), 0);
  ASSERT_EQ(_core->set_pin_mapping(PinDir_OUT, make_mapping({{0, 1}, {1}})), 0);
  ASSERT_EQ(_core->set_device_attributes(make_attrib(0, 2, 0, 2, 48000, 256)), 0);
  ASSERT_EQ(_core->activate(), 0);
  ASSERT_TRUE(kiv::test::wait_until([&core] { return core._nbr_buffers.load() >= 100; }));
  stop_and_check_silence(owner);
  EXPECT_GE(core._nbr_buffers.load(), 100);
  EXPECT_EQ(core._nbr_alloc.load(), 0);
}

} // namespace
} // namespace kiv::fesk::test
