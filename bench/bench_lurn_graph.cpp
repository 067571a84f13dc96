// The processing structure, each next to its peer in the same run:
// - One cycle of 64 stereo gain nodes at 256 samples on one thread, next to
//   the same gain kernel called in the same order over buffers wired once:
//   the structure must stay within 1.3 times the direct calls.
// - The same 64 nodes as 8 parallel chains on 1, 2, 4 and 8 threads
//   (workers of the tests' cycle manager), each count giving the one-thread
//   samples bit for bit: at 8 threads on a machine of 8 cores or more, at
//   least 3 times the one-thread speed. Each node makes several passes so
//   that its work, not the hand-over, is what gets shared.
// - A pin adapter with four stereo inputs at 256 samples, next to the same
//   copy and mix kernels called directly: within 1.2 times.
// All check what came out.

#include "lib/kiv/lurn/test/MTProcTestMgr.h"

#include "kiv/dsp/BasicMixing.h"
#include "kiv/lurn/AudioPinAdapter.h"
#include "kiv/lurn/AudioProcSupport.h"
#include "kiv/lurn/DataCoreNodeAccessInterface.h"
#include "kiv/lurn/DeviceIOPinConfigList.h"
#include "kiv/lurn/FlowGraph.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kiv::lurn;
using kiv::dsp::AudioDataMultiChn;
using kiv::dsp::PinDir_IN;
using kiv::dsp::PinDir_OUT;
using Clock = std::chrono::steady_clock;

constexpr long BLOCK = 256;
constexpr int NBR_CHAINS = 8;
constexpr int CHAIN_LEN = 8;
constexpr double CYCLE_MAX_RATIO = 1.3;
constexpr double PARALLEL_MIN_SPEEDUP = 3.0;
constexpr double ADAPTER_MAX_RATIO = 1.2;

double seconds(Clock::time_point t0, Clock::time_point t1) { return std::chrono::duration<double>(t1 - t0).count(); }

// out = gain × in (1.0 where nothing feeds the input), passes times over.
void gain_kernel(float *const out[2], const float *const in[2], bool fed, float gain, int passes) {
  for (int c = 0; c < 2; ++c) {
    for (int p = 0; p < passes; ++p) {
      const float *src = (p == 0) ? in[c] : out[c];
      const float g = (p == 0) ? gain : 1.0f;
      for (long s = 0; s < BLOCK; ++s) {
        out[c][s] = g * (fed || p > 0 ? src[s] : 1.0f);
      }
    }
  }
}

class GainNode : public AudioProcessorInterface {
public:
  GainNode(float gain, int passes) : _gain(gain), _passes(passes) {}
  AudioProcCbInterface *_cb = nullptr;
  float _last = 0;

protected:
  void do_process_audio(AudioNode &node, long) override {
    auto &bufs = _cb->use_audio_buffers();
    auto &in_pin = node.use_pin_list(PinDir_IN).use_pin(0);
    auto &in = bufs[static_cast<size_t>(in_pin.get_buf_list_index())]._buf_ptr_list;
    auto &out = bufs[static_cast<size_t>(node.use_pin_list(PinDir_OUT).use_pin(0).get_buf_list_index())]._buf_ptr_list;
    const float *in_ptr[2] = {in.use_chn_ro(0), in.use_chn_ro(1)};
    float *out_ptr[2] = {out.use_chn(0), out.use_chn(1)};
    gain_kernel(out_ptr, in_ptr, in_pin.get_nbr_refs() > 0, _gain, _passes);
    out.set_activity(AudioDataMultiChn::Activity_NORMAL);
    _last = out_ptr[1][BLOCK - 1];
  }
  ParamProcessorInterface *do_use_param_proc() override { return nullptr; }

private:
  float _gain;
  int _passes;
};

// 8 chains of 8 stereo gain nodes, ids 1 + index; the chains' last nodes
// feed nothing.
class GainGraph : public DataCoreNodeAccessInterface {
public:
  explicit GainGraph(int passes) {
    for (int c = 0; c < NBR_CHAINS; ++c) {
      for (int k = 0; k < CHAIN_LEN; ++k) {
        const int index = c * CHAIN_LEN + k;
        _nodes.push_back(std::make_unique<GainNode>(gain_of(k), passes));
        DeviceIOPinConfig dev;
        dev.set_id(1 + index);
        dev.use_pin(PinDir_IN).set_nbr_pins(1);
        dev.use_pin(PinDir_IN).set_nbr_chn(0, 2);
        dev.use_pin(PinDir_OUT).set_nbr_pins(1);
        dev.use_pin(PinDir_OUT).set_nbr_chn(0, 2);
        _devs.add_device(dev);
        if (k > 0) {
          FlowGraph::Cnx cnx;
          cnx._id = 1000 + index;
          cnx._src._id = index;
          cnx._dest._id = 1 + index;
          cnx._volume = 1.0f;
          _graph.add_or_replace_cnx(cnx);
        }
      }
    }
    for (auto &node : _nodes) {
      node->_cb = &_aps;
    }
    _aps.prepare(*this, _devs, _graph);
  }

  static float gain_of(int k) { return (k % 2 == 0) ? 1.25f : 0.8f; }
  // What every chain's last node ends a cycle with.
  static float expected() {
    float v = 1.0f;
    for (int k = 0; k < CHAIN_LEN; ++k) {
      v *= gain_of(k);
    }
    return v;
  }
  bool check() const {
    for (int c = 0; c < NBR_CHAINS; ++c) {
      if (std::fabs(_nodes[static_cast<size_t>(c * CHAIN_LEN + CHAIN_LEN - 1)]->_last - expected()) > 1e-4f) {
        return false;
      }
    }
    return true;
  }

  // The gain nodes' positions in _nodes, in the structure's processing order.
  std::vector<int> processing_order() {
    std::vector<int> positions;
    auto &order = _aps.use_proc_order();
    order.start();
    while (order.has_more_elements()) {
      const AudioProcessorInterface *proc =
          _aps.use_node_list()[static_cast<size_t>(order.get_next_index())].use_proc();
      for (size_t i = 0; i < _nodes.size(); ++i) {
        if (_nodes[i].get() == proc) {
          positions.push_back(static_cast<int>(i));
        }
      }
    }
    return positions;
  }

  void cycle_one_thread() {
    _aps.beg_processing();
    auto &order = _aps.use_proc_order();
    order.start();
    while (order.has_more_elements()) {
      const int n = order.get_next_index();
      _aps.allocate_output_buffers(n);
      AudioNode &node = _aps.use_node_list()[static_cast<size_t>(n)];
      node.use_proc()->process_audio(node, BLOCK);
      _aps.propagate_buffer_activity(n);
      _aps.release_input_buffers(n);
    }
    _aps.end_processing();
  }

  std::vector<std::unique_ptr<GainNode>> _nodes;
  DeviceIOPinConfigList _devs;
  FlowGraph _graph;
  AudioProcSupport _aps;

protected:
  AudioProcessorInterface *do_use_audio_node_by_id(std::int32_t id) override {
    return _nodes[static_cast<size_t>(id - 1)].get();
  }
};

void BM_graph_cycle_vs_direct(benchmark::State &state) {
  kiv::dsp::BasicMixing::setup();
  GainGraph graph(1);
  // The peer: the same kernel in the same order over buffers wired once.
  std::vector<std::vector<float>> bufs(NBR_CHAINS * CHAIN_LEN * 2, std::vector<float>(BLOCK));
  // Same calls in the same order as the structure makes them.
  const std::vector<int> order = graph.processing_order();
  if (order.size() != static_cast<size_t>(NBR_CHAINS * CHAIN_LEN)) {
    state.SkipWithError("the processing order does not hold every gain node once");
    return;
  }
  float last = 0;
  double graph_s = 0;
  double direct_s = 0;
  constexpr int CYCLES = 2000;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < CYCLES; ++i) {
      graph.cycle_one_thread();
    }
    const auto t1 = Clock::now();
    for (int i = 0; i < CYCLES; ++i) {
      for (const int pos : order) {
        const size_t n = static_cast<size_t>(pos);
        const int k = pos % CHAIN_LEN;
        float *out[2] = {bufs[2 * n].data(), bufs[2 * n + 1].data()};
        const float *in[2] = {k > 0 ? bufs[2 * n - 2].data() : nullptr, k > 0 ? bufs[2 * n - 1].data() : nullptr};
        gain_kernel(out, in, k > 0, GainGraph::gain_of(k), 1);
        last = out[1][BLOCK - 1];
      }
      benchmark::DoNotOptimize(last);
    }
    const auto t2 = Clock::now();
    graph_s += seconds(t0, t1);
    direct_s += seconds(t1, t2);
    if (!graph.check() || std::fabs(last - GainGraph::expected()) > 1e-4f || graph._aps.get_nbr_buf_alloc() != 0) {
      state.SkipWithError("the graph did not give the expected samples");
      return;
    }
  }
  const double ratio = direct_s > 0 ? graph_s / direct_s : 0;
  state.counters["graph_us_per_cycle"] = graph_s * 1e6 / (double(state.iterations()) * CYCLES);
  state.counters["direct_us_per_cycle"] = direct_s * 1e6 / (double(state.iterations()) * CYCLES);
  state.counters["ratio"] = ratio;
  if (ratio > CYCLE_MAX_RATIO) {
    static std::string msg;
    msg = "a graph cycle is more than 1.3 times the direct calls (ratio " + std::to_string(ratio) + ", " +
          std::to_string(state.counters["graph_us_per_cycle"]) + " against " +
          std::to_string(state.counters["direct_us_per_cycle"]) + " us per cycle)";
    state.SkipWithError(msg.c_str());
  }
}
BENCHMARK(BM_graph_cycle_vs_direct)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_graph_cycle_threads(benchmark::State &state) {
  kiv::dsp::BasicMixing::setup();
  constexpr int PASSES = 16;
  constexpr int CYCLES = 300;
  const int max_threads = static_cast<int>(state.range(0));
  std::vector<double> secs_of(static_cast<size_t>(max_threads + 1), 0.0);
  // Every node's last sample on one thread, which every other count must
  // give bit for bit.
  std::vector<float> one_thread_last;
  for (auto _ : state) {
    for (int threads = 1; threads <= max_threads; threads *= 2) {
      GainGraph graph(PASSES);
      kiv::lurn::test::MTProcTestMgr mgr(threads);
      mgr.prepare_for(graph._aps);
      const auto t0 = Clock::now();
      for (int i = 0; i < CYCLES; ++i) {
        mgr.process(graph._aps, BLOCK);
      }
      secs_of[static_cast<size_t>(threads)] += seconds(t0, Clock::now());
      if (!graph.check() || graph._aps.get_nbr_buf_alloc() != 0) {
        state.SkipWithError("the threaded graph did not give the expected samples");
        return;
      }
      std::vector<float> last;
      for (const auto &node : graph._nodes) {
        last.push_back(node->_last);
      }
      if (one_thread_last.empty()) {
        one_thread_last = last;
      } else if (std::memcmp(last.data(), one_thread_last.data(), last.size() * sizeof(float)) != 0) {
        static std::string msg;
        msg = "the graph on " + std::to_string(threads) + " threads did not give the one-thread samples";
        state.SkipWithError(msg.c_str());
        return;
      }
    }
  }
  std::string figures;
  for (int threads = 1; threads <= max_threads; threads *= 2) {
    const double us = secs_of[static_cast<size_t>(threads)] * 1e6 / (double(state.iterations()) * CYCLES);
    state.counters["us_per_cycle_" + std::to_string(threads)] = us;
    figures += " " + std::to_string(threads) + ": " + std::to_string(us) + " us";
    if (threads > 1 && secs_of[static_cast<size_t>(threads)] > 0) {
      state.counters["speedup_" + std::to_string(threads)] = secs_of[1] / secs_of[static_cast<size_t>(threads)];
    }
  }
  const double speedup = secs_of[static_cast<size_t>(max_threads)] > 0
                             ? secs_of[1] / secs_of[static_cast<size_t>(max_threads)]
                             : 0;
  state.counters["speedup"] = speedup;
  if (max_threads == 8 && std::thread::hardware_concurrency() >= 8 && speedup < PARALLEL_MIN_SPEEDUP) {
    static std::string msg;
    msg = "8 threads are less than 3 times one (speed-up " + std::to_string(speedup) + "; per cycle" + figures + ")";
    state.SkipWithError(msg.c_str());
  }
}
BENCHMARK(BM_graph_cycle_threads)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The adapter's node: four stereo inputs, one stereo output.
class AdapterRig : public AudioProcCbInterface {
public:
  AdapterRig() : _adapter(*this), _store(10, std::vector<float>(BLOCK)) {
    _node.use_pin_list(PinDir_IN).set_nbr_pins(4);
    _node.use_pin_list(PinDir_OUT).set_nbr_pins(1);
    _adapter.set_nbr_input_pins(4);
    for (int p = 0; p < 5; ++p) {
      AudioNodePinDesc &pin = (p < 4) ? _node.use_pin_list(PinDir_IN).use_pin(p) : _node.use_pin_list(PinDir_OUT).use_pin(0);
      pin.set_nbr_chn(2);
      pin.set_buf_list_index(p);
      AudioProcPinBufInfo info;
      info._buf_ptr_list.set_nbr_chn(2);
      for (int c = 0; c < 2; ++c) {
        auto &buf = _store[static_cast<size_t>(2 * p + c)];
        for (long s = 0; s < BLOCK; ++s) {
          buf[static_cast<size_t>(s)] = static_cast<float>(p + 1) * 0.125f + static_cast<float>(c);
        }
        info._buf_ptr_list.set_chn(c, buf.data());
      }
      _list.push_back(info);
    }
    _adapter.complete_audio_config(_node);
  }
  float *buf(int p, int c) { return _store[static_cast<size_t>(2 * p + c)].data(); }

  AudioPinAdapter _adapter;
  AudioNode _node;

protected:
  PinBufInfoList &do_use_audio_buffers() override { return _list; }

private:
  PinBufInfoList _list;
  std::vector<std::vector<float>> _store;
};

void BM_pin_adapter_vs_kernels(benchmark::State &state) {
  using kiv::dsp::BasicMixing;
  AdapterRig rig;
  std::vector<float> direct[2] = {std::vector<float>(BLOCK), std::vector<float>(BLOCK)};
  constexpr int CALLS = 20000;
  double adapter_s = 0;
  double direct_s = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < CALLS; ++i) {
      rig._adapter.process_audio(rig._node, BLOCK);
      benchmark::ClobberMemory();
    }
    const auto t1 = Clock::now();
    for (int i = 0; i < CALLS; ++i) {
      for (int c = 0; c < 2; ++c) {
        BasicMixing::copy_1_1(direct[c].data(), rig.buf(0, c), BLOCK);
        for (int p = 1; p < 4; ++p) {
          BasicMixing::mix_1_1(direct[c].data(), rig.buf(p, c), BLOCK);
        }
      }
      benchmark::ClobberMemory();
    }
    const auto t2 = Clock::now();
    adapter_s += seconds(t0, t1);
    direct_s += seconds(t1, t2);
    for (int c = 0; c < 2; ++c) {
      for (long s = 0; s < BLOCK; s += 31) {
        if (rig.buf(4, c)[s] != direct[c][static_cast<size_t>(s)]) {
          state.SkipWithError("the adapter did not give the kernels' samples");
          return;
        }
      }
    }
  }
  const double ratio = direct_s > 0 ? adapter_s / direct_s : 0;
  state.counters["adapter_ns_per_call"] = adapter_s * 1e9 / (double(state.iterations()) * CALLS);
  state.counters["direct_ns_per_call"] = direct_s * 1e9 / (double(state.iterations()) * CALLS);
  state.counters["ratio"] = ratio;
  if (ratio > ADAPTER_MAX_RATIO) {
    static std::string msg;
    msg = "the adapter is more than 1.2 times the direct kernel calls (ratio " + std::to_string(ratio) + ", " +
          std::to_string(state.counters["adapter_ns_per_call"]) + " against " +
          std::to_string(state.counters["direct_ns_per_call"]) + " ns per call)";
    state.SkipWithError(msg.c_str());
  }
}
BENCHMARK(BM_pin_adapter_vs_kernels)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
