// PROCESS of the gain processor through the engine's DSP proxy next to a
// direct call of the plug-in's function with the same record, in one run,
// on the test Smev library: the proxy must stay within MAX_RATIO of the
// direct call and must not touch the heap.

#include "BenchHeap.h"

#include "kiv/lurn/PluginFactory.h"
#include "kiv/lurn/PluginInstanceCbInterface.h"
#include "kiv/lurn/PluginInstancePool.h"
#include "kiv/lurn/SmevPluginDsp.h"
#include "kiv/lurn/SmevPluginFactoryCbInterface.h"
#include "kiv/pibase/Tools.h"
#include "kiv/smev/PluginDsp.h"
#include "kiv/sys/DynLibLoader.h"
#include "kiv/sys/FileRefFactory.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

using kiv::smev::PluginDsp;
using Clock = std::chrono::steady_clock;

constexpr double MAX_RATIO = 1.1;
constexpr int NBR_FRAMES = 1024;
constexpr int NBR_CALLS = 200; // per batch and path

class FactoryCb : public kiv::lurn::SmevPluginFactoryCbInterface {
protected:
  int do_report_error(const char *) override { return 0; }
  int do_get_vendor_specific_data(void *&) override { return -1; }
  int do_get_call_context(void *, int, int) override { return -1; }
  int do_describe(std::uint8_t *, int &) override { return -1; }
  int do_refresh_callback(const char *, const char *, kiv::smev::PluginFactory::RefreshCallbackEvtType,
                          float) override {
    return 0;
  }
};

class InstanceCb : public kiv::lurn::PluginInstanceCbInterface {
protected:
  int do_report_error(const char *) override { return 0; }
  int do_get_vendor_specific_data(void *&) override { return -1; }
  int do_get_call_context(void *, int, int) override { return -1; }
  int do_describe(std::uint8_t *, int &) override { return -1; }
  int do_signal_state_change() override { return 0; }
  int do_signal_pin_conf_change() override { return -1; }
  int do_get_transport_position(kiv::smev::Plugin::TransportLocation &) override { return -1; }
  int do_send_events_sync(const PluginDsp::EventList &) override { return 0; }
  int do_get_unique_note_id(int &) override { return -1; }
  int do_signal_displayed_data_change() override { return 0; }
  int do_get_sample_info(kiv::lurn::SplMgr::CmdHost::GetSampleInfo &) override { return -1; }
  int do_use_sample_cache(kiv::lurn::SplMgr::CmdHost::UseSampleCache &) override { return -1; }
};

// One activated gain instance behind a proxy, gain 0.5, stereo.
struct Rig {
  Rig() {
    kiv::sys::FileRefSPtr file = kiv::sys::FileRefFactory::from_utf8_path(KIV_LURN_SMEV_TEST_DEFAULT);
    if (file.get() != nullptr) {
      // Kept mapped until the program ends: the library's log manager, made
      // once and never freed, would leak when it is unmapped.
      static auto *keep_ptr = new kiv::sys::DynLibLoader::DynLibSPtr;
      kiv::sys::DynLibLoader::use_instance().use_dll(*keep_ptr, *file);
    }
    ok = file.get() != nullptr && pool.get_factory_for_lib(fact, *file) == 0 &&
         fact->instantiate_dsp(dsp, "Kiv#TestGain", false, fact, cb) == 0;
    if (!ok) {
      return;
    }
    pool.add_plugin(*dsp);
    dsp->init();
    int chn[1] = {2};
    PluginDsp::AudioConf conf{};
    conf.port[0] = {1, 1, chn};
    conf.port[1] = {1, 1, chn};
    ok = dsp->set_pin_conf(conf, 0, 0) == 0 &&
         kiv::pibase::Tools::not_imp_success(dsp->set_sample_freq(48000.0)) == 0 &&
         kiv::pibase::Tools::not_imp_success(dsp->activate()) == 0;
    double norm = 0.0;
    ok = ok && dsp->conv_param_nat_to_norm(kiv::smev::ParamScope_GLOBAL, 0, 0.5, norm) == 0;
    for (int chn = 0; chn < 2; ++chn) {
      in_ptr[chn] = in[chn].data();
      out_ptr[chn] = out[chn].data();
    }
    evt.evt_type = PluginDsp::EventType_PARAM;
    evt.data.param.loc = {0, 0, 0};
    evt.data.param.val_start = norm;
    evt.data.param.val_end = norm;
    rec.info.port[0].pin_ptr = &pin_in;
    rec.info.port[1].pin_ptr = &pin_out;
    rec.info.evt_list = PluginDsp::EventList{evt_arr, 1};
    rec.nbr_spl = NBR_FRAMES;
    // Settle the gain, then process without events.
    for (int i = 0; i < 8 && ok; ++i) {
      ok = dsp->process(rec.info, NBR_FRAMES) == 0;
      rec.info.evt_list.nbr_evt = 0;
    }
  }
  ~Rig() {
    if (dsp.get() != nullptr) {
      dsp->deactivate();
      dsp->restore();
    }
  }

  bool output_ok() const {
    return std::fabs(out[0][NBR_FRAMES - 1] - 0.5f) < 1e-4f && std::fabs(out[1][NBR_FRAMES - 1] + 0.25f) < 1e-4f;
  }

  FactoryCb fact_cb;
  InstanceCb cb;
  kiv::lurn::PluginInstancePool pool{fact_cb};
  kiv::lurn::PluginInstancePool::FactorySPtr fact;
  kiv::mem::SharedPtr<kiv::lurn::SmevPluginDsp> dsp;
  bool ok = false;
  std::vector<float> in[2] = {std::vector<float>(NBR_FRAMES, 1.0f), std::vector<float>(NBR_FRAMES, -0.5f)};
  std::vector<float> out[2] = {std::vector<float>(NBR_FRAMES, 0.0f), std::vector<float>(NBR_FRAMES, 0.0f)};
  float *in_ptr[2] = {};
  float *out_ptr[2] = {};
  PluginDsp::PinData pin_in{in_ptr, PluginDsp::BufferActivity_NORMAL};
  PluginDsp::PinData pin_out{out_ptr, PluginDsp::BufferActivity_NORMAL};
  PluginDsp::Event evt{};
  const PluginDsp::Event *evt_arr[1] = {&evt};
  PluginDsp::CmdPlug::Process rec{};
};

void BM_smev_process_proxy_vs_direct(benchmark::State &state) {
  Rig rig;
  if (!rig.ok) {
    state.SkipWithError("the gain instance could not be set up");
    return;
  }
  kiv::pibase::BidirComPoint &point = rig.dsp->use_com_point();
  double direct_s = 0.0;
  double proxy_s = 0.0;
  long long heap_peak = 0;
  bool ok = true;
  auto run_direct = [&]() {
    const auto t0 = Clock::now();
    for (int i = 0; i < NBR_CALLS; ++i) {
      rig.pin_out.activity = PluginDsp::BufferActivity_NORMAL;
      ok = ok && point._to_plug_fnc_ptr(&point, PluginDsp::CmdPlug::PROCESS, &rig.rec) == 0;
    }
    direct_s += std::chrono::duration<double>(Clock::now() - t0).count();
  };
  auto run_proxy = [&]() {
    const auto t0 = Clock::now();
    kiv::bench::heap_track_begin();
    for (int i = 0; i < NBR_CALLS; ++i) {
      rig.pin_out.activity = PluginDsp::BufferActivity_NORMAL;
      ok = ok && rig.dsp->process(rig.rec.info, NBR_FRAMES) == 0;
    }
    const long long peak = kiv::bench::heap_track_end();
    proxy_s += std::chrono::duration<double>(Clock::now() - t0).count();
    heap_peak = (peak > heap_peak) ? peak : heap_peak;
  };
  // Small batches, alternately first, so that drift and warm-up fall on
  // both paths alike.
  bool proxy_first = false;
  for (auto _ : state) {
    for (int batch = 0; batch < 50; ++batch) {
      if (proxy_first) {
        run_proxy();
        run_direct();
      } else {
        run_direct();
        run_proxy();
      }
      proxy_first = !proxy_first;
    }
    benchmark::DoNotOptimize(rig.out[0].data());
    benchmark::ClobberMemory();
  }
  if (!ok || !rig.output_ok()) {
    state.SkipWithError("PROCESS failed or the output is not the input times 0.5");
    return;
  }
  const double calls = double(state.iterations()) * 50 * NBR_CALLS;
  const double ratio = proxy_s / direct_s;
  state.counters["direct_ns_per_call"] = direct_s * 1e9 / calls;
  state.counters["proxy_ns_per_call"] = proxy_s * 1e9 / calls;
  state.counters["ratio"] = ratio;
  state.counters["heap_peak_bytes"] = double(heap_peak);
  if (heap_peak != 0) {
    state.SkipWithError("the proxy path allocated");
  } else if (ratio > MAX_RATIO) {
    const std::string msg = "the proxy took " + std::to_string(ratio) + " times the direct call";
    state.SkipWithError(msg.c_str());
  }
}
BENCHMARK(BM_smev_process_proxy_vs_direct)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
