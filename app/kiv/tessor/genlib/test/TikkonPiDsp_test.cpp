#include "ProcHost.h"

#include "kiv/gesk/PluginDspInterface.h"
#include "kiv/gesk/SimpleFactoryBase.h"
#include "kiv/gesk/SimplePluginDspInstantiator.h"
#include "kiv/smev/Err.h"
#include "kiv/smev/PluginDsp.h"
#include "kiv/tessor/genlib/tikkon/TikkonPiDsp.h"

#include "test_support/SignalMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using kiv::smev::PluginDsp;
using kiv::tessor::genlib::test::ProcHost;
using kiv::tessor::genlib::tikkon::TikkonPiDsp;
using Event = PluginDsp::Event;

constexpr const char *TIKKON_ID = "Test#Tikkon";
constexpr double FS = 48000;
constexpr int BLK = 500;

const kiv::gesk::SimpleComboEntry g_table[] = {
    {{&kiv::gesk::SimplePluginDspInstantiator<TikkonPiDsp>::instantiate, TIKKON_ID}, {nullptr, nullptr}},
    {{nullptr, nullptr}, {nullptr, nullptr}},
};

Event tempo_evt(double bpm) {
  Event evt{};
  evt.evt_type = PluginDsp::EventType_TEMPO;
  evt.data.tempo.tempo = bpm;
  return evt;
}

Event sig_evt(int num, int den) {
  Event evt{};
  evt.evt_type = PluginDsp::EventType_TIME_SIG;
  evt.data.time_sig.sig_num = std::uint8_t(num);
  evt.data.time_sig.sig_denom = std::uint8_t(den);
  return evt;
}

Event play_evt(bool play_flag) {
  Event evt{};
  evt.evt_type = PluginDsp::EventType_PLAYBACK_CHANGE;
  evt.data.playback_change.running_flag = play_flag ? 1 : 0;
  return evt;
}

class Metronome {
public:
  Metronome() {
    EXPECT_EQ(0, _host._ret);
    int chn_out[1] = {1};
    PluginDsp::CmdPlug::SetPinConf conf{};
    conf.conf.audio.port[0] = {0, 0, nullptr};
    conf.conf.audio.port[1] = {1, 1, chn_out};
    EXPECT_EQ(0, _host.send(PluginDsp::CmdPlug::SET_PIN_CONF, &conf));
    PluginDsp::CmdPlug::SetSampleFreq rate{FS};
    EXPECT_EQ(0, _host.send(PluginDsp::CmdPlug::SET_SAMPLE_FREQ, &rate));
    EXPECT_EQ(0, _host.send(PluginDsp::CmdPlug::ACTIVATE, nullptr));
  }

  TikkonPiDsp &use() {
    return dynamic_cast<TikkonPiDsp &>(*static_cast<kiv::gesk::PluginDspInterface *>(_host._point._plug_data_ptr));
  }

  // One block; the output starts at 9 so that an untouched one shows.
  int process(std::vector<float> &out, std::vector<Event> evt_list = {}) {
    out.assign(BLK, 9.0f);
    float *out_ptr[1] = {out.data()};
    PluginDsp::PinData pin_out{out_ptr, PluginDsp::BufferActivity_NORMAL};
    std::vector<const Event *> evt_ptr;
    for (const Event &evt : evt_list) {
      evt_ptr.push_back(&evt);
    }
    PluginDsp::CmdPlug::Process rec{};
    rec.info.port[0].pin_ptr = nullptr;
    rec.info.port[1].pin_ptr = &pin_out;
    rec.info.evt_list.evt_ptr_arr = evt_ptr.data();
    rec.info.evt_list.nbr_evt = int(evt_ptr.size());
    rec.nbr_spl = BLK;
    EXPECT_EQ(0, _host.send(PluginDsp::CmdPlug::PROCESS, &rec));
    return pin_out.activity;
  }

  // len samples from the given events on, silent blocks as zeros.
  std::vector<float> render(std::size_t len, const std::vector<Event> &evt_list) {
    std::vector<float> all;
    std::vector<float> out;
    for (std::size_t pos = 0; pos < len; pos += BLK) {
      const int activity = process(out, pos == 0 ? evt_list : std::vector<Event>{});
      if (activity != PluginDsp::BufferActivity_NORMAL) {
        std::fill(out.begin(), out.end(), 0.0f);
      }
      all.insert(all.end(), out.begin(), out.end());
    }
    return all;
  }

  ProcHost _host{g_table, TIKKON_ID};
};

std::vector<std::size_t> find_onsets(const std::vector<float> &sig) {
  std::vector<std::size_t> onsets;
  for (std::size_t i = 0; i < sig.size(); ++i) {
    if (sig[i] != 0 && (i == 0 || sig[i - 1] == 0)) {
      onsets.push_back(i);
    }
  }
  return onsets;
}

bool is_accent(const std::vector<float> &sig, std::size_t onset) {
  return kiv::test::measure_amp(sig, 1046.50, FS, onset, onset + 2400) >
         kiv::test::measure_amp(sig, 523.25, FS, onset, onset + 2400);
}

struct SigCase {
  const char *name;
  std::vector<Event> evt_list;
  std::size_t period;
  int accent_every; // 0: none
};

TEST(TikkonPiDsp, ClicksFollowTheTempoAndTheTimeSignature) {
  const SigCase cases[] = {
      {"4/4", {sig_evt(4, 4), tempo_evt(120), play_evt(true)}, 24000, 4},
      {"6/8", {sig_evt(6, 8), tempo_evt(120), play_evt(true)}, 12000, 6},
      {"no signature", {tempo_evt(120), play_evt(true)}, 24000, 0},
  };
  for (const SigCase &c : cases) {
    SCOPED_TRACE(c.name);
    Metronome met;
    const std::vector<float> sig = met.render(200000, c.evt_list);
    const std::vector<std::size_t> onsets = find_onsets(sig);
    ASSERT_GE(onsets.size(), 8u);
    for (std::size_t n = 0; n < onsets.size(); ++n) {
      ASSERT_EQ(n * c.period, onsets[n]);
      const std::size_t on = onsets[n];
      if (on + c.period > sig.size()) {
        break;
      }
      // 6000 samples long, from 0.5 down 60 dB.
      EXPECT_EQ(0.5f, std::fabs(sig[on]));
      EXPECT_NEAR(0.5e-3, std::fabs(sig[on + 5999]), 0.02e-3);
      EXPECT_EQ(0.0f, sig[on + 6000]);
      const bool want_accent = (c.accent_every > 0 && n % std::size_t(c.accent_every) == 0);
      EXPECT_EQ(want_accent, is_accent(sig, on)) << n;
    }
  }
}

TEST(TikkonPiDsp, StoppedOrWithoutTempoTheOutputIsSilentAndUntouched) {
  const std::vector<std::vector<Event>> cases = {
      {sig_evt(4, 4), tempo_evt(120)},
      {sig_evt(4, 4), tempo_evt(0), play_evt(true)},
      {sig_evt(4, 4), tempo_evt(-10), play_evt(true)},
      {sig_evt(4, 4), tempo_evt(1e12), play_evt(true)},
  };
  for (const auto &evt_list : cases) {
    Metronome met;
    std::vector<float> out;
    for (int blk = 0; blk < 4; ++blk) {
      EXPECT_EQ(PluginDsp::BufferActivity_SILENT_DEFERRED, met.process(out, blk == 0 ? evt_list : std::vector<Event>{}));
      for (const float v : out) {
        ASSERT_EQ(9.0f, v);
      }
    }
  }
}

TEST(TikkonPiDsp, ATempoChangeKeepsThePhaseAndOnlyANewSignatureResets) {
  Metronome met;
  std::vector<float> out;
  met.process(out, {sig_evt(4, 4), tempo_evt(120), play_evt(true)});
  met.process(out);
  EXPECT_DOUBLE_EQ(1000.0, met.use().get_pos());
  met.process(out, {tempo_evt(60)});
  EXPECT_DOUBLE_EQ(2500.0, met.use().get_pos()); // 2000, then 500 more
  met.process(out, {sig_evt(4, 4)});
  EXPECT_DOUBLE_EQ(3000.0, met.use().get_pos());
  met.process(out, {sig_evt(3, 4)});
  EXPECT_DOUBLE_EQ(500.0, met.use().get_pos());
}

TEST(TikkonPiDsp, OnlyNoInputAndOneMonoOutputIsAccepted) {
  Metronome met;
  struct ConfCase {
    int nbr_in;
    int chn_in;
    int nbr_out;
    int chn_out;
  };
  for (const ConfCase c : {ConfCase{1, 1, 1, 1}, ConfCase{0, 0, 1, 2}, ConfCase{0, 0, 2, 1}, ConfCase{0, 0, 0, 0}}) {
    int chn_in[2] = {c.chn_in, c.chn_in};
    int chn_out[2] = {c.chn_out, c.chn_out};
    PluginDsp::CmdPlug::SetPinConf conf{};
    conf.conf.audio.port[0] = {c.nbr_in, c.nbr_in, chn_in};
    conf.conf.audio.port[1] = {c.nbr_out, c.nbr_out, chn_out};
    EXPECT_EQ(kiv::smev::Err_INVALID_PIN_CONF, met._host.send(PluginDsp::CmdPlug::SET_PIN_CONF, &conf));
  }
}

} // namespace
