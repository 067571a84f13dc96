#include "GainHost.h"

#include "kiv/smev/PluginDsp.h"
#include "test_support/AllocCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kiv::smev::PluginDsp;
using kiv::tessor::genlib::gain::test::AudioBufs;
using kiv::tessor::genlib::gain::test::GainHost;

TEST(GainNoAlloc, ProcessingAllocatesNothing) {
  GainHost host;
  ASSERT_EQ(0, host.start(44100, 2));
  AudioBufs bufs(2, 2048);
  bufs.fill_in_noise(5);
  const double half = host.nat_to_norm(0.5);
  const double one = host.nat_to_norm(1.0);
  // Ramps, jumps, silence, a rise from silence, an event of another scope.
  const GainHost::Event evt_arr[] = {
      GainHost::make_param_evt(700, 0.0, 0.0),          GainHost::make_param_evt(100, one, half, 1000),
      GainHost::make_param_evt(1500, half, half),       GainHost::make_param_evt(100, 0.0, 0.0, 0, 1),
      GainHost::make_param_evt(1900, one, 0.0, 100000),
  };
  std::vector<const GainHost::Event *> evt_ptr_arr(5);
  PluginDsp::PinData pin_in{bufs._in_ptr.data(), PluginDsp::BufferActivity_NORMAL};
  PluginDsp::PinData pin_out{bufs._out_ptr.data(), PluginDsp::BufferActivity_NORMAL};
  PluginDsp::CmdPlug::Process rec{};
  rec.info.port[0].pin_ptr = &pin_in;
  rec.info.port[1].pin_ptr = &pin_out;
  rec.info.evt_list.evt_ptr_arr = evt_ptr_arr.data();
  rec.nbr_spl = 2048;

  kiv::test::AllocCounter counter(kiv::test::AllocCounter::Scope::THREAD);
  for (int blk = 0; blk < 8; ++blk) {
    const int nbr_evt = (blk % 3 == 0) ? 5 : 0;
    for (int k = 0; k < nbr_evt; ++k) {
      evt_ptr_arr[std::size_t(k)] = &evt_arr[k];
    }
    rec.info.evt_list.nbr_evt = nbr_evt;
    pin_in.activity = (blk == 4) ? PluginDsp::BufferActivity_SILENT : PluginDsp::BufferActivity_NORMAL;
    pin_out.activity = PluginDsp::BufferActivity_NORMAL;
    ASSERT_EQ(0, host.send(PluginDsp::CmdPlug::PROCESS, &rec));
  }
  EXPECT_EQ(0, counter.stop());
}

} // namespace
