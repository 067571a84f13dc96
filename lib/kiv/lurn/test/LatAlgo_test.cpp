#include "kiv/lurn/DeviceIOPinConfigList.h"
#include "kiv/lurn/FlowGraph.h"
#include "kiv/lurn/LatAlgo.h"
#include "kiv/lurn/LatGraphTools.h"
#include "kiv/lurn/LatStub.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using kiv::dsp::PinDir_IN;
using kiv::dsp::PinDir_OUT;
using kiv::lurn::DeviceIOPinConfig;
using kiv::lurn::DeviceIOPinConfigList;
using kiv::lurn::FlowGraph;
using kiv::lurn::LatAlgo;
using kiv::lurn::LatGraphTools;
using kiv::lurn::LatNode;
using kiv::lurn::LatStub;
using kiv::lurn::SpecificPlugin;

const auto NORMAL = kiv::lurn::SpecificPlugin_NORMAL;
const auto AUDIO_IN = kiv::lurn::SpecificPlugin_AUDIO_IN;
const auto AUDIO_OUT = kiv::lurn::SpecificPlugin_AUDIO_OUT;
const auto TAPE = kiv::lurn::SpecificPlugin_TAPE;

// Plug-ins with ids 101, 102, … by index, and the connections between them.
class LatGraph {
public:
  int add(SpecificPlugin nature, long latency) {
    DeviceIOPinConfig dev;
    const int index = _devs.get_nbr_devices();
    dev.set_id(101 + index);
    dev.set_nature(nature);
    dev.set_latency(latency);
    dev.use_pin(kiv::dsp::PinDir_IN).set_nbr_pins(2);
    dev.use_pin(kiv::dsp::PinDir_OUT).set_nbr_pins(2);
    _devs.add_device(dev);
    _ids[101 + index] = index;
    return index;
  }

  int connect(int src, int dst, int src_pin = 0, int dst_pin = 0) {
    FlowGraph::Cnx cnx;
    cnx._id = 1000 + _graph.get_nbr_cnx();
    cnx._src._id = 101 + src;
    cnx._src._pin = src_pin;
    cnx._dest._id = 101 + dst;
    cnx._dest._pin = dst_pin;
    cnx._volume = 1.0f;
    _graph.add_or_replace_cnx(cnx);
    return _graph.get_nbr_cnx() - 1;
  }

  void solve() { _stub.compute_latency_info(_devs, _graph, _ids); }

  DeviceIOPinConfigList _devs;
  FlowGraph _graph;
  LatStub::IdMap _ids;
  LatStub _stub;
};

TEST(LatAlgo, AChainIsNotDelayedAndFeedsEachPlugInAheadByWhatFollows) {
  LatGraph s;
  const int in = s.add(AUDIO_IN, 64);
  const int a = s.add(NORMAL, 100);
  const int out = s.add(AUDIO_OUT, 0);
  const int c0 = s.connect(in, a);
  const int c1 = s.connect(a, out);
  s.solve();
  EXPECT_EQ(s._stub.get_delay(c0), 0);
  EXPECT_EQ(s._stub.get_delay(c1), 0);
  EXPECT_EQ(s._stub.get_advance_time(in), 164);
  EXPECT_EQ(s._stub.get_advance_time(a), 100);
  EXPECT_EQ(s._stub.get_advance_time(out), 0);
}

TEST(LatAlgo, TheFasterBranchIsDelayedToMeetTheSlowerOne) {
  LatGraph s;
  const int in = s.add(AUDIO_IN, 0);
  const int a = s.add(NORMAL, 100);
  const int b = s.add(NORMAL, 0);
  const int out = s.add(AUDIO_OUT, 0);
  const int in_a = s.connect(in, a);
  const int in_b = s.connect(in, b);
  const int a_out = s.connect(a, out);
  const int b_out = s.connect(b, out);
  s.solve();
  EXPECT_EQ(s._stub.get_delay(in_a), 0);
  EXPECT_EQ(s._stub.get_delay(in_b), 0);
  EXPECT_EQ(s._stub.get_delay(a_out), 0);
  EXPECT_EQ(s._stub.get_delay(b_out), 100);
  EXPECT_EQ(s._stub.get_advance_time(a), 100);
  EXPECT_EQ(s._stub.get_advance_time(b), 100);
}

TEST(LatAlgo, ConnectionsBetweenTheSameTwoNodesShareOneDelay) {
  LatGraph s;
  const int in = s.add(AUDIO_IN, 0);
  const int a = s.add(NORMAL, 30);
  const int b = s.add(NORMAL, 0);
  const int out = s.add(AUDIO_OUT, 0);
  s.connect(in, a);
  const int a_b0 = s.connect(a, b, 0, 0);
  const int a_b1 = s.connect(a, b, 1, 1);
  // b also hears the input directly, so a -> b is the slow side.
  s.connect(in, b);
  s.connect(b, out);
  s.solve();
  EXPECT_EQ(s._stub.get_delay(a_b0), 0);
  EXPECT_EQ(s._stub.get_delay(a_b1), 0);
  EXPECT_EQ(s._stub.get_delay(3), 30);
}

TEST(LatAlgo, AllAudioInAndAllAudioOutPlugInsShareOneNodeEach) {
  LatGraph s;
  const int in1 = s.add(AUDIO_IN, 0);
  const int in2 = s.add(AUDIO_IN, 0);
  const int a = s.add(NORMAL, 50);
  const int out1 = s.add(AUDIO_OUT, 0);
  const int out2 = s.add(AUDIO_OUT, 0);
  s.connect(in1, a);
  const int in2_out2 = s.connect(in2, out2);
  s.connect(a, out1);
  s.solve();
  // One output node: the direct path waits for a.
  EXPECT_EQ(s._stub.get_delay(in2_out2), 50);
  EXPECT_EQ(s._stub.get_advance_time(out1), 0);
  EXPECT_EQ(s._stub.get_advance_time(out2), 0);
  EXPECT_EQ(s._stub.get_advance_time(in1), s._stub.get_advance_time(in2));
}

TEST(LatAlgo, WithoutAudioInTheFirstSourceStartsAtZero) {
  LatGraph s;
  const int a = s.add(TAPE, 10);
  const int b = s.add(NORMAL, 20);
  const int c = s.add(NORMAL, 5);
  s.connect(a, c);
  s.connect(b, c);
  s.solve();
  // a starts at 0 (its own latency ignored as a start); b is pulled back
  // from c's input time and needs no delay.
  EXPECT_EQ(s._stub.get_delay(0), 0);
  EXPECT_EQ(s._stub.get_delay(1), 0);
  // T = 5 (c's output): a = 5 + 10 - 0, b = 5 + 20 - 0, c = 5 + 5 - 5.
  EXPECT_EQ(s._stub.get_advance_time(a), 15);
  EXPECT_EQ(s._stub.get_advance_time(b), 25);
  EXPECT_EQ(s._stub.get_advance_time(c), 5);
}

TEST(LatAlgo, AnUnconnectedPlugInIsATreeOfItsOwn) {
  LatGraph s;
  const int in = s.add(AUDIO_IN, 0);
  const int a = s.add(NORMAL, 100);
  const int out = s.add(AUDIO_OUT, 0);
  const int lone = s.add(NORMAL, 7);
  s.connect(in, a);
  s.connect(a, out);
  s.solve();
  EXPECT_EQ(s._stub.get_advance_time(lone), 100 + 7);
}

TEST(LatAlgo, NegativeLatenciesCountAsZero) {
  LatGraph s;
  const int in = s.add(AUDIO_IN, 0);
  const int a = s.add(NORMAL, -500);
  const int out = s.add(AUDIO_OUT, 0);
  s.connect(in, a);
  s.connect(a, out);
  s.connect(in, out);
  s.solve();
  EXPECT_EQ(s._stub.get_delay(2), 0);
  EXPECT_EQ(s._stub.get_advance_time(a), 0);
}

TEST(LatAlgo, HugeCompensationDelaysAreCapped) {
  LatGraph s;
  const int in = s.add(AUDIO_IN, 0);
  const int a = s.add(NORMAL, LatStub::MAX_DELAY);
  const int b = s.add(NORMAL, LatStub::MAX_DELAY);
  const int out = s.add(AUDIO_OUT, 0);
  s.connect(in, a);
  s.connect(a, b);
  s.connect(b, out);
  const int direct = s.connect(in, out);
  s.solve();
  EXPECT_EQ(s._stub.get_delay(direct), LatStub::MAX_DELAY);
}

TEST(LatAlgo, ConnectionsToUnknownPlugInsAreLeftOut) {
  LatGraph s;
  const int in = s.add(AUDIO_IN, 0);
  const int out = s.add(AUDIO_OUT, 0);
  s.connect(in, out);
  FlowGraph::Cnx stray;
  stray._id = 77;
  stray._src._id = 555;
  stray._dest._id = 101 + out;
  s._graph.add_or_replace_cnx(stray);
  s.solve();
  EXPECT_EQ(s._stub.get_delay(1), 0);
  EXPECT_EQ(s._stub.get_advance_time(in), 0);
}

TEST(LatAlgo, ACycleEndsTheWalk) {
  LatAlgo algo;
  algo.set_nbr_elt(3, 3);
  const int ends[3][2] = {{0, 1}, {1, 2}, {2, 1}};
  for (int c = 0; c < 3; ++c) {
    algo.use_cnx(c).set_node(PinDir_OUT, ends[c][0]);
    algo.use_cnx(c).set_node(PinDir_IN, ends[c][1]);
  }
  for (int n = 0; n < 3; ++n) {
    algo.use_node(n).set_latency(10);
  }
  LatGraphTools::reflect_cnx_on_nodes(algo);
  algo.run();
  EXPECT_TRUE(algo.use_node(0).is_timestamp_set());
  EXPECT_EQ(algo.use_node(0).get_timestamp(), 0);
}

TEST(LatAlgo, ReflectedListsHoldConnectionsInDecreasingOrder) {
  LatAlgo algo;
  algo.set_nbr_elt(3, 3);
  const int ends[3][2] = {{0, 2}, {1, 2}, {0, 1}};
  for (int c = 0; c < 3; ++c) {
    algo.use_cnx(c).set_node(PinDir_OUT, ends[c][0]);
    algo.use_cnx(c).set_node(PinDir_IN, ends[c][1]);
  }
  LatGraphTools::reflect_cnx_on_nodes(algo);
  const LatNode &n2 = algo.use_node(2);
  ASSERT_EQ(n2.get_nbr_cnx(PinDir_IN), 2);
  EXPECT_EQ(n2.get_cnx(PinDir_IN, 0), 1);
  EXPECT_EQ(n2.get_cnx(PinDir_IN, 1), 0);
  EXPECT_EQ(algo.use_node(0).get_nbr_cnx(PinDir_OUT), 2);
  EXPECT_TRUE(algo.use_node(0).is_pure(PinDir_OUT));
  EXPECT_TRUE(n2.is_pure(PinDir_IN));
  EXPECT_FALSE(algo.use_node(1).is_pure(PinDir_IN));
  EXPECT_EQ(LatGraphTools::get_next_node(algo, 2, PinDir_IN, 0), 1);
}

} // namespace
