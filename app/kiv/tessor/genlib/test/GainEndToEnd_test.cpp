#include "GainHost.h"

#include "kiv/gesk/DescMain.h"
#include "kiv/gesk/DescParamList.h"
#include "kiv/gesk/DescProperties.h"
#include "kiv/smev/Component.h"
#include "kiv/smev/Err.h"
#include "kiv/smev/ParamScope.h"
#include "kiv/smev/Plugin.h"
#include "kiv/smev/PluginDsp.h"

#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kiv::smev::PluginDsp;
using kiv::tessor::genlib::gain::test::AudioBufs;
using kiv::tessor::genlib::gain::test::GainHost;

constexpr int NBR_SPL = 512;

// Negotiates stereo, sets 48 kHz and activates, as the engine does.
void configure(GainHost &host) {
  int result = -1;
  int nbr_chn = 0;
  ASSERT_EQ(0, host.negotiate(2, result, nbr_chn));
  ASSERT_EQ(PluginDsp::PinConfNego_ACCEPTED, result);
  ASSERT_EQ(2, nbr_chn);
  ASSERT_EQ(0, host.set_pin_conf(2));
  ASSERT_EQ(0, host.set_sample_freq(48000));
  ASSERT_EQ(0, host.activate());
}

TEST(GainEndToEnd, AHostDescribesDrivesSavesAndRestoresTheProcessor) {
  GainHost host;
  ASSERT_EQ(0, host.instantiate());

  // The description, read with only the parts this host wants.
  std::vector<unsigned char> desc_buf(4096);
  kiv::smev::Component::Cmd::Describe describe{desc_buf.data(), int(desc_buf.size())};
  ASSERT_EQ(0, host.send(kiv::smev::Component::Cmd::DESCRIBE, &describe));
  kiv::gesk::DescMain desc;
  kiv::gesk::DescProperties props;
  kiv::gesk::DescParamList params;
  desc.add_desc_part(props);
  desc.add_desc_part(params);
  ASSERT_EQ(0, desc.conv_from_bin(desc_buf.data(), describe.max_data_len));
  ASSERT_EQ(1, params.get_nbr_param(kiv::smev::ParamScope_GLOBAL));
  for (int scope = kiv::smev::ParamScope_AUDIO_IN; scope < kiv::smev::ParamScope_NBR_ELT; ++scope) {
    EXPECT_EQ(0, params.get_nbr_param(kiv::smev::ParamScope(scope))) << scope;
  }
  const kiv::gesk::DescParam &vol = params.use_param(kiv::smev::ParamScope_GLOBAL, 0);
  EXPECT_EQ("V\nVol\nVolume", vol.get_name());
  EXPECT_EQ("dB", vol.get_unit());
  EXPECT_EQ(0.0, vol.get_range_min());
  EXPECT_EQ(10.0, vol.get_range_max());
  EXPECT_EQ(PluginDsp::ParamPublicVal_NORMALISED, vol.get_public_range());

  configure(host);

  // The host turns "-6 dB" into the public value and sends it as an event.
  PluginDsp::CmdPlug::ConvParamFromStr from_str{{0, 0, 0}, -1, "-6 dB"};
  ASSERT_EQ(0, host.send(PluginDsp::CmdPlug::CONV_PARAM_FROM_STR, &from_str));
  const double val = from_str.val;
  AudioBufs bufs(2, NBR_SPL);
  for (std::uint32_t blk = 0; blk < 3; ++blk) {
    bufs.fill_in_noise(blk + 100);
    const std::vector<GainHost::Event> evt_list = {GainHost::make_param_evt(32, val, val)};
    ASSERT_EQ(0, host.process(bufs, (blk == 0) ? evt_list : std::vector<GainHost::Event>{}));
  }
  const float want_gain = float(std::pow(10.0, -6.0 / 20));
  EXPECT_NEAR(bufs._in[1][NBR_SPL - 1] * want_gain, bufs._out[1][NBR_SPL - 1], 1e-5);

  // State into a 1 MiB block the host owns.
  std::vector<std::uint8_t> chunk(1 << 20, 0);
  kiv::smev::Plugin::StateNode *head = nullptr;
  std::int64_t size = std::int64_t(chunk.size());
  ASSERT_EQ(0, host.save_state(chunk, head, size));
  ASSERT_NE(nullptr, head);
  const auto *chunk_beg = reinterpret_cast<const std::uint8_t *>(chunk.data());
  const auto *node_beg = reinterpret_cast<const std::uint8_t *>(head);
  EXPECT_TRUE(node_beg >= chunk_beg && node_beg < chunk_beg + chunk.size());
  ASSERT_EQ(10, head->key_size);
  EXPECT_EQ(0, std::memcmp(head->key_ptr, "parameters", 10));
  EXPECT_EQ(nullptr, head->next_ptr);

  // A fresh instance loads it before activation.
  GainHost fresh;
  ASSERT_EQ(0, fresh.instantiate());
  ASSERT_EQ(0, fresh.load_state(head));
  configure(fresh);
  double val_old = -1;
  double val_new = -2;
  ASSERT_EQ(0, host.get_param_val(val_old));
  ASSERT_EQ(0, fresh.get_param_val(val_new));
  EXPECT_EQ(val, val_old);
  EXPECT_EQ(val_old, val_new);

  AudioBufs bufs_new(2, NBR_SPL);
  for (std::uint32_t blk = 0; blk < 2; ++blk) {
    bufs.fill_in_noise(blk + 200);
    bufs_new.fill_in_noise(blk + 200);
    ASSERT_EQ(0, host.process(bufs));
    ASSERT_EQ(0, fresh.process(bufs_new));
    for (int chn = 0; chn < 2; ++chn) {
      EXPECT_EQ(0, std::memcmp(bufs._out[chn].data(), bufs_new._out[chn].data(), NBR_SPL * sizeof(float)))
          << "block " << blk << " channel " << chn;
    }
  }
  EXPECT_EQ(0, host._nbr_host_calls);
}

TEST(GainEndToEnd, AStateValueOutsideTheNormalisedRangeIsRefused) {
  GainHost host;
  ASSERT_EQ(0, host.start(48000, 2));
  // The engine may send any value; a state carrying it is untrusted.
  AudioBufs bufs(2, 64);
  bufs.fill_in_noise(1);
  ASSERT_EQ(0, host.process(bufs, {GainHost::make_param_evt(0, 5.0, 5.0)}));
  std::vector<std::uint8_t> chunk(1 << 20, 0);
  kiv::smev::Plugin::StateNode *head = nullptr;
  std::int64_t size = std::int64_t(chunk.size());
  ASSERT_EQ(0, host.save_state(chunk, head, size));

  GainHost fresh;
  ASSERT_EQ(0, fresh.instantiate());
  {
    kiv::test::LogCapture log;
    ASSERT_EQ(0, fresh.load_state(head));
    EXPECT_TRUE(log.contains("ParamChunk::read_chunk_key(): Value refused (scope 0, element 0, index 0)."));
  }
  configure(fresh);
  double val = -1;
  ASSERT_EQ(0, fresh.get_param_val(val));
  EXPECT_DOUBLE_EQ(fresh.nat_to_norm(1.0), val);
  ASSERT_EQ(0, fresh.process(bufs));
  for (int chn = 0; chn < 2; ++chn) {
    EXPECT_EQ(0, std::memcmp(bufs._in[chn].data(), bufs._out[chn].data(), 64 * sizeof(float))) << chn;
  }
}

} // namespace
