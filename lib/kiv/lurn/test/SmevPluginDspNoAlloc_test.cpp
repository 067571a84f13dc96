#include "SmevTestKit.h"

#include "kiv/lurn/PluginFactory.h"
#include "kiv/lurn/PluginInstancePool.h"
#include "kiv/lurn/SmevPluginDsp.h"
#include "kiv/pibase/Tools.h"
#include "kiv/smev/PluginDsp.h"
#include "test_support/AllocCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kiv::lurn::PluginInstancePool;
using kiv::lurn::SmevPluginDsp;
using kiv::lurn::test::FactoryCbRecorder;
using kiv::lurn::test::InstanceCbRecorder;
using kiv::lurn::test::SmevTestLib;
using kiv::smev::PluginDsp;

// The audio-thread calls of the proxy, on the real gain processor: nothing
// on this thread allocates while they run.
TEST(SmevPluginDspNoAlloc, ProcessClearAndQualityAllocateNothing) {
  SmevTestLib lib(KIV_LURN_SMEV_TEST_DEFAULT);
  FactoryCbRecorder fact_cb;
  InstanceCbRecorder cb;
  PluginInstancePool pool(fact_cb);
  PluginInstancePool::FactorySPtr fact;
  ASSERT_EQ(pool.get_factory_for_lib(fact, lib.file()), 0);
  kiv::mem::SharedPtr<SmevPluginDsp> dsp;
  ASSERT_EQ(fact->instantiate_dsp(dsp, "Kiv#TestGain", false, fact, cb), 0);
  dsp->init();
  int chn[1] = {2};
  PluginDsp::AudioConf conf{};
  conf.port[0] = PluginDsp::AudioConfPort{1, 1, chn};
  conf.port[1] = PluginDsp::AudioConfPort{1, 1, chn};
  ASSERT_EQ(dsp->set_pin_conf(conf, 0, 0), 0);
  ASSERT_EQ(kiv::pibase::Tools::not_imp_success(dsp->set_sample_freq(44100.0)), 0);
  ASSERT_EQ(kiv::pibase::Tools::not_imp_success(dsp->activate()), 0);

  std::vector<float> in_l(512, 0.25f);
  std::vector<float> in_r(512, -0.25f);
  std::vector<float> out_l(512, 0.0f);
  std::vector<float> out_r(512, 0.0f);
  float *in_arr[2] = {in_l.data(), in_r.data()};
  float *out_arr[2] = {out_l.data(), out_r.data()};
  PluginDsp::PinData pin_in{in_arr, PluginDsp::BufferActivity_NORMAL};
  PluginDsp::PinData pin_out{out_arr, PluginDsp::BufferActivity_NORMAL};
  PluginDsp::Event evt{};
  evt.evt_type = PluginDsp::EventType_PARAM;
  evt.data.param.loc = kiv::smev::ParamLocation{0, 0, 0};
  evt.data.param.duration = 300;
  evt.data.param.val_start = 0.2;
  evt.data.param.val_end = 0.9;
  const PluginDsp::Event *evt_arr[1] = {&evt};
  PluginDsp::ProcessInfo info{};
  info.port[0].pin_ptr = &pin_in;
  info.port[1].pin_ptr = &pin_out;

  kiv::test::AllocCounter counter(kiv::test::AllocCounter::Scope::THREAD);
  int ret = 0;
  for (int block = 0; block < 64; ++block) {
    info.evt_list = PluginDsp::EventList{evt_arr, (block % 8 == 0) ? 1 : 0};
    pin_out.activity = PluginDsp::BufferActivity_NORMAL;
    ret |= dsp->process(info, 512);
  }
  ret |= kiv::pibase::Tools::not_imp_success(dsp->clear_buffers());
  ret |= kiv::pibase::Tools::not_imp_success(dsp->set_audio_quality(1.0));
  EXPECT_EQ(counter.stop(), 0);
  EXPECT_EQ(ret, 0);
  EXPECT_NE(out_l[511], 0.0f);
  dsp->deactivate();
  dsp->restore();
}

} // namespace
