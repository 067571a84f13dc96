#include "kiv/lurn/AudioProcCbInterface.h"
#include "kiv/lurn/AudioProcessorInterface.h"
#include "kiv/lurn/DataCoreNodeAccessInterface.h"
#include "kiv/lurn/DeviceIOPinConfig.h"
#include "kiv/lurn/DeviceIOPinConfigList.h"
#include "kiv/lurn/FlowGraph.h"
#include "kiv/lurn/MidiProcSupport.h"
#include "kiv/lurn/ParamProcessorInterface.h"
#include "kiv/lurn/SimpleIOPinConfig.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <stdexcept>
#include <vector>

namespace {

using namespace kiv::lurn;

FlowGraph::Cnx cnx(std::int32_t id, std::int32_t src, int src_pin, std::int32_t dest, int dest_pin, float vol = 1.f) {
  FlowGraph::Cnx c;
  c._id = id;
  c._src._id = src;
  c._src._pin = src_pin;
  c._dest._id = dest;
  c._dest._pin = dest_pin;
  c._volume = vol;
  return c;
}

std::vector<std::int32_t> cnx_ids(const FlowGraph &graph) {
  std::vector<std::int32_t> ids;
  for (int i = 0; i < graph.get_nbr_cnx(); ++i) {
    ids.push_back(graph.use_cnx(i)._id);
  }
  return ids;
}

TEST(FlowGraph, ANewConnectionIsAllZeroAndNotValid) {
  const FlowGraph::Cnx c;
  EXPECT_EQ(c._id, 0);
  EXPECT_EQ(c._src._id, 0);
  EXPECT_EQ(c._src._pin, 0);
  EXPECT_EQ(c._dest._id, 0);
  EXPECT_EQ(c._dest._pin, 0);
  EXPECT_EQ(c._volume, 0.f);
  EXPECT_FALSE(c.is_valid());
}

TEST(FlowGraph, AConnectionIsValidWithValidIdentifiersAndPins) {
  const struct {
    const char *name;
    FlowGraph::Cnx c;
    bool valid;
  } cases[] = {
      {"all valid", cnx(1, 2, 0, 3, 0), true},
      {"higher pins", cnx(1, 2, 5, 3, 7), true},
      {"own identifier 0", cnx(0, 2, 0, 3, 0), false},
      {"own identifier -1", cnx(-1, 2, 0, 3, 0), false},
      {"source plug-in 0", cnx(1, 0, 0, 3, 0), false},
      {"destination plug-in -1", cnx(1, 2, 0, -1, 0), false},
      {"source pin -1", cnx(1, 2, -1, 3, 0), false},
      {"destination pin -1", cnx(1, 2, 0, 3, -1), false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.c.is_valid(), c.valid);
    FlowGraph graph;
    graph.add_or_replace_cnx(cnx(9, 2, 0, 3, 0));
    graph.add_or_replace_cnx(c.c);
    EXPECT_EQ(graph.is_valid(), c.valid);
  }
  EXPECT_TRUE(FlowGraph().is_valid());
}

TEST(FlowGraph, AddingAPresentIdentifierReplacesItAndMovesItToTheEnd) {
  FlowGraph graph;
  graph.add_or_replace_cnx(cnx(1, 10, 0, 11, 0));
  graph.add_or_replace_cnx(cnx(2, 10, 1, 12, 0));
  graph.add_or_replace_cnx(cnx(3, 11, 0, 12, 1));
  EXPECT_EQ(cnx_ids(graph), (std::vector<std::int32_t>{1, 2, 3}));
  graph.add_or_replace_cnx(cnx(1, 20, 2, 21, 3, 0.5f));
  EXPECT_EQ(cnx_ids(graph), (std::vector<std::int32_t>{2, 3, 1}));
  EXPECT_EQ(graph.use_cnx(2)._src._id, 20);
  EXPECT_EQ(graph.use_cnx(2)._dest._pin, 3);
  EXPECT_EQ(graph.use_cnx(2)._volume, 0.5f);
}

TEST(FlowGraph, RemovingKeepsTheOrderAndAnUnknownIdentifierIsFalse) {
  FlowGraph graph;
  for (std::int32_t id = 1; id <= 4; ++id) {
    graph.add_or_replace_cnx(cnx(id, 10, 0, 11, 0));
  }
  EXPECT_FALSE(graph.remove_cnx_by_id(99));
  EXPECT_EQ(cnx_ids(graph), (std::vector<std::int32_t>{1, 2, 3, 4}));
  EXPECT_TRUE(graph.remove_cnx_by_id(2));
  EXPECT_EQ(cnx_ids(graph), (std::vector<std::int32_t>{1, 3, 4}));
  EXPECT_FALSE(graph.remove_cnx_by_id(2));
  EXPECT_TRUE(graph.remove_cnx_by_id_no_check(1));
  EXPECT_FALSE(graph.remove_cnx_by_id_no_check(1));
  EXPECT_EQ(cnx_ids(graph), (std::vector<std::int32_t>{3, 4}));
  graph.use_cnx(0)._volume = 0.25f;
  EXPECT_EQ(static_cast<const FlowGraph &>(graph).use_cnx(0)._volume, 0.25f);
  graph.clear();
  EXPECT_EQ(graph.get_nbr_cnx(), 0);
}

TEST(FlowGraph, ACopyIsIndependent) {
  FlowGraph graph;
  graph.add_or_replace_cnx(cnx(1, 10, 0, 11, 0));
  FlowGraph copy(graph);
  copy.add_or_replace_cnx(cnx(2, 10, 0, 11, 0));
  copy.use_cnx(0)._volume = 3.f;
  EXPECT_EQ(graph.get_nbr_cnx(), 1);
  EXPECT_EQ(graph.use_cnx(0)._volume, 1.f);
}

DeviceIOPinConfig dev(std::int32_t id, long latency, int nbr_in_pins) {
  DeviceIOPinConfig d;
  d.set_id(id);
  d.set_latency(latency);
  d.use_pin(kiv::dsp::PinDir_IN).set_nbr_pins(nbr_in_pins);
  return d;
}

std::vector<std::int32_t> dev_ids(const DeviceIOPinConfigList &list) {
  std::vector<std::int32_t> ids;
  for (int i = 0; i < list.get_nbr_devices(); ++i) {
    ids.push_back(list.use_device(i).get_id());
  }
  return ids;
}

TEST(DeviceIOPinConfig, ANewOneIsAnInvalidOrdinaryPluginWithoutLatency) {
  DeviceIOPinConfig d;
  EXPECT_EQ(d.get_id(), -1);
  EXPECT_EQ(d.get_latency(), 0);
  EXPECT_EQ(d.get_nature(), SpecificPlugin_NORMAL);
  EXPECT_EQ(d.use_pin(kiv::dsp::PinDir_IN).get_nbr_pins(), 0);
  EXPECT_EQ(d.use_pin(kiv::dsp::PinDir_OUT).get_nbr_pins(), 0);
  d.use_pin(kiv::dsp::PinDir_OUT).set_nbr_pins(2);
  d.use_pin(kiv::dsp::PinDir_OUT).set_nbr_chn(1, 6);
  d.set_nature(SpecificPlugin_TAPE);
  const DeviceIOPinConfig copy(d);
  EXPECT_EQ(copy.use_pin(kiv::dsp::PinDir_OUT).get_nbr_chn(1), 6);
  EXPECT_EQ(copy.use_pin(kiv::dsp::PinDir_IN).get_nbr_pins(), 0);
  EXPECT_EQ(copy.get_nature(), SpecificPlugin_TAPE);
}

TEST(DeviceIOPinConfigList, AddingAListedIdentifierLeavesOneEntryLast) {
  DeviceIOPinConfigList list;
  list.add_device(dev(5, 0, 1));
  list.add_device(dev(6, 0, 1));
  list.add_device(dev(7, 0, 1));
  list.add_device(dev(5, 64, 2));
  EXPECT_EQ(dev_ids(list), (std::vector<std::int32_t>{6, 7, 5}));
  EXPECT_EQ(list.use_device(2).get_latency(), 64);
  EXPECT_EQ(list.use_device(2).use_pin(kiv::dsp::PinDir_IN).get_nbr_pins(), 2);
  EXPECT_EQ(list.find_index_for_id(5, true), 2);
}

TEST(DeviceIOPinConfigList, RemovingKeepsTheOrderAndAnUnknownIdentifierChangesNothing) {
  kiv::test::LogCapture log;
  DeviceIOPinConfigList list;
  for (std::int32_t id = 1; id <= 4; ++id) {
    list.add_device(dev(id, id, 1));
  }
  list.remove_device_by_id(99);
  EXPECT_EQ(dev_ids(list), (std::vector<std::int32_t>{1, 2, 3, 4}));
  list.remove_device_by_id(2);
  EXPECT_EQ(dev_ids(list), (std::vector<std::int32_t>{1, 3, 4}));
  EXPECT_TRUE(log.lines().empty());
  list.clear();
  EXPECT_EQ(list.get_nbr_devices(), 0);
}

TEST(DeviceIOPinConfigList, AFailedLookUpIsLoggedOnlyWhenAsked) {
  kiv::test::LogCapture log;
  DeviceIOPinConfigList list;
  list.add_device(dev(3, 0, 1));
  EXPECT_EQ(list.find_index_for_id(8, false), -1);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(list.find_index_for_id(8, true), -1);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, kiv::odbg::Debugger::Level_ERROR);
  EXPECT_TRUE(log.contains("find_index_for_id(): Id 8 not found."));
}

TEST(DeviceIOPinConfigList, UseByIdentifierGivesTheListedEntry) {
  kiv::test::LogCapture log;
  DeviceIOPinConfigList list;
  list.add_device(dev(3, 10, 1));
  list.add_device(dev(4, 20, 1));
  list.use_device_by_id(4).set_latency(25);
  EXPECT_EQ(static_cast<const DeviceIOPinConfigList &>(list).use_device_by_id(4).get_latency(), 25);
  EXPECT_EQ(list.use_device(0).get_latency(), 10);
  EXPECT_TRUE(log.lines().empty());
  // An unlisted one is reported, never read outside the list.
  EXPECT_THROW(list.use_device_by_id(9), std::out_of_range);
  EXPECT_TRUE(log.contains("find_index_for_id(): Id 9 not found."));
}

// The data core's node access as the processing support calls it.
class Node : public AudioProcessorInterface {
public:
  long _nbr_spl = 0;
  ParamProcessorInterface *_param_proc_ptr = nullptr;

protected:
  void do_process_audio(AudioNode &, long nbr_spl) override { _nbr_spl = nbr_spl; }
  ParamProcessorInterface *do_use_param_proc() override { return _param_proc_ptr; }
};

class ParamNode : public ParamProcessorInterface {
public:
  int _nbr_updates = 0;

protected:
  void do_update_parameters() override { ++_nbr_updates; }
  PluginParamMgr &do_use_param_mgr() override { throw std::logic_error("unused"); }
  SmevProcDataEvent &do_use_input_event_list() override { throw std::logic_error("unused"); }
};

class NodeMap : public DataCoreNodeAccessInterface, public AudioProcCbInterface {
public:
  std::map<std::int32_t, Node> _nodes;
  PinBufInfoList _bufs = PinBufInfoList(3);

protected:
  AudioProcessorInterface *do_use_audio_node_by_id(std::int32_t node_id) override {
    const auto it = _nodes.find(node_id);
    return it == _nodes.end() ? nullptr : &it->second;
  }
  PinBufInfoList &do_use_audio_buffers() override { return _bufs; }
};

TEST(DataCoreNodeAccessInterface, ForwardsToTheImplementation) {
  NodeMap map;
  map._nodes[4];
  EXPECT_EQ(map.use_audio_node_by_id(4), &map._nodes[4]);
  EXPECT_EQ(map.use_audio_node_by_id(5), nullptr);
  EXPECT_EQ(map.use_audio_node_by_id(4)->use_param_proc(), nullptr);
  ParamNode param_node;
  map._nodes[4]._param_proc_ptr = &param_node;
  map.use_audio_node_by_id(4)->use_param_proc()->update_parameters();
  EXPECT_EQ(param_node._nbr_updates, 1);
  EXPECT_EQ(&map.use_audio_buffers(), &map._bufs);
  EXPECT_EQ(map.use_audio_buffers().size(), 3u);
}

} // namespace

namespace {

// A plug-in list as MidiProcSupport reads it.
struct MidiPlug {
  std::set<int> _dev_set;
  void get_midi_dev_index(std::set<int> &dev_set) const { dev_set = _dev_set; }
};

struct MidiPlugList {
  std::vector<std::pair<std::int32_t, MidiPlug>> _plugs;
  int get_nbr_plugins() const { return static_cast<int>(_plugs.size()); }
  std::int32_t get_plugin_id(int pos) const { return _plugs[static_cast<std::size_t>(pos)].first; }
  const MidiPlug &use_plugin(std::int32_t id) const {
    for (const auto &p : _plugs) {
      if (p.first == id) {
        return p.second;
      }
    }
    throw std::logic_error("unknown plug-in");
  }
};

TEST(MidiProcSupport, EachDeviceListsThePluginsListeningToIt) {
  MidiPlugList list;
  list._plugs = {{7, MidiPlug{{0, 2}}}, {3, MidiPlug{{2}}}, {9, MidiPlug{}}, {5, MidiPlug{{1, 2}}}};
  kiv::lurn::MidiProcSupport midi;
  midi.prepare(list, 3);
  ASSERT_EQ(midi.get_nbr_dev(), 3);
  EXPECT_EQ(midi.get_plug_set_for_dev(0), (std::set<std::int32_t>{7}));
  EXPECT_EQ(midi.get_plug_set_for_dev(1), (std::set<std::int32_t>{5}));
  EXPECT_EQ(midi.get_plug_set_for_dev(2), (std::set<std::int32_t>{3, 5, 7}));
  // Prepared again, nothing of the old table stays.
  list._plugs = {{4, MidiPlug{{1}}}};
  midi.prepare(list, 2);
  ASSERT_EQ(midi.get_nbr_dev(), 2);
  EXPECT_TRUE(midi.get_plug_set_for_dev(0).empty());
  EXPECT_EQ(midi.get_plug_set_for_dev(1), (std::set<std::int32_t>{4}));
}

TEST(MidiProcSupport, IndicesNamingNoDeviceArePassedOver) {
  MidiPlugList list;
  list._plugs = {{7, MidiPlug{{-1, 0, 3, 1000}}}};
  kiv::lurn::MidiProcSupport midi;
  midi.prepare(list, 0);
  EXPECT_EQ(midi.get_nbr_dev(), 0);
  midi.prepare(list, 3);
  ASSERT_EQ(midi.get_nbr_dev(), 3);
  EXPECT_EQ(midi.get_plug_set_for_dev(0), (std::set<std::int32_t>{7}));
  EXPECT_TRUE(midi.get_plug_set_for_dev(1).empty());
  EXPECT_TRUE(midi.get_plug_set_for_dev(2).empty());
}

} // namespace
