// The gain processor's kernels over 2048 stereo frames: the SSE kernels next
// to the table's FPU kernels in the same run, then the whole processor
// driven through its communication point, with the heap watched while it
// processes (the "heap_peak_bytes" counter must stay 0).

#include "BenchHeap.h"

#include "kiv/dsp/BasicMixing.h"
#include "kiv/dsp/BasicMixingSse.h"
#include "kiv/dsp/Vect128MemOp.h"
#include "kiv/gesk/SimpleFactoryBase.h"
#include "kiv/mem/AllocAlign.h"
#include "kiv/pibase/BidirComPoint.h"
#include "kiv/smev/Component.h"
#include "kiv/smev/PluginDsp.h"
#include "kiv/smev/PluginFactory.h"
#include "kiv/tessor/genlib/gain/GainPiDsp.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using kiv::dsp::BasicMixing;
using kiv::smev::PluginDsp;
using Sse = kiv::dsp::BasicMixingSse<kiv::dsp::Vect128MemOpUnalign, kiv::dsp::Vect128MemOpUnalign>;

constexpr int NBR_FRAMES = 2048;
constexpr int NBR_CHN = 2;

// Two source and two destination channels in one 64-byte-aligned block, a
// distance apart that is not a multiple of 4 KiB.
struct StereoBufs {
  static constexpr int STRIDE = NBR_FRAMES + 64;

  StereoBufs() : block(4 * STRIDE) {
    BasicMixing::setup();
    for (int chn = 0; chn < NBR_CHN; ++chn) {
      src[chn] = block.data() + chn * STRIDE;
      dst[chn] = block.data() + (NBR_CHN + chn) * STRIDE;
      for (int pos = 0; pos < NBR_FRAMES; ++pos) {
        src[chn][pos] = float((pos + chn) % 97) * 0.01f - 0.5f;
        dst[chn][pos] = 0;
      }
    }
  }

  std::vector<float, kiv::mem::AllocAlign<float, 64>> block;
  float *src[NBR_CHN] = {};
  float *dst[NBR_CHN] = {};
};

template <class F>
void run_kernel(benchmark::State &state, F f) {
  StereoBufs b;
  for (auto _ : state) {
    for (int chn = 0; chn < NBR_CHN; ++chn) {
      f(b.dst[chn], b.src[chn]);
    }
    benchmark::DoNotOptimize(b.dst[0]);
    benchmark::DoNotOptimize(b.dst[1]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * NBR_FRAMES);
}

void BM_gain_v_sse(benchmark::State &state) {
  run_kernel(state, [](float *d, const float *s) { Sse::copy_1_1_v(d, s, NBR_FRAMES, 0.7f); });
}
void BM_gain_v_fpu(benchmark::State &state) {
  run_kernel(state, [](float *d, const float *s) { BasicMixing::copy_1_1_v(d, s, NBR_FRAMES, 0.7f); });
}
void BM_gain_vlr_sse(benchmark::State &state) {
  run_kernel(state, [](float *d, const float *s) { Sse::copy_1_1_vlr(d, s, NBR_FRAMES, 0.2f, 0.8f); });
}
void BM_gain_vlr_fpu(benchmark::State &state) {
  run_kernel(state, [](float *d, const float *s) { BasicMixing::copy_1_1_vlr(d, s, NBR_FRAMES, 0.2f, 0.8f); });
}
// Misaligned by one float: what the unaligned access is for.
void BM_gain_vlr_sse_misaligned(benchmark::State &state) {
  run_kernel(state, [](float *d, const float *s) { Sse::copy_1_1_vlr(d + 1, s + 1, NBR_FRAMES - 1, 0.2f, 0.8f); });
}
void BM_gain_vlr_fpu_misaligned(benchmark::State &state) {
  run_kernel(state,
             [](float *d, const float *s) { BasicMixing::copy_1_1_vlr(d + 1, s + 1, NBR_FRAMES - 1, 0.2f, 0.8f); });
}

BENCHMARK(BM_gain_v_sse);
BENCHMARK(BM_gain_v_fpu);
BENCHMARK(BM_gain_vlr_sse);
BENCHMARK(BM_gain_vlr_fpu);
BENCHMARK(BM_gain_vlr_sse_misaligned);
BENCHMARK(BM_gain_vlr_fpu_misaligned);

// A host of one gain processor, reached only through its communication point.
void make_gain(kiv::pibase::BidirComPoint &bdcp, kiv::gesk::SimpleFactoryBase &factory, const char *id) {
  new kiv::tessor::genlib::gain::GainPiDsp(bdcp, factory, id);
}

const kiv::gesk::SimpleComboEntry g_table[] = {
    {{&make_gain, "Kiv#Gain"}, {nullptr, nullptr}},
    {{nullptr, nullptr}, {nullptr, nullptr}},
};

int answer_as_host(kiv::pibase::BidirComPoint *, int, void *) { return -1; }

struct GainRig {
  GainRig() : factory(factory_point, g_table) {
    kiv::smev::PluginFactory::CmdFact::Instantiate inst{"Kiv#Gain", &point, 0};
    factory_point._to_plug_fnc_ptr(&factory_point, kiv::smev::PluginFactory::CmdFact::INSTANTIATE, &inst);
    int chn[1] = {NBR_CHN};
    PluginDsp::CmdPlug::SetPinConf conf{};
    conf.conf.audio.port[0] = {1, 1, chn};
    conf.conf.audio.port[1] = {1, 1, chn};
    send(PluginDsp::CmdPlug::SET_PIN_CONF, &conf);
    PluginDsp::CmdPlug::SetSampleFreq freq{48000};
    send(PluginDsp::CmdPlug::SET_SAMPLE_FREQ, &freq);
    send(PluginDsp::CmdPlug::ACTIVATE, nullptr);
    rec.info.port[0].pin_ptr = &pin_in;
    rec.info.port[1].pin_ptr = &pin_out;
    rec.info.evt_list.evt_ptr_arr = evt_ptr_arr;
    rec.nbr_spl = NBR_FRAMES;
  }
  ~GainRig() { send(kiv::smev::Component::CmdComp::DESTROY, nullptr); }

  int send(int cmd, void *arg) { return point._to_plug_fnc_ptr(&point, cmd, arg); }

  double nat_to_norm(double nat) {
    PluginDsp::CmdPlug::ConvParamNorm conv{nat, 0, {0, 0, 0}};
    send(PluginDsp::CmdPlug::CONV_PARAM_NAT_TO_NORM, &conv);
    return conv.norm_val;
  }

  kiv::pibase::BidirComPoint factory_point{&answer_as_host, nullptr, nullptr, nullptr};
  kiv::pibase::BidirComPoint point{&answer_as_host, nullptr, nullptr, nullptr};
  kiv::gesk::SimpleFactoryBase factory;
  StereoBufs bufs;
  PluginDsp::PinData pin_in{bufs.src, PluginDsp::BufferActivity_NORMAL};
  PluginDsp::PinData pin_out{bufs.dst, PluginDsp::BufferActivity_NORMAL};
  PluginDsp::Event evt{};
  const PluginDsp::Event *evt_ptr_arr[1] = {&evt};
  PluginDsp::CmdPlug::Process rec{};
};

// evt_flag: every block starts with a parameter event swinging the gain
// between two values, so that the processor ramps all the time.
void run_gain(benchmark::State &state, double nat_a, double nat_b, bool evt_flag) {
  GainRig rig;
  const double norm_a = rig.nat_to_norm(nat_a);
  const double norm_b = rig.nat_to_norm(nat_b);
  rig.evt.evt_type = PluginDsp::EventType_PARAM;
  rig.evt.data.param.loc = {0, 0, 0};
  rig.evt.data.param.duration = NBR_FRAMES;
  rig.evt.data.param.val_start = norm_a;
  rig.evt.data.param.val_end = norm_a;
  rig.rec.info.evt_list.nbr_evt = 1;
  rig.send(PluginDsp::CmdPlug::PROCESS, &rig.rec);
  rig.send(PluginDsp::CmdPlug::CLEAR_BUFFERS, nullptr);

  bool up_flag = true;
  long long heap_peak = 0;
  for (auto _ : state) {
    rig.rec.info.evt_list.nbr_evt = evt_flag ? 1 : 0;
    rig.evt.data.param.val_start = up_flag ? norm_a : norm_b;
    rig.evt.data.param.val_end = up_flag ? norm_b : norm_a;
    up_flag = !up_flag;
    rig.pin_out.activity = PluginDsp::BufferActivity_NORMAL;
    kiv::bench::heap_track_begin();
    rig.send(PluginDsp::CmdPlug::PROCESS, &rig.rec);
    const long long peak = kiv::bench::heap_track_end();
    heap_peak = (peak > heap_peak) ? peak : heap_peak;
    benchmark::DoNotOptimize(rig.bufs.dst[0]);
    benchmark::ClobberMemory();
  }
  state.counters["heap_peak_bytes"] = double(heap_peak);
  if (heap_peak != 0) {
    state.SkipWithError("the gain processor allocated while processing");
  }
  state.SetItemsProcessed(state.iterations() * NBR_FRAMES);
}

void BM_gain_proc_unity(benchmark::State &state) { run_gain(state, 1.0, 1.0, false); }
void BM_gain_proc_const(benchmark::State &state) { run_gain(state, 0.5, 0.5, false); }
void BM_gain_proc_ramping(benchmark::State &state) { run_gain(state, 0.25, 2.0, true); }

BENCHMARK(BM_gain_proc_unity);
BENCHMARK(BM_gain_proc_const);
BENCHMARK(BM_gain_proc_ramping);

} // namespace
