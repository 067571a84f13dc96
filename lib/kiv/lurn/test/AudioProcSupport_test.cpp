#include "ProcTestNodes.h"

#include "kiv/dsp/BasicMixing.h"
#include "kiv/lurn/AudioPinAdapter.h"
#include "kiv/lurn/AudioProcSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kiv::dsp::AudioDataMultiChn;
using kiv::dsp::PinDir_IN;
using kiv::dsp::PinDir_OUT;
using kiv::lurn::AudioProcSupport;
using namespace kiv::lurn::test;

constexpr long BLOCK = 64;

std::unique_ptr<TestProc> dev() { return std::make_unique<DeviceProc>(); }
std::unique_ptr<TestProc> src(float v) { return std::make_unique<SourceProc>(v); }
std::unique_ptr<TestProc> gain(float g) { return std::make_unique<GainProc>(g); }

// Every node in processing order, on this thread.
void run_cycle(AudioProcSupport &aps) {
  aps.beg_processing();
  auto &order = aps.use_proc_order();
  order.start();
  while (order.has_more_elements()) {
    const int n = order.get_next_index();
    aps.allocate_output_buffers(n);
    auto &node = aps.use_node_list()[static_cast<size_t>(n)];
    node.use_proc()->process_audio(node, BLOCK);
    aps.propagate_buffer_activity(n);
    aps.release_input_buffers(n);
  }
  aps.end_processing();
}

std::vector<int> order_of(AudioProcSupport &aps) {
  std::vector<int> out;
  auto &order = aps.use_proc_order();
  order.start();
  while (order.has_more_elements()) {
    out.push_back(order.get_next_index());
  }
  return out;
}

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

const AudioDataMultiChn &in_buf(AudioProcSupport &aps, int node, int pin) {
  auto &n = aps.use_node_list()[static_cast<size_t>(node)];
  return pin_data(aps, n, PinDir_IN, pin);
}

const kiv::lurn::AudioProcPinBufInfo &info(AudioProcSupport &aps, int node, kiv::dsp::PinDir dir, int pin) {
  auto &n = aps.use_node_list()[static_cast<size_t>(node)];
  return aps.use_audio_buffers()[static_cast<size_t>(n.use_pin_list(dir).use_pin(pin).get_buf_list_index())];
}

class Prepared {
public:
  void prepare() {
    _g.set_cb(&_aps);
    _aps.prepare(_g, _g._devs, _g._graph);
  }
  TestGraph _g;
  AudioProcSupport _aps;
};

TEST(AudioProcSupport, AdaptersAreInsertedExactlyWhenRequired) {
  struct Case {
    const char *name;
    int out_chn;
    int in_chn;
    int nbr_feeders;
    float vol;
    long latency_of_other_branch;
    bool adapter;
  };
  const Case cases[] = {
      {"mono into stereo", 1, 2, 1, 1.0f, 0, false},
      {"stereo into stereo", 2, 2, 1, 1.0f, 0, false},
      {"stereo into mono", 2, 1, 1, 1.0f, 0, true},
      {"two feeders", 2, 2, 2, 1.0f, 0, true},
      {"volume 0.999", 2, 2, 1, 0.999f, 0, true},
      {"volume 0", 1, 1, 1, 0.0f, 0, true},
      // An untimed source lines up with what it feeds: no delay.
      {"unaligned sources", 2, 2, 1, 1.0f, 50, false},
  };
  for (const Case &c : cases) {
    Prepared p;
    const int a = p._g.add(src(1.0f), {}, {c.out_chn});
    const int b = p._g.add(gain(1.0f), {c.in_chn, 1}, {});
    for (int i = 0; i < c.nbr_feeders; ++i) {
      p._g.connect(a, b, 0, 0, c.vol);
    }
    if (c.latency_of_other_branch > 0) {
      const int slow = p._g.add(gain(1.0f), {}, {1}, 0, c.latency_of_other_branch);
      p._g.connect(slow, b, 0, 1);
    }
    p.prepare();
    const auto nbr_adapters = p._aps.use_adapter_list().size();
    EXPECT_EQ(nbr_adapters, c.adapter ? 1u : 0u) << c.name;
    const auto &pin = p._aps.use_node_list()[static_cast<size_t>(b)].use_pin_list(PinDir_IN).use_pin(0);
    ASSERT_EQ(pin.get_nbr_refs(), 1) << c.name;
    if (c.adapter) {
      const int a_node = pin.use_ref(0).get_node();
      EXPECT_EQ(a_node, p._g._devs.get_nbr_devices()) << c.name;
      const auto &adapter = *p._aps.use_adapter_list()[0];
      EXPECT_EQ(adapter.get_nbr_input_pins(), c.nbr_feeders) << c.name;
      EXPECT_FLOAT_EQ(adapter.get_input_pin_volume(0), c.vol) << c.name;
      EXPECT_EQ(adapter.get_input_pin_delay(0), c.latency_of_other_branch) << c.name;
    }
  }
}

TEST(AudioProcSupport, AMonoOutputFeedsBothChannelsOfAStereoInputFromOneBuffer) {
  Prepared p;
  const int a = p._g.add(src(0.25f), {}, {1});
  const int b = p._g.add(std::make_unique<RecorderProc>(), {2}, {});
  p._g.connect(a, b);
  p.prepare();
  const auto &in = in_buf(p._aps, b, 0);
  EXPECT_EQ(in.use_chn_ro(0), in.use_chn_ro(1));
  for (int cycle = 0; cycle < 3; ++cycle) {
    run_cycle(p._aps);
    EXPECT_EQ(in.use_chn_ro(0), in.use_chn_ro(1));
    EXPECT_EQ(in.use_chn_ro(0), info(p._aps, a, PinDir_OUT, 0)._buf_ptr_list.use_chn_ro(0));
  }
  auto &rec = static_cast<RecorderProc &>(p._g.proc(b))._rec;
  ASSERT_EQ(rec.size(), static_cast<size_t>(3 * BLOCK));
  EXPECT_EQ(rec.back(), 0.25f);
}

TEST(AudioProcSupport, TwoOutputsIntoOneInputAreSummedByAnAdapter) {
  Prepared p;
  const int a = p._g.add(src(0.25f), {}, {2});
  const int b = p._g.add(src(0.5f), {}, {2});
  const int r = p._g.add(std::make_unique<RecorderProc>(), {2}, {});
  p._g.connect(a, r);
  p._g.connect(b, r);
  p.prepare();
  ASSERT_EQ(p._aps.use_adapter_list().size(), 1u);
  EXPECT_EQ(p._aps.get_nbr_cnx_final(), 3);
  run_cycle(p._aps);
  auto &rec = static_cast<RecorderProc &>(p._g.proc(r))._rec;
  EXPECT_FLOAT_EQ(rec[5], 0.75f);
  EXPECT_EQ(p._aps.get_nbr_buf_alloc(), 0);
}

TEST(AudioProcSupport, UnconnectedOutputsWriteTheTrashAndUnconnectedInputsReadSilence) {
  Prepared p;
  const int a = p._g.add(src(1.0f), {3}, {2, 2});
  const int b = p._g.add(gain(1.0f), {2}, {});
  p._g.connect(a, b, 1, 0);
  p.prepare();
  const auto &unread = info(p._aps, a, PinDir_OUT, 0);
  EXPECT_TRUE(unread._trash_flag);
  EXPECT_EQ(unread._nbr_active_chn, 0);
  EXPECT_EQ(unread._buf_ptr_list.use_chn_ro(0), p._aps.use_buf_trash());
  EXPECT_EQ(unread._buf_ptr_list.use_chn_ro(1), p._aps.use_buf_trash());
  EXPECT_FALSE(info(p._aps, a, PinDir_OUT, 1)._trash_flag);
  const auto &unfed = info(p._aps, a, PinDir_IN, 0);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(unfed._buf_ptr_list.use_chn_ro(c), p._aps.use_buf_silence());
  }
  EXPECT_EQ(unfed._buf_ptr_list.get_activity(), AudioDataMultiChn::Activity_SILENT);
  run_cycle(p._aps);
  EXPECT_EQ(unread._buf_ptr_list.use_chn_ro(0), p._aps.use_buf_trash());
}

// Nodes of one cycle may run on different threads at once: each node that
// writes channels nobody reads writes them to a trash buffer of its own,
// which is neither a pool buffer nor the silence.
TEST(AudioProcSupport, NodesThatWriteUnreadChannelsEachHaveATrashBufferOfTheirOwn) {
  Prepared p;
  const int a = p._g.add(src(1.0f), {}, {2, 2});
  const int b = p._g.add(src(1.0f), {}, {2});
  const int c = p._g.add(gain(1.0f), {2}, {1});
  const int d = p._g.add(src(1.0f), {}, {1});
  const int e = p._g.add(std::make_unique<RecorderProc>(), {1}, {});
  // Channels 2 and 3 of f go unread.
  const int f = p._g.add(src(1.0f), {}, {4});
  const int g = p._g.add(gain(1.0f), {2}, {2});
  const int h = p._g.add(std::make_unique<RecorderProc>(), {2}, {});
  p._g.connect(b, c);
  p._g.connect(d, e);
  p._g.connect(f, g);
  p._g.connect(g, h);
  p.prepare();
  auto &pool = p._aps.use_buf_mgr();
  std::set<const float *> ordinary;
  for (int buf = 0; buf < pool.get_nbr_buf(); ++buf) {
    ordinary.insert(pool.use_buf_normal(buf));
  }
  // The trash each node writes, in processing order.
  auto trash_of = [&](int node) {
    std::set<const float *> out;
    const auto &outs = p._aps.use_node_list()[static_cast<size_t>(node)].use_pin_list(PinDir_OUT);
    for (int pin = 0; pin < outs.get_nbr_pins(); ++pin) {
      const auto &data = info(p._aps, node, PinDir_OUT, pin)._buf_ptr_list;
      for (int j = 0; j < data.get_nbr_chn(); ++j) {
        if (ordinary.count(data.use_chn_ro(j)) == 0) {
          out.insert(data.use_chn_ro(j));
        }
      }
    }
    return out;
  };
  for (int cycle = 0; cycle < 2; ++cycle) {
    SCOPED_TRACE(cycle);
    std::set<const float *> all;
    const auto order = order_of(p._aps);
    bool first = true;
    for (const int n : order) {
      const auto trash = trash_of(n);
      if (n == b || n == d || n == e || n == g || n == h) {
        EXPECT_TRUE(trash.empty()) << n;
        continue;
      }
      // Both of a's unread pins write its one trash buffer.
      ASSERT_EQ(trash.size(), 1u) << n;
      const float *ptr = *trash.begin();
      EXPECT_NE(ptr, p._aps.use_buf_silence());
      EXPECT_TRUE(all.insert(ptr).second) << "node " << n << " shares a trash buffer";
      if (first) {
        EXPECT_EQ(ptr, p._aps.use_buf_trash());
        first = false;
      }
    }
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(pool.get_nbr_trash(), 3);
    EXPECT_FALSE(info(p._aps, f, PinDir_OUT, 0)._trash_flag);
    EXPECT_EQ(info(p._aps, f, PinDir_OUT, 0)._nbr_active_chn, 2);
    EXPECT_TRUE(info(p._aps, a, PinDir_OUT, 1)._trash_flag);
    EXPECT_TRUE(info(p._aps, c, PinDir_OUT, 0)._trash_flag);
    EXPECT_FALSE(info(p._aps, b, PinDir_OUT, 0)._trash_flag);
    run_cycle(p._aps);
    EXPECT_EQ(p._aps.get_nbr_buf_alloc(), 0);
  }
  // A graph where nothing goes unread keeps the one usual trash buffer.
  Prepared q;
  const int s = q._g.add(src(1.0f), {}, {2});
  const int r = q._g.add(std::make_unique<RecorderProc>(), {2}, {});
  q._g.connect(s, r);
  q.prepare();
  EXPECT_EQ(q._aps.use_buf_mgr().get_nbr_trash(), 1);
}

TEST(AudioProcSupport, AudioOutHasALastLayerOfItsOwnAndFixedBuffers) {
  Prepared p;
  const int in = p._g.add(dev(), {}, {2}, AUDIO_IN);
  const int a = p._g.add(gain(1.0f), {2}, {2});
  const int b = p._g.add(gain(1.0f), {2}, {2});
  const int out = p._g.add(dev(), {2}, {}, AUDIO_OUT);
  p._g.connect(in, a);
  p._g.connect(a, b);
  // out is fed straight from a as well: a shorter path, yet out runs last.
  p._g.connect(a, out);
  p._g.connect(b, out, 0, 0);
  p.prepare();
  const auto order = order_of(p._aps);
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.back(), out);
  ASSERT_EQ(p._aps.get_audio_inout_pin_list(PinDir_IN).size(), 1u);
  ASSERT_EQ(p._aps.get_audio_inout_pin_list(PinDir_OUT).size(), 1u);
  const auto *in_pin = p._aps.get_audio_inout_pin_list(PinDir_IN)[0];
  const auto *out_pin = p._aps.get_audio_inout_pin_list(PinDir_OUT)[0];
  EXPECT_TRUE(in_pin->_static_flag);
  EXPECT_TRUE(out_pin->_static_flag);
  const float *in_ptr = in_pin->_buf_ptr_list.use_chn_ro(1);
  const float *out_ptr = out_pin->_buf_ptr_list.use_chn_ro(0);
  const int free_after_prepare = free_count(p._aps);
  for (int cycle = 0; cycle < 4; ++cycle) {
    run_cycle(p._aps);
    EXPECT_EQ(in_pin->_buf_ptr_list.use_chn_ro(1), in_ptr);
    EXPECT_EQ(out_pin->_buf_ptr_list.use_chn_ro(0), out_ptr);
    EXPECT_EQ(p._aps.get_nbr_buf_alloc(), 0);
    EXPECT_EQ(free_count(p._aps), free_after_prepare);
  }
}

TEST(AudioProcSupport, WithoutAudioOutThereIsNoExtraLayerAndNoOutList) {
  Prepared p;
  const int a = p._g.add(src(1.0f), {}, {1});
  const int b = p._g.add(gain(1.0f), {1}, {});
  p._g.connect(a, b);
  p.prepare();
  EXPECT_EQ(order_of(p._aps), (std::vector<int>{a, b}));
  EXPECT_TRUE(p._aps.get_audio_inout_pin_list(PinDir_OUT).empty());
  EXPECT_TRUE(p._aps.get_audio_inout_pin_list(PinDir_IN).empty());
  EXPECT_TRUE(p._aps.is_ready());
}

TEST(AudioProcSupport, AnEmptyDeviceListGivesAnEmptyOrderAndOnlyTrashAndSilence) {
  Prepared p;
  p.prepare();
  EXPECT_TRUE(order_of(p._aps).empty());
  EXPECT_EQ(p._aps.use_buf_mgr().get_nbr_buf(), 0);
  EXPECT_EQ(p._aps.use_buf_mgr().take_buf(), -1);
  EXPECT_NE(p._aps.use_buf_trash(), nullptr);
  EXPECT_NE(p._aps.use_buf_silence(), nullptr);
  EXPECT_EQ(p._aps.use_silent_buf_list().use_chn_ro(63), p._aps.use_buf_silence());
  EXPECT_TRUE(p._aps.use_src_dev_list().empty());
  run_cycle(p._aps);
}

TEST(AudioProcSupport, AMissingProcessorAbortsPreparation) {
  Prepared p;
  p._g.add(src(1.0f), {}, {1});
  p._g.add(gain(1.0f), {1}, {});
  p._g._missing_id = 102;
  try {
    p.prepare();
    FAIL() << "no exception";
  } catch (const std::runtime_error &e) {
    EXPECT_EQ(std::string(e.what()),
              "kiv::lurn::AudioProcSupport::add_audio_proc_to_regular_node(): Cannot find node");
  }
  EXPECT_FALSE(p._aps.is_ready());
}

TEST(AudioProcSupport, BadGraphsAreRefused) {
  {
    Prepared p;
    p._g.add(src(1.0f), {}, {65});
    EXPECT_THROW(p.prepare(), std::runtime_error);
  }
  {
    // a -> b -> c -> b: c and b feed each other.
    Prepared p;
    const int a = p._g.add(src(1.0f), {}, {1});
    const int b = p._g.add(gain(1.0f), {1, 1}, {1});
    const int c = p._g.add(gain(1.0f), {1}, {1});
    p._g.connect(a, b);
    p._g.connect(b, c);
    p._g.connect(c, b, 0, 1);
    EXPECT_THROW(p.prepare(), std::runtime_error);
  }
  {
    // A loop no source reaches.
    Prepared p;
    const int b = p._g.add(gain(1.0f), {1}, {1});
    const int c = p._g.add(gain(1.0f), {1}, {1});
    p._g.connect(b, c);
    p._g.connect(c, b);
    EXPECT_THROW(p.prepare(), std::runtime_error);
  }
  {
    Prepared p;
    const int a = p._g.add(src(1.0f), {}, {1});
    p._g.connect(a, 7);
    EXPECT_THROW(p.prepare(), std::runtime_error);
  }
  {
    Prepared p;
    const int a = p._g.add(src(1.0f), {}, {1});
    const int b = p._g.add(gain(1.0f), {1}, {});
    p._g.connect(a, b, 0, 3);
    EXPECT_THROW(p.prepare(), std::runtime_error);
  }
}

TEST(AudioProcSupport, SourcesAndDestinationsAreCountedPerNode) {
  Prepared p;
  const int a = p._g.add(src(1.0f), {}, {1, 1});
  const int b = p._g.add(src(1.0f), {}, {1});
  const int c = p._g.add(gain(1.0f), {1, 1, 1}, {});
  p._g.connect(a, c, 0, 0);
  p._g.connect(a, c, 1, 1);
  p._g.connect(b, c, 0, 2);
  p.prepare();
  EXPECT_EQ(p._aps.use_src_dev_list(), (AudioProcSupport::NodeIndexList{a, b}));
  EXPECT_EQ(p._aps.use_dst_dev_list(a), (AudioProcSupport::NodeIndexList{c}));
  p._aps.beg_processing();
  EXPECT_EQ(p._aps.dec_dev_ref_count(c), 1);
  EXPECT_EQ(p._aps.dec_dev_ref_count(c), 0);
}

TEST(AudioProcSupport, LatencyGivesAdvanceTimesAndDelayAdapters) {
  Prepared p;
  const int in = p._g.add(dev(), {}, {1}, AUDIO_IN, 64);
  const int a = p._g.add(std::make_unique<GainProc>(1.0f, 100), {1}, {1}, 0, 100);
  const int b = p._g.add(gain(1.0f), {1}, {1});
  const int out = p._g.add(dev(), {1, 1}, {}, AUDIO_OUT);
  p._g.connect(in, a);
  p._g.connect(in, b);
  p._g.connect(a, out, 0, 0);
  p._g.connect(b, out, 0, 1);
  p.prepare();
  EXPECT_EQ(p._aps.get_advance_time(in), 164);
  EXPECT_EQ(p._aps.get_advance_time(a), 100);
  EXPECT_EQ(p._aps.get_advance_time(b), 100);
  ASSERT_EQ(p._aps.use_adapter_list().size(), 1u);
  EXPECT_EQ(p._aps.use_adapter_list()[0]->get_input_pin_delay(0), 100);
}

TEST(AudioProcSupport, AnEmptyPoolPointsChannelsAtTheTrashAndTakesNothing) {
  Prepared p;
  const int a = p._g.add(src(1.0f), {}, {2});
  const int b = p._g.add(gain(1.0f), {2}, {2});
  const int r = p._g.add(std::make_unique<RecorderProc>(), {2}, {});
  p._g.connect(a, b);
  p._g.connect(b, r);
  p.prepare();
  auto &pool = p._aps.use_buf_mgr();
  std::vector<int> held;
  for (int buf = pool.take_buf(); buf >= 0; buf = pool.take_buf()) {
    held.push_back(buf);
  }
  run_cycle(p._aps);
  EXPECT_EQ(p._aps.get_nbr_buf_alloc(), 0);
  const auto &out = info(p._aps, a, PinDir_OUT, 0);
  EXPECT_EQ(out._buf_ptr_list.use_chn_ro(0), p._aps.use_buf_trash());
  EXPECT_EQ(out._buf_index_list[0], -1);
  for (int buf : held) {
    pool.return_buf(buf);
  }
  run_cycle(p._aps);
  EXPECT_NE(out._buf_ptr_list.use_chn_ro(0), p._aps.use_buf_trash());
  EXPECT_EQ(free_count(p._aps), static_cast<int>(held.size()));
}

TEST(AudioProcSupport, ACopyIsPreparedOnItsOwn) {
  Prepared p;
  const int in = p._g.add(dev(), {}, {2}, AUDIO_IN);
  const int out = p._g.add(dev(), {2}, {}, AUDIO_OUT);
  p._g.connect(in, out);
  p.prepare();
  AudioProcSupport copy(p._aps);
  EXPECT_FALSE(copy.is_ready());
  ASSERT_EQ(copy.get_audio_inout_pin_list(PinDir_OUT).size(), 1u);
  EXPECT_NE(copy.get_audio_inout_pin_list(PinDir_OUT)[0], p._aps.get_audio_inout_pin_list(PinDir_OUT)[0]);
  p._g.set_cb(&copy);
  copy.prepare(p._g, p._g._devs, p._g._graph);
  EXPECT_TRUE(copy.is_ready());
  EXPECT_NE(copy.use_buf_silence(), p._aps.use_buf_silence());
  run_cycle(copy);
  EXPECT_EQ(copy.get_nbr_buf_alloc(), 0);
}

namespace walk {

using kiv::lurn::AudioBufMgr;
using kiv::lurn::AudioNodePinDesc;
using kiv::lurn::AudioProcPinBufInfo;

AudioProcPinBufInfo &info_of(AudioProcSupport &aps, const AudioNodePinDesc &pin) {
  return aps.use_audio_buffers()[static_cast<size_t>(pin.get_buf_list_index())];
}

const AudioNodePinDesc &pin_of(AudioProcSupport &aps, int node, kiv::dsp::PinDir dir, int pin) {
  return aps.use_node_list()[static_cast<size_t>(node)].use_pin_list(dir).use_pin(pin);
}

// The cycle's buffer steps written out over the nodes' pins and
// references, one pool buffer at a time.
void allocate(AudioProcSupport &aps, int n) {
  const auto &outs = aps.use_node_list()[static_cast<size_t>(n)].use_pin_list(PinDir_OUT);
  for (int p = 0; p < outs.get_nbr_pins(); ++p) {
    const AudioNodePinDesc &pin = outs.use_pin(p);
    if (pin.get_nbr_refs() <= 0) {
      continue;
    }
    AudioProcPinBufInfo &info = info_of(aps, pin);
    info._ref_count = pin.get_nbr_refs();
    if (info._static_flag) {
      continue;
    }
    for (int j = 0; j < info._nbr_active_chn; ++j) {
      const int buf = aps.use_buf_mgr().take_buf();
      info._buf_index_list[j] = buf;
      info._buf_ptr_list.set_chn(j, buf < 0 ? aps.use_buf_trash() : aps.use_buf_mgr().use_buf_normal(buf));
    }
    for (int r = 0; r < pin.get_nbr_refs(); ++r) {
      const auto &ref = pin.use_ref(r);
      AudioProcPinBufInfo &dest = info_of(aps, pin_of(aps, ref.get_node(), PinDir_IN, ref.get_pin()));
      for (int j = 0; j < dest._nbr_active_chn; ++j) {
        if (info._nbr_active_chn == 1) {
          dest._buf_ptr_list.set_chn(j, info._buf_ptr_list.use_chn(0));
          dest._buf_index_list[j] = info._buf_index_list[0];
        } else if (j < info._nbr_active_chn) {
          dest._buf_ptr_list.set_chn(j, info._buf_ptr_list.use_chn(j));
          dest._buf_index_list[j] = info._buf_index_list[j];
        }
      }
    }
  }
}

void propagate(AudioProcSupport &aps, int n) {
  const auto &outs = aps.use_node_list()[static_cast<size_t>(n)].use_pin_list(PinDir_OUT);
  for (int p = 0; p < outs.get_nbr_pins(); ++p) {
    const AudioNodePinDesc &pin = outs.use_pin(p);
    for (int r = 0; r < pin.get_nbr_refs(); ++r) {
      const auto &ref = pin.use_ref(r);
      info_of(aps, pin_of(aps, ref.get_node(), PinDir_IN, ref.get_pin()))
          ._buf_ptr_list.set_activity(info_of(aps, pin)._buf_ptr_list.get_activity());
    }
  }
}

void release(AudioProcSupport &aps, int n) {
  const auto &ins = aps.use_node_list()[static_cast<size_t>(n)].use_pin_list(PinDir_IN);
  for (int p = 0; p < ins.get_nbr_pins(); ++p) {
    const AudioNodePinDesc &pin = ins.use_pin(p);
    if (pin.get_nbr_refs() <= 0) {
      continue;
    }
    const auto &ref = pin.use_ref(0);
    AudioProcPinBufInfo &src = info_of(aps, pin_of(aps, ref.get_node(), PinDir_OUT, ref.get_pin()));
    src._ref_count = src._ref_count - 1;
    if (src._ref_count > 0 || src._static_flag) {
      continue;
    }
    for (int j = 0; j < src._nbr_active_chn; ++j) {
      if (src._buf_index_list[j] >= 0) {
        aps.use_buf_mgr().return_buf(src._buf_index_list[j]);
        src._buf_index_list[j] = -1;
      }
    }
  }
}

// Where a channel points: a pool buffer by number, the trash (-2), the
// silence (-3) or elsewhere (-4).
int where(AudioProcSupport &aps, const float *ptr) {
  if (ptr == aps.use_buf_trash()) {
    return -2;
  }
  if (ptr == aps.use_buf_silence()) {
    return -3;
  }
  for (int b = 0; b < aps.use_buf_mgr().get_nbr_buf(); ++b) {
    if (ptr == aps.use_buf_mgr().use_buf_normal(b)) {
      return b;
    }
  }
  return -4;
}

// Every pin info in a form two structures of the same graph can compare.
std::vector<int> state(AudioProcSupport &aps) {
  std::vector<int> out;
  for (auto &info : aps.use_audio_buffers()) {
    out.push_back(info._ref_count);
    out.push_back(static_cast<int>(info._buf_ptr_list.get_activity()));
    for (int j = 0; j < info._buf_ptr_list.get_nbr_chn(); ++j) {
      out.push_back(where(aps, info._buf_ptr_list.use_chn_ro(j)));
      out.push_back(info._buf_index_list[j]);
    }
  }
  return out;
}

std::vector<int> drain(AudioBufMgr &pool) {
  std::vector<int> taken;
  for (int b = pool.take_buf(); b >= 0; b = pool.take_buf()) {
    taken.push_back(b);
  }
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
    pool.return_buf(*it);
  }
  return taken;
}

} // namespace walk

// The structure's own cycle steps against the same steps written out over
// pins and references, node by node on two structures of one graph: every
// pin info and the pool agree after each step, for a table of graphs.
TEST(AudioProcSupport, CycleStepsMatchTheWalkOverPinsAndReferences) {
  struct Case {
    const char *name;
    void (*build)(TestGraph &g);
    int hold; // pool buffers kept out before the cycles
  };
  const Case cases[] = {
      {"stereo chain",
       [](TestGraph &g) {
         const int a = g.add(src(1.0f), {}, {2});
         const int b = g.add(gain(0.5f), {2}, {2});
         const int r = g.add(std::make_unique<RecorderProc>(), {2}, {});
         g.connect(a, b);
         g.connect(b, r);
       },
       0},
      {"one output into three inputs",
       [](TestGraph &g) {
         const int a = g.add(src(1.0f), {}, {2});
         for (int chn : {2, 2, 1}) {
           const int b = g.add(gain(2.0f), {chn}, {chn});
           g.connect(a, b);
         }
       },
       0},
      {"mono into stereo, two into one, and a volume",
       [](TestGraph &g) {
         const int a = g.add(src(1.0f), {}, {1});
         const int b = g.add(src(0.5f), {}, {2});
         const int c = g.add(gain(1.0f), {2}, {2});
         const int d = g.add(gain(1.0f), {2, 2}, {2, 1});
         const int r = g.add(std::make_unique<RecorderProc>(), {1}, {});
         g.connect(a, c);
         g.connect(a, d, 0, 0);
         g.connect(b, d, 0, 0);
         g.connect(c, d, 0, 1, 0.5f);
         g.connect(d, r, 1, 0);
       },
       0},
      {"audio in and out",
       [](TestGraph &g) {
         const int in = g.add(dev(), {}, {2}, AUDIO_IN);
         const int a = g.add(gain(1.0f), {2}, {2});
         const int out = g.add(dev(), {2, 2}, {}, AUDIO_OUT);
         g.connect(in, a);
         g.connect(a, out);
         g.connect(in, out, 0, 1);
       },
       0},
      {"a pool that runs dry",
       [](TestGraph &g) {
         const int a = g.add(src(1.0f), {}, {2});
         const int b = g.add(gain(0.5f), {2}, {2});
         const int c = g.add(gain(0.5f), {2}, {2});
         g.connect(a, b);
         g.connect(a, c);
       },
       -3}, // all but three
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Prepared own;
    Prepared ref;
    c.build(own._g);
    c.build(ref._g);
    own.prepare();
    ref.prepare();
    ASSERT_EQ(walk::state(own._aps), walk::state(ref._aps));
    std::vector<int> held[2];
    AudioProcSupport *both[2] = {&own._aps, &ref._aps};
    for (int k = 0; k < 2; ++k) {
      auto &pool = both[k]->use_buf_mgr();
      const int nbr = (c.hold >= 0) ? c.hold : static_cast<int>(walk::drain(pool).size()) + c.hold;
      for (int i = 0; i < nbr; ++i) {
        held[k].push_back(pool.take_buf());
      }
    }
    ASSERT_EQ(held[0], held[1]);
    const std::vector<int> order = order_of(own._aps);
    ASSERT_EQ(order, order_of(ref._aps));
    for (int cycle = 0; cycle < 3; ++cycle) {
      own._aps.beg_processing();
      ref._aps.beg_processing();
      const int free_at_start = static_cast<int>(walk::drain(ref._aps.use_buf_mgr()).size());
      for (const int n : order) {
        own._aps.allocate_output_buffers(n);
        walk::allocate(ref._aps, n);
        ASSERT_EQ(walk::state(own._aps), walk::state(ref._aps)) << "allocating for node " << n;
        for (AudioProcSupport *aps : both) {
          auto &node = aps->use_node_list()[static_cast<size_t>(n)];
          node.use_proc()->process_audio(node, BLOCK);
        }
        own._aps.propagate_buffer_activity(n);
        walk::propagate(ref._aps, n);
        own._aps.release_input_buffers(n);
        walk::release(ref._aps, n);
        ASSERT_EQ(walk::state(own._aps), walk::state(ref._aps)) << "after node " << n;
        EXPECT_EQ(own._aps.get_nbr_buf_alloc(),
                  free_at_start - static_cast<int>(walk::drain(ref._aps.use_buf_mgr()).size()))
            << "after node " << n;
      }
      EXPECT_EQ(own._aps.get_nbr_buf_alloc(), 0);
      ASSERT_EQ(walk::drain(own._aps.use_buf_mgr()), walk::drain(ref._aps.use_buf_mgr()));
    }
  }
}

} // namespace
