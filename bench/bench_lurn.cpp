// The engine's MIDI filters and parameter states, each next to its peer in
// the same run:
// - 10^6 MIDI events through the bridge's conversion and transmission
//   filters, next to a loop copying the same events into Smev event
//   records; the filters must stay within 5 times the copy and must not
//   touch the heap once installed.
// - 10^5 parameter messages through a ParamState (hub side, then
//   process_param_queue), next to a std::mutex + std::deque queue of the
//   same records delivered to the same client; the state must be at least
//   as fast, and its hub side must not touch the heap.
// Both check what came out.

#include "BenchHeap.h"

#include "kiv/gesk/DescParamList.h"
#include "kiv/lurn/MidiFilterConv.h"
#include "kiv/lurn/MidiFilterTrans.h"
#include "kiv/lurn/ParamState.h"
#include "kiv/lurn/SmevNoteIdGen.h"
#include "kiv/smev/PluginDsp.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace kiv::lurn;
using Clock = std::chrono::steady_clock;

constexpr int NBR_MIDI_EVT = 1000000;
constexpr double MIDI_MAX_RATIO = 5.0;
constexpr int NBR_PARAM_MSG = 100000;
constexpr double PARAM_MAX_RATIO = 1.0;

double seconds(Clock::time_point t0, Clock::time_point t1) { return std::chrono::duration<double>(t1 - t0).count(); }

MidiEvent make_evt(int b0, int b1, int b2, double ts) {
  MidiEvent evt{};
  evt._timestamp = ts;
  evt._byte_arr[0] = std::uint8_t(b0);
  evt._byte_arr[1] = std::uint8_t(b1);
  evt._byte_arr[2] = std::uint8_t(b2);
  return evt;
}

// Notes on and off over the keyboard, with pressure, pitch bend and a
// controller between them: 5 events per note.
std::vector<MidiEvent> make_midi_stream() {
  std::vector<MidiEvent> lst;
  lst.reserve(NBR_MIDI_EVT);
  for (int k = 0; int(lst.size()) < NBR_MIDI_EVT; ++k) {
    const int chn = k % 16;
    const int note = 24 + k % 80;
    const double ts = k * 0.001;
    lst.push_back(make_evt(0x90 | chn, note, 1 + k % 127, ts));
    lst.push_back(make_evt(0xA0 | chn, note, k % 128, ts));
    lst.push_back(make_evt(0xE0 | chn, k % 128, 64, ts));
    lst.push_back(make_evt(0xB0 | chn, 7, k % 128, ts));
    lst.push_back(make_evt(0x80 | chn, note, 0, ts));
  }
  lst.resize(NBR_MIDI_EVT);
  return lst;
}

MidiFilterConv make_bridge_conv() {
  using Src = MidiFilterConvParamSrc;
  const Src::Type type_arr[] = {Src::Type_NOTE_ON_NOTE, Src::Type_NOTE_ON_VELO, Src::Type_AFTERT,
                                Src::Type_NOTE_ON_CHN};
  MidiFilterConv conv;
  for (int index = 0; index < 4; ++index) {
    MidiFilterConvParam param;
    param.set_param(kiv::smev::ParamScope_DATA_NOTE_IN, 0, index, 0, 1);
    Src src;
    src.set_type(type_arr[index]);
    param.set_source(src);
    conv.add_filter_param(param);
  }
  conv.add_filter_note(MidiFilterConvNote());
  return conv;
}

MidiFilterTrans make_bridge_trans() {
  MidiFilterTrans trans;
  trans.clear_note_on();
  trans.clear_note_off();
  trans.clear_aftertouch();
  trans.set_chn_alter(5);
  return trans;
}

void BM_midi_filters_vs_copy(benchmark::State &state) {
  const std::vector<MidiEvent> stream = make_midi_stream();
  std::vector<kiv::smev::PluginDsp::Event> smev_arr(stream.size());
  SmevNoteIdGen::use_instance();
  double filter_s = 0;
  double copy_s = 0;
  long long heap_peak = 0;
  for (auto _ : state) {
    MidiFilterConv conv(make_bridge_conv());
    MidiFilterTrans trans(make_bridge_trans());
    conv.clear_buffers();
    trans.clear_buffers();
    long nbr_conv = 0;
    long nbr_pass = 0;
    MidiFilterConvEvt out;
    kiv::bench::heap_track_begin();
    const auto t0 = Clock::now();
    for (const MidiEvent &in : stream) {
      MidiEvent evt = in;
      nbr_pass += trans.process_event(evt) ? 1 : 0;
      conv.push_midi_event(in);
      while (conv.has_converted_event()) {
        conv.pop_converted_event(out);
        ++nbr_conv;
      }
    }
    const auto t1 = Clock::now();
    heap_peak = std::max(heap_peak, kiv::bench::heap_track_end());
    for (size_t k = 0; k < stream.size(); ++k) {
      kiv::smev::PluginDsp::Event &dst = smev_arr[k];
      dst.evt_type = kiv::smev::PluginDsp::EventType_MIDI;
      dst.timestamp = int(stream[k]._timestamp);
      for (int b = 0; b < 4; ++b) {
        dst.data.midi.data[b] = stream[k]._byte_arr[b];
      }
    }
    benchmark::DoNotOptimize(smev_arr.data());
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    filter_s += seconds(t0, t1);
    copy_s += seconds(t1, t2);
    // Per note: on + 3 values, a pressure value, the end; pitch bend and
    // the controller pass the transmission filter.
    const long nbr_notes = NBR_MIDI_EVT / 5;
    if (nbr_conv != nbr_notes * 6 || nbr_pass != nbr_notes * 2 || smev_arr.back().data.midi.data[0] != 0x80 + (nbr_notes - 1) % 16) {
      state.SkipWithError("the filters did not give the expected events");
      return;
    }
  }
  const double ratio = copy_s > 0 ? filter_s / copy_s : 0;
  state.counters["filter_ns_per_evt"] = filter_s * 1e9 / (double(state.iterations()) * NBR_MIDI_EVT);
  state.counters["copy_ns_per_evt"] = copy_s * 1e9 / (double(state.iterations()) * NBR_MIDI_EVT);
  state.counters["ratio"] = ratio;
  state.counters["heap_peak_bytes"] = double(heap_peak);
  state.SetItemsProcessed(state.iterations() * NBR_MIDI_EVT);
  if (heap_peak != 0) {
    state.SkipWithError("a filter touched the heap once installed");
  } else if (ratio > MIDI_MAX_RATIO) {
    static std::string msg;
    msg = "the filters are more than 5 times slower than copying the events (ratio " + std::to_string(ratio) + ")";
    state.SkipWithError(msg.c_str());
  }
}
BENCHMARK(BM_midi_filters_vs_copy)->Unit(benchmark::kMillisecond)->Iterations(5);

// Counts and sums what reaches it.
class SumClient : public ParamStateClientCbInterface {
public:
  long _nbr = 0;
  double _sum = 0;

protected:
  void do_begin_scan() override {}
  bool do_end_scan() override { return false; }
  void do_handle_hub_msg(const ParamHub2Msg &msg) override {
    ++_nbr;
    _sum += msg._val;
  }
  void do_notify_param_change() override {}
};

ParamHub2Msg make_msg(int k) {
  ParamHub2Msg msg;
  msg._emit_id = ParamEmitId_HOST;
  msg._type = ParamHub2Msg::Type_PARAM;
  msg._scope = kiv::smev::ParamScope_GLOBAL;
  msg._elt = 0;
  msg._index = k % 8;
  msg._val = double(k % 1000);
  return msg;
}

// The times of one round: the state side, then its peer; false when a
// message was lost on either side.
struct ParamRound {
  double _state_s = 0;
  double _deque_s = 0;
  long long _hub_heap_peak = 0;
  bool _ok_flag = false;
};

ParamRound run_param_round(const std::vector<ParamHub2Msg> &msg_list, double expected_sum,
                           const ParamState::EmitIdSet &mask, const ParamState::PrioMap &prio,
                           ParamFilter::MsgPool &pool, const kiv::gesk::DescParamList &desc) {
  ParamRound round;
  SumClient client;
  ParamState param_state;
  param_state.init(mask, prio, &pool, &client, desc, true, ParamEmitId_UNDEFINED);
  kiv::bench::heap_track_begin();
  const auto t0 = Clock::now();
  param_state.begin_scan();
  for (const ParamHub2Msg &msg : msg_list) {
    param_state.handle_hub_msg(msg);
  }
  param_state.end_scan();
  round._hub_heap_peak = kiv::bench::heap_track_end();
  param_state.process_param_queue();
  const auto t1 = Clock::now();

  SumClient peer_client;
  std::mutex mtx;
  std::deque<ParamHub2Msg> queue;
  for (const ParamHub2Msg &msg : msg_list) {
    std::lock_guard<std::mutex> lock(mtx);
    queue.push_back(msg);
  }
  {
    std::lock_guard<std::mutex> lock(mtx);
    peer_client.begin_scan();
    while (!queue.empty()) {
      peer_client.handle_hub_msg(queue.front());
      queue.pop_front();
    }
    peer_client.end_scan();
  }
  const auto t2 = Clock::now();
  round._state_s = seconds(t0, t1);
  round._deque_s = seconds(t1, t2);
  round._ok_flag = client._nbr == NBR_PARAM_MSG && client._sum == expected_sum &&
                   peer_client._nbr == NBR_PARAM_MSG && peer_client._sum == expected_sum;
  return round;
}

void BM_param_state_vs_mutex_deque(benchmark::State &state) {
  kiv::gesk::DescParamList desc;
  desc.set_nbr_param(kiv::smev::ParamScope_GLOBAL, 8);
  ParamFilter::MsgPool pool;
  pool.expand_to(NBR_PARAM_MSG + 1000);
  const ParamState::EmitIdSet mask{ParamEmitId_PLUG_VIEWCTRL};
  const ParamState::PrioMap prio{{ParamEmitId_HOST, 1}};
  std::vector<ParamHub2Msg> msg_list;
  double expected_sum = 0;
  for (int k = 0; k < NBR_PARAM_MSG; ++k) {
    msg_list.push_back(make_msg(k));
    expected_sum += msg_list.back()._val;
  }
  // One untimed round first: the pool's cells are set up and touched before
  // timing, so the deque's heap memory is too. Otherwise the peer's first
  // round pays the page faults of fresh heap pages, or not, depending on
  // what the process freed before (the allocator keeps large freed blocks
  // once it has seen them), and the ratio depends on which benchmarks ran
  // first.
  if (!run_param_round(msg_list, expected_sum, mask, prio, pool, desc)._ok_flag) {
    state.SkipWithError("messages were lost");
    return;
  }
  double state_s = 0;
  double deque_s = 0;
  long long heap_peak = 0;
  for (auto _ : state) {
    const ParamRound round = run_param_round(msg_list, expected_sum, mask, prio, pool, desc);
    if (!round._ok_flag) {
      state.SkipWithError("messages were lost");
      return;
    }
    state_s += round._state_s;
    deque_s += round._deque_s;
    heap_peak = std::max(heap_peak, round._hub_heap_peak);
  }
  const double ratio = deque_s > 0 ? state_s / deque_s : 0;
  state.counters["state_ns_per_msg"] = state_s * 1e9 / (double(state.iterations()) * NBR_PARAM_MSG);
  state.counters["deque_ns_per_msg"] = deque_s * 1e9 / (double(state.iterations()) * NBR_PARAM_MSG);
  state.counters["ratio"] = ratio;
  state.counters["hub_heap_peak_bytes"] = double(heap_peak);
  state.SetItemsProcessed(state.iterations() * NBR_PARAM_MSG);
  if (heap_peak != 0) {
    state.SkipWithError("the hub side touched the heap");
  } else if (ratio > PARAM_MAX_RATIO) {
    static std::string msg;
    msg = "the parameter state is slower than a mutex and a deque (ratio " + std::to_string(ratio) + ")";
    state.SkipWithError(msg.c_str());
  }
}
BENCHMARK(BM_param_state_vs_mutex_deque)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
