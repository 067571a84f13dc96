#include "kiv/lurn/AudioBufMgr.h"
#include "kiv/lurn/AudioBufferAllocSimple.h"
#include "kiv/lurn/AudioProcOrderSimple.h"
#include "kiv/lurn/GraphLayerList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {

using kiv::dsp::PinDir_IN;
using kiv::dsp::PinDir_OUT;
using kiv::lurn::AlignedAudioBufList;
using kiv::lurn::AudioBufferAllocSimple;
using kiv::lurn::AudioBufMgr;
using kiv::lurn::AudioNode;
using kiv::lurn::AudioNodeList;
using kiv::lurn::AudioNodePinRef;
using kiv::lurn::AudioProcOrderSimple;
using kiv::lurn::GraphLayerList;

constexpr int SILENCE = AudioBufferAllocSimple::BUF_SILENCE;
constexpr int TRASH = AudioBufferAllocSimple::BUF_TRASH;

TEST(AudioBufMgr, TakesBuffersFromTheHighestNumberDown) {
  AudioBufMgr mgr;
  EXPECT_EQ(mgr.get_nbr_buf(), -1);
  mgr.allocate(3);
  EXPECT_EQ(mgr.get_nbr_buf(), 3);
  EXPECT_EQ(mgr.take_buf(), 2);
  EXPECT_EQ(mgr.take_buf(), 1);
  EXPECT_EQ(mgr.take_buf(), 0);
  EXPECT_EQ(mgr.take_buf(), -1);
  mgr.return_buf(1);
  EXPECT_EQ(mgr.take_buf(), 1);
}

TEST(AudioBufMgr, AnEmptyPoolStillHasTrashAndSilence) {
  AudioBufMgr mgr;
  mgr.allocate(0);
  EXPECT_EQ(mgr.take_buf(), -1);
  ASSERT_NE(mgr.use_buf_trash(), nullptr);
  ASSERT_NE(mgr.use_buf_silence(), nullptr);
  EXPECT_NE(mgr.use_buf_trash(), mgr.use_buf_silence());
  mgr.use_buf_trash()[AlignedAudioBufList::MAX_BUF_SIZE - 1] = 1.0f;
}

TEST(AudioBufMgr, SilenceIsTinyAndPositiveAndBuffersAreAligned) {
  AudioBufMgr mgr;
  mgr.allocate(4);
  const float *sil = mgr.use_buf_silence();
  for (int i = 0; i < AlignedAudioBufList::MAX_BUF_SIZE; ++i) {
    ASSERT_GT(sil[i], 0.0f);
    ASSERT_LT(sil[i], 1e-17f);
  }
  for (int b = 0; b < 4; ++b) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(mgr.use_buf_normal(b)) % AlignedAudioBufList::ALIGNMENT, 0u);
  }
}

TEST(AudioBufMgr, ReallocatingFreesEveryBuffer) {
  AudioBufMgr mgr;
  mgr.allocate(2);
  mgr.take_buf();
  mgr.allocate(5);
  std::set<int> got;
  for (int b = mgr.take_buf(); b >= 0; b = mgr.take_buf()) {
    got.insert(b);
  }
  EXPECT_EQ(got, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST(AudioBufMgr, ACopyHasItsOwnBuffersOfTheSameSize) {
  AudioBufMgr empty;
  AudioBufMgr empty_copy(empty);
  EXPECT_EQ(empty_copy.get_nbr_buf(), -1);

  AudioBufMgr mgr;
  mgr.allocate(2);
  mgr.take_buf();
  AudioBufMgr copy(mgr);
  EXPECT_EQ(copy.get_nbr_buf(), 2);
  EXPECT_NE(copy.use_buf_normal(0), mgr.use_buf_normal(0));
  EXPECT_EQ(copy.take_buf(), 1);
  EXPECT_EQ(copy.take_buf(), 0);
}

TEST(AudioBufMgr, FurtherTrashBuffersAreApartFromEveryOtherAndNeverHandedOut) {
  AudioBufMgr mgr;
  EXPECT_EQ(mgr.get_nbr_trash(), 0);
  mgr.allocate(3, 4);
  EXPECT_EQ(mgr.get_nbr_buf(), 3);
  EXPECT_EQ(mgr.get_nbr_trash(), 4);
  std::set<const float *> seen;
  for (int b = 0; b < 3; ++b) {
    seen.insert(mgr.use_buf_normal(b));
  }
  seen.insert(mgr.use_buf_silence());
  const float *first_trash = mgr.use_buf_trash();
  EXPECT_EQ(mgr.use_buf_trash(0), first_trash);
  for (int t = 0; t < 4; ++t) {
    float *trash = mgr.use_buf_trash(t);
    EXPECT_TRUE(seen.insert(trash).second) << t;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(trash) % AlignedAudioBufList::ALIGNMENT, 0u);
    // Written end to end without touching its neighbours' samples.
    for (int s = 0; s < AlignedAudioBufList::MAX_BUF_SIZE; ++s) {
      trash[s] = static_cast<float>(t + 1);
    }
  }
  for (int s = 0; s < AlignedAudioBufList::MAX_BUF_SIZE; ++s) {
    ASSERT_GT(mgr.use_buf_silence()[s], 0.0f);
    ASSERT_LT(mgr.use_buf_silence()[s], 1e-17f);
  }
  // Only the ordinary buffers are ever handed out.
  EXPECT_EQ(mgr.take_buf(), 2);
  EXPECT_EQ(mgr.take_buf(), 1);
  EXPECT_EQ(mgr.take_buf(), 0);
  EXPECT_EQ(mgr.take_buf(), -1);
  AudioBufMgr copy(mgr);
  EXPECT_EQ(copy.get_nbr_trash(), 4);
  EXPECT_NE(copy.use_buf_trash(3), mgr.use_buf_trash(3));
  // Fewer than one counts as one.
  mgr.allocate(2, 0);
  EXPECT_EQ(mgr.get_nbr_trash(), 1);
  mgr.allocate(2);
  EXPECT_EQ(mgr.get_nbr_trash(), 1);
  EXPECT_NE(mgr.use_buf_trash(), mgr.use_buf_silence());
}

// Batch takes and returns leave the pool as the same buffers one by one
// would: checked on two pools, one per way, by emptying both at the end.
TEST(AudioBufMgr, BatchTakesAndReturnsMatchOneByOne) {
  struct Case {
    const char *name;
    int nbr_buf;
    std::vector<int> takes;   // counts asked for, in turn
    std::vector<int> returns; // of the buffers taken so far, by position
  };
  const Case cases[] = {
      {"one of three", 3, {1}, {}},
      {"two then two of five", 5, {2, 2}, {}},
      {"more than there are", 3, {5}, {}},
      {"none asked", 4, {0}, {}},
      {"from an empty pool", 0, {2}, {}},
      {"take, give back in order, take again", 6, {4, 3}, {0, 1, 2}},
      {"give back out of order", 6, {5}, {3, 0, 4}},
      {"give back one", 2, {2, 1}, {1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    AudioBufMgr single;
    AudioBufMgr batch;
    single.allocate(c.nbr_buf);
    batch.allocate(c.nbr_buf);
    std::vector<int> taken_single;
    std::vector<int> taken_batch;
    for (const int nbr : c.takes) {
      for (int i = 0; i < nbr; ++i) {
        const int b = single.take_buf();
        if (b >= 0) {
          taken_single.push_back(b);
        }
      }
      std::vector<int> arr(static_cast<size_t>(nbr) + 1, -7);
      const int got = batch.take_bufs(arr.data(), nbr);
      ASSERT_GE(got, 0);
      ASSERT_LE(got, nbr);
      EXPECT_EQ(arr[static_cast<size_t>(got)], -7) << "wrote past the count taken";
      taken_batch.insert(taken_batch.end(), arr.begin(), arr.begin() + got);
    }
    ASSERT_EQ(taken_batch, taken_single);
    std::vector<int> back;
    for (const int pos : c.returns) {
      back.push_back(taken_single[static_cast<size_t>(pos)]);
      single.return_buf(back.back());
    }
    batch.return_bufs(back.data(), static_cast<int>(back.size()));
    std::vector<int> rest_single;
    std::vector<int> rest_batch;
    for (int b = single.take_buf(); b >= 0; b = single.take_buf()) {
      rest_single.push_back(b);
    }
    for (int b = batch.take_buf(); b >= 0; b = batch.take_buf()) {
      rest_batch.push_back(b);
    }
    EXPECT_EQ(rest_batch, rest_single);
  }
}

// A node list built by hand, with the order its layers give.
class Graph {
public:
  int add_node(std::vector<int> in_chn, std::vector<int> out_chn) {
    AudioNode node;
    node.use_pin_list(PinDir_IN).set_nbr_pins(static_cast<int>(in_chn.size()));
    for (size_t p = 0; p < in_chn.size(); ++p) {
      node.use_pin_list(PinDir_IN).use_pin(static_cast<int>(p)).set_nbr_chn(in_chn[p]);
    }
    node.use_pin_list(PinDir_OUT).set_nbr_pins(static_cast<int>(out_chn.size()));
    for (size_t p = 0; p < out_chn.size(); ++p) {
      node.use_pin_list(PinDir_OUT).use_pin(static_cast<int>(p)).set_nbr_chn(out_chn[p]);
    }
    _nodes.push_back(node);
    return static_cast<int>(_nodes.size()) - 1;
  }

  void connect(int src, int src_pin, int dst, int dst_pin) {
    AudioNodePinRef out_ref;
    out_ref.set_ref(dst, dst_pin);
    _nodes[static_cast<size_t>(src)].use_pin_list(PinDir_OUT).use_pin(src_pin).add_ref(out_ref);
    AudioNodePinRef in_ref;
    in_ref.set_ref(src, src_pin);
    _nodes[static_cast<size_t>(dst)].use_pin_list(PinDir_IN).use_pin(dst_pin).add_ref(in_ref);
  }

  // Node i in layer layer_of[i].
  void order(const std::vector<int> &layer_of) {
    GraphLayerList gl;
    for (size_t n = 0; n < layer_of.size(); ++n) {
      gl.add_index(layer_of[n], static_cast<int>(n));
    }
    _order.build(gl);
  }

  AudioNodeList _nodes;
  AudioProcOrderSimple _order;
};

void expect_plan_complete(const Graph &g, const AudioBufferAllocSimple &plan) {
  for (size_t n = 0; n < g._nodes.size(); ++n) {
    for (auto dir : {PinDir_IN, PinDir_OUT}) {
      const auto &pins = g._nodes[n].use_pin_list(dir);
      for (int p = 0; p < pins.get_nbr_pins(); ++p) {
        for (int c = 0; c < pins.use_pin(p).get_nbr_chn(); ++c) {
          const int buf = plan.get_buf_for_chn(static_cast<int>(n), dir, p, c);
          EXPECT_TRUE(AudioBufferAllocSimple::is_buffer_valid(buf)) << n << " " << dir << " " << p << " " << c;
          if (dir == PinDir_IN) {
            EXPECT_NE(buf, TRASH);
          } else {
            EXPECT_NE(buf, SILENCE);
          }
        }
      }
    }
  }
}

TEST(AudioBufferAllocSimple, AMonoOutputIntoTwoStereoInputsIsOneBufferOfFourReaders) {
  Graph g;
  const int src = g.add_node({}, {1});
  const int a = g.add_node({2}, {2});
  const int b = g.add_node({2}, {2});
  const int after = g.add_node({}, {1});
  g.connect(src, 0, a, 0);
  g.connect(src, 0, b, 0);
  // a is planned before b; a's output must not reuse src's buffer, still read by b.
  g.order({0, 1, 2, 3});
  AudioBufferAllocSimple plan(g._nodes, g._order);
  plan.run();
  const int buf = plan.get_buf_for_chn(src, PinDir_OUT, 0, 0);
  EXPECT_EQ(buf, 0);
  for (int node : {a, b}) {
    EXPECT_EQ(plan.get_buf_for_chn(node, PinDir_IN, 0, 0), buf);
    EXPECT_EQ(plan.get_buf_for_chn(node, PinDir_IN, 0, 1), buf);
  }
  // Unread outputs write to the trash and use no number.
  EXPECT_EQ(plan.get_buf_for_chn(a, PinDir_OUT, 0, 0), TRASH);
  EXPECT_EQ(plan.get_buf_for_chn(b, PinDir_OUT, 0, 1), TRASH);
  EXPECT_EQ(plan.get_buf_for_chn(after, PinDir_OUT, 0, 0), TRASH);
  EXPECT_EQ(plan.get_nbr_buf(), 1);
  expect_plan_complete(g, plan);
}

TEST(AudioBufferAllocSimple, TheBufferIsFreeOnlyAfterItsLastReader) {
  Graph g;
  const int src = g.add_node({}, {1});
  const int a = g.add_node({2}, {1});
  const int b = g.add_node({2}, {});
  const int sink = g.add_node({1}, {});
  g.connect(src, 0, a, 0);
  g.connect(src, 0, b, 0);
  g.connect(a, 0, sink, 0);
  g.order({0, 1, 2, 3});
  AudioBufferAllocSimple plan(g._nodes, g._order);
  plan.run();
  // src's buffer is still wanted by b when a's output is planned.
  EXPECT_EQ(plan.get_buf_for_chn(src, PinDir_OUT, 0, 0), 0);
  EXPECT_EQ(plan.get_buf_for_chn(a, PinDir_OUT, 0, 0), 1);
  EXPECT_EQ(plan.get_buf_for_chn(sink, PinDir_IN, 0, 0), 1);
  EXPECT_EQ(plan.get_nbr_buf(), 2);
  expect_plan_complete(g, plan);
}

TEST(AudioBufferAllocSimple, AStereoOutputIntoAMonoInputTrashesItsSecondChannel) {
  Graph g;
  const int src = g.add_node({}, {2});
  const int dst = g.add_node({1}, {});
  g.connect(src, 0, dst, 0);
  g.order({0, 1});
  AudioBufferAllocSimple plan(g._nodes, g._order);
  plan.run();
  EXPECT_EQ(plan.get_buf_for_chn(src, PinDir_OUT, 0, 0), 0);
  EXPECT_EQ(plan.get_buf_for_chn(src, PinDir_OUT, 0, 1), TRASH);
  EXPECT_EQ(plan.get_buf_for_chn(dst, PinDir_IN, 0, 0), 0);
  EXPECT_EQ(plan.get_nbr_buf(), 1);
  expect_plan_complete(g, plan);
}

TEST(AudioBufferAllocSimple, ExtraInputChannelsOfAWiderInputReadSilence) {
  Graph g;
  const int src = g.add_node({}, {2});
  const int dst = g.add_node({4, 2}, {});
  g.connect(src, 0, dst, 0);
  g.order({0, 1});
  AudioBufferAllocSimple plan(g._nodes, g._order);
  plan.run();
  EXPECT_EQ(plan.get_buf_for_chn(dst, PinDir_IN, 0, 0), plan.get_buf_for_chn(src, PinDir_OUT, 0, 0));
  EXPECT_EQ(plan.get_buf_for_chn(dst, PinDir_IN, 0, 1), plan.get_buf_for_chn(src, PinDir_OUT, 0, 1));
  EXPECT_EQ(plan.get_buf_for_chn(dst, PinDir_IN, 0, 2), SILENCE);
  EXPECT_EQ(plan.get_buf_for_chn(dst, PinDir_IN, 0, 3), SILENCE);
  // The unconnected pin reads silence on every channel.
  EXPECT_EQ(plan.get_buf_for_chn(dst, PinDir_IN, 1, 0), SILENCE);
  EXPECT_EQ(plan.get_buf_for_chn(dst, PinDir_IN, 1, 1), SILENCE);
  expect_plan_complete(g, plan);
}

TEST(AudioBufferAllocSimple, AChainNeverSharesANumberBetweenANodesInputAndOutput) {
  Graph g;
  const int n0 = g.add_node({}, {2});
  const int n1 = g.add_node({2}, {2});
  const int n2 = g.add_node({2}, {2});
  const int n3 = g.add_node({2}, {});
  g.connect(n0, 0, n1, 0);
  g.connect(n1, 0, n2, 0);
  g.connect(n2, 0, n3, 0);
  g.order({0, 1, 2, 3});
  AudioBufferAllocSimple plan(g._nodes, g._order);
  plan.run();
  for (int n : {n1, n2}) {
    std::set<int> in{plan.get_buf_for_chn(n, PinDir_IN, 0, 0), plan.get_buf_for_chn(n, PinDir_IN, 0, 1)};
    for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(in.count(plan.get_buf_for_chn(n, PinDir_OUT, 0, c)), 0u);
    }
  }
  // Freed numbers come back: two stereo links at a time need four.
  EXPECT_EQ(plan.get_nbr_buf(), 4);
  // n2 reuses n0's numbers, last freed first.
  EXPECT_EQ(plan.get_buf_for_chn(n2, PinDir_OUT, 0, 0), 1);
  EXPECT_EQ(plan.get_buf_for_chn(n2, PinDir_OUT, 0, 1), 0);
  expect_plan_complete(g, plan);
}

TEST(AudioBufferAllocSimple, RunningTwiceGivesTheSamePlan) {
  Graph g;
  const int a = g.add_node({}, {2});
  const int b = g.add_node({2}, {1});
  const int c = g.add_node({1}, {});
  g.connect(a, 0, b, 0);
  g.connect(b, 0, c, 0);
  g.order({0, 1, 2});
  AudioBufferAllocSimple plan(g._nodes, g._order);
  plan.run();
  const int first = plan.get_buf_for_chn(c, PinDir_IN, 0, 0);
  const int nbr = plan.get_nbr_buf();
  plan.run();
  EXPECT_EQ(plan.get_buf_for_chn(c, PinDir_IN, 0, 0), first);
  EXPECT_EQ(plan.get_nbr_buf(), nbr);
}

} // namespace
