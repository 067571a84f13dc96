#include "DocTestDoc.h"

#include "kiv/gesk/DescMain.h"
#include "kiv/gesk/DescPluginList.h"
#include "kiv/lurn/DocToolbox.h"
#include "kiv/lurn/EvtNoteInterface.h"
#include "kiv/lurn/ParamCurve.h"
#include "kiv/lurn/PatternInterface.h"
#include "kiv/lurn/PluginFactoryFarmInterface.h"
#include "kiv/lurn/PortInterface.h"
#include "kiv/lurn/SeqPatRefInterface.h"
#include "kiv/lurn/SeqTrackInterface.h"
#include "kiv/lurn/SmevPluginSetInfo.h"
#include "kiv/util/Date.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace kiv::lurn;
using namespace kiv::lurn::test;
using PluginType = kiv::smev::PluginFactory::PluginType;

// The runtime_error's text, or "" when fn throws nothing.
std::string thrown_text(const std::function<void()> &fn) {
  try {
    fn();
  } catch (const std::runtime_error &e) {
    return e.what();
  }
  return "";
}

TEST(DocToolbox, FindPatternGivesThePatternAndItsOwner) {
  DocTestDoc t;
  std::int32_t plug_id = 0;
  EXPECT_EQ(DocToolbox::find_pattern(t.doc(), t.id(t._c), plug_id).get_id(), t.id(t._c));
  EXPECT_EQ(plug_id, t.id(t._p2));
  const DocumentInterface &cdoc = t.doc();
  EXPECT_EQ(DocToolbox::find_pattern(cdoc, t.id(t._b), plug_id).get_id(), t.id(t._b));
  EXPECT_EQ(plug_id, t.id(t._p1));
}

TEST(DocToolbox, FindPatternOfAnUnknownIdentifierThrows) {
  DocTestDoc t;
  std::int32_t plug_id = 0;
  EXPECT_EQ(thrown_text([&] { DocToolbox::find_pattern(t.doc(), 999999, plug_id); }),
            "kiv::lurn::DocToolbox::find_pattern(): Pattern not found.");
  // A note, a track or a plug-in is no pattern.
  EXPECT_THROW(DocToolbox::find_pattern(t.doc(), t.id(t._n1), plug_id), std::runtime_error);
  EXPECT_THROW(DocToolbox::find_pattern(t.doc(), t.id(t._p1), plug_id), std::runtime_error);
}

TEST(DocToolbox, AnEmptyDocumentLeavesTheOutIdentifiersInvalid) {
  DataCore core;
  std::int32_t plug_id = 5;
  std::int32_t pat_id = 5;
  std::int32_t track_id = 5;
  EXPECT_THROW(DocToolbox::find_pattern(core.use_doc(), 1, plug_id), std::runtime_error);
  EXPECT_EQ(plug_id, -1);
  EXPECT_THROW(DocToolbox::find_pattern_ref(core.use_doc(), 1, track_id), std::runtime_error);
  EXPECT_EQ(track_id, -1);
  plug_id = 5;
  EXPECT_THROW(DocToolbox::find_note(core.use_doc(), 1, plug_id, pat_id), std::runtime_error);
  EXPECT_EQ(plug_id, -1);
  EXPECT_EQ(pat_id, -1);
  plug_id = 5;
  pat_id = 5;
  EXPECT_THROW(DocToolbox::find_port(core.use_doc(), 1, plug_id, pat_id), std::runtime_error);
  EXPECT_EQ(plug_id, -1);
  EXPECT_EQ(pat_id, -1);
}

TEST(DocToolbox, EveryFindOfAnUnknownIdentifierThrowsItsText) {
  DocTestDoc t;
  std::int32_t a = 0;
  std::int32_t b = 0;
  const struct {
    const char *text;
    std::function<void()> fn;
  } cases[] = {
      {"kiv::lurn::DocToolbox::find_pattern(): Pattern not found.",
       [&] { DocToolbox::find_pattern(t.doc(), 999999, a); }},
      {"kiv::lurn::DocToolbox::find_seq_track(): Sequence track not found.",
       [&] { DocToolbox::find_seq_track(t.doc(), 999999); }},
      {"kiv::lurn::DocToolbox::find_pattern_ref(): Pattern reference not found.",
       [&] { DocToolbox::find_pattern_ref(t.doc(), 999999, a); }},
      {"kiv::lurn::DocToolbox::find_note(): Note not found.", [&] { DocToolbox::find_note(t.doc(), 999999, a, b); }},
      {"kiv::lurn::DocToolbox::find_port(): Port not found.", [&] { DocToolbox::find_port(t.doc(), 999999, a, b); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(thrown_text(c.fn), c.text);
  }
}

TEST(DocToolbox, FindSeqTrackAndPatternRefGiveTheObjectAndItsTrack) {
  DocTestDoc t;
  EXPECT_EQ(DocToolbox::find_seq_track(t.doc(), t.id(t._t2)).get_device_id(), t.id(t._p2));
  std::int32_t track_id = 0;
  const SeqPatRefInterface &ref = DocToolbox::find_pattern_ref(t.doc(), t.id(t._r4), track_id);
  EXPECT_EQ(ref.get_id(), t.id(t._r4));
  EXPECT_EQ(ref.get_pat_ref_id(), t.id(t._c));
  EXPECT_EQ(track_id, t.id(t._t2));
  // A pattern identifier is not a reference identifier.
  EXPECT_THROW(DocToolbox::find_pattern_ref(t.doc(), t.id(t._a), track_id), std::runtime_error);
  EXPECT_EQ(track_id, t.id(t._t2));
}

TEST(DocToolbox, FindNoteGivesTheNoteWithItsPluginAndPattern) {
  DocTestDoc t;
  std::int32_t plug_id = 0;
  std::int32_t pat_id = 0;
  const EvtNoteInterface &note = DocToolbox::find_note(t.doc(), t.id(t._n2), plug_id, pat_id);
  EXPECT_EQ(note.get_id(), t.id(t._n2));
  EXPECT_DOUBLE_EQ(note.get_note_on_ts(), 5.0);
  EXPECT_EQ(plug_id, t.id(t._p1));
  EXPECT_EQ(pat_id, t.id(t._a));
}

TEST(DocToolbox, FindPortByIdentifierOrByScopeAndElement) {
  DocTestDoc t;
  std::int32_t plug_id = 0;
  std::int32_t pat_id = 0;
  EXPECT_EQ(DocToolbox::find_port(t.doc(), t.id(t._pc1), plug_id, pat_id).get_id(), t.id(t._pc1));
  EXPECT_EQ(plug_id, t.id(t._p2));
  EXPECT_EQ(pat_id, t.id(t._c));

  const PortInterface *port_ptr =
      DocToolbox::find_port(t.doc(), t.id(t._p1), t.id(t._b), kiv::smev::ParamScope_DATA_NOTE_IN, t.id(t._n1));
  ASSERT_NE(port_ptr, nullptr);
  EXPECT_EQ(port_ptr->get_id(), t.id(t._pb2));
  EXPECT_EQ(DocToolbox::find_port(t.doc(), t.id(t._p1), t.id(t._b), kiv::smev::ParamScope_DATA_NOTE_IN, 12345),
            nullptr);
  EXPECT_EQ(DocToolbox::find_port(t.doc(), t.id(t._p1), t.id(t._a), kiv::smev::ParamScope_GLOBAL, 0), nullptr);
  const DocumentInterface &cdoc = t.doc();
  const PortInterface *cport_ptr =
      DocToolbox::find_port(cdoc, t.id(t._p2), t.id(t._c), kiv::smev::ParamScope_GLOBAL, 0);
  ASSERT_NE(cport_ptr, nullptr);
  EXPECT_EQ(cport_ptr->get_id(), t.id(t._pc1));
}

TEST(DocToolbox, FindPortByScopeGivesTheFirstInPositionOrder) {
  DocTestDoc t;
  const HandleSPtr twin = t.add_port(t._c, kiv::smev::ParamScope_GLOBAL, 0);
  const PortInterface *port_ptr = DocToolbox::find_port(t.doc(), t.id(t._p2), t.id(t._c), kiv::smev::ParamScope_GLOBAL, 0);
  ASSERT_NE(port_ptr, nullptr);
  EXPECT_EQ(port_ptr->get_id(), t.id(t._pc1));
  // The removal moves the twin into position 0.
  auto &ports = latest<TestPattern>(t._c)._port_list;
  ports.remove_elt_by_pos(ports.get_pos_by_id(t.id(t._pc1)));
  port_ptr = DocToolbox::find_port(t.doc(), t.id(t._p2), t.id(t._c), kiv::smev::ParamScope_GLOBAL, 0);
  ASSERT_NE(port_ptr, nullptr);
  EXPECT_EQ(port_ptr->get_id(), t.id(twin));
}

TEST(DocToolbox, CollectionsFollowListOrder) {
  DocTestDoc t;
  DocToolbox::IdList ids;
  DocToolbox::collect_cnx_for_plug(ids, t.doc(), t.id(t._p1));
  EXPECT_EQ(ids, (DocToolbox::IdList{t.id(t._x1), t.id(t._x2)}));
  DocToolbox::collect_tracks_for_plug(ids, t.doc(), t.id(t._p2));
  EXPECT_EQ(ids, DocToolbox::IdList{t.id(t._t2)});
  DocToolbox::collect_ref_for_pat(ids, t.doc(), t.id(t._t1), t.id(t._a));
  EXPECT_EQ(ids, (DocToolbox::IdList{t.id(t._r1), t.id(t._r3)}));
  DocToolbox::collect_viewctrl(ids, t.doc());
  EXPECT_EQ(ids, (DocToolbox::IdList{101, 102, 103}));
}

TEST(DocToolbox, CollectionsWithNoMatchEmptyTheList) {
  DocTestDoc t;
  const std::int32_t lone_plug = t.id(t.add_plugin());
  DocToolbox::IdList ids{1, 2, 3};
  DocToolbox::collect_cnx_for_plug(ids, t.doc(), lone_plug);
  EXPECT_TRUE(ids.empty());
  ids = {1, 2, 3};
  DocToolbox::collect_tracks_for_plug(ids, t.doc(), lone_plug);
  EXPECT_TRUE(ids.empty());
  ids = {1, 2, 3};
  DocToolbox::collect_ref_for_pat(ids, t.doc(), t.id(t._t2), t.id(t._a));
  EXPECT_TRUE(ids.empty());
  DataCore empty;
  ids = {1, 2, 3};
  DocToolbox::collect_viewctrl(ids, empty.use_doc());
  EXPECT_TRUE(ids.empty());
}

TEST(DocToolbox, LookupsSeeTheLatestVersions) {
  DocTestDoc t;
  // A track added in an open transaction of the sequence.
  ObjectHandle &seq_hnd = t.seq().get_handle();
  const HandleSPtr track = make_node<TestTrack>(t.id(t._p2));
  dynamic_cast<DataSequence &>(seq_hnd.use_for_mod()).use_track_list().add_elt(track);
  EXPECT_EQ(DocToolbox::find_seq_track(t.doc(), t.id(track)).get_id(), t.id(track));
  DocToolbox::IdList ids;
  DocToolbox::collect_tracks_for_plug(ids, t.doc(), t.id(t._p2));
  EXPECT_EQ(ids, (DocToolbox::IdList{t.id(t._t2), t.id(track)}));
  seq_hnd.rollback();
  EXPECT_THROW(DocToolbox::find_seq_track(t.doc(), t.id(track)), std::runtime_error);
}

ParamPoint point(double ts, double val, ParamPoint::Type type) {
  ParamPoint p;
  p.set_timestamp(ts);
  p.set_val(val);
  p.set_type(type);
  p.set_curvature(0.25f);
  return p;
}

TEST(DocToolbox, TranslateCurveShiftsEveryPoint) {
  ParamCurve src;
  src.add_point(point(0.0, 0.1, ParamPoint::Type_CURVE));
  src.add_point(point(1.5, 0.7, ParamPoint::Type_BREAK));
  src.add_point(point(4.0, 0.2, ParamPoint::Type_BREAK));
  ParamCurve dest;
  dest.add_point(point(9.0, 1.0, ParamPoint::Type_BREAK));
  DocToolbox::translate_curve(dest, src, 0.0);
  EXPECT_EQ(dest, src);
  DocToolbox::translate_curve(dest, src, -2.5);
  ASSERT_EQ(dest.get_nbr_points(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(dest.get_point(i).get_timestamp(), src.get_point(i).get_timestamp() - 2.5);
    EXPECT_EQ(dest.get_point(i).get_val(), src.get_point(i).get_val());
    EXPECT_EQ(dest.get_point(i).get_type(), src.get_point(i).get_type());
    EXPECT_EQ(dest.get_point(i).get_curvature(), src.get_point(i).get_curvature());
  }
  DocToolbox::translate_curve(dest, ParamCurve(), 3.0);
  EXPECT_EQ(dest.get_nbr_points(), 0);
}

// The farm as the toolbox sees it: a description cache and nothing else.
class CacheOnlyFarm : public PluginFactoryFarmInterface {
public:
  SmevPluginSetInfo _info;

protected:
  void do_set_cache_path(const kiv::mem::SharedPtr<kiv::sys::FileRef> &) override {}
  void do_set_lib_list(const FileRefList &) override {}
  void do_get_lib_list(FileRefList &) const override {}
  void do_scan_lib_list(bool, ComponentCbInterface &) override {}
  bool do_check_rescan_needed() override { return false; }
  const SmevPluginSetInfo &do_use_plugin_set_info() const override { return _info; }
  int do_test_plugin_id(PluginType, std::string &, const std::string &) override { return -1; }
  void do_set_scan_callback(PiFactFarmScanCbInterface *) override {}
  const BlacklistMgrInterface &do_use_blacklist_mgr() const override { throw std::logic_error("unused"); }
  BlacklistMgrInterface &do_use_blacklist_mgr() override { throw std::logic_error("unused"); }
};

std::vector<std::uint8_t> describe(const std::vector<std::pair<PluginType, std::string>> &plugs) {
  kiv::gesk::DescMain desc;
  kiv::gesk::DescPluginList list;
  for (const auto &p : plugs) {
    EXPECT_EQ(list.add_plugin(p.first, p.second), 0);
  }
  desc.add_desc_part(list);
  std::vector<std::uint8_t> data;
  EXPECT_EQ(desc.conv_to_bin(data), 0);
  return data;
}

void add_factory(CacheOnlyFarm &farm, const std::string &lib_path, const std::vector<std::uint8_t> &info) {
  farm._info.use_fact_map()[lib_path].set_data(info, kiv::util::Date(), "/plugins");
}

TEST(DocToolbox, EnumeratePluginsListsEveryFactorysPluginsOfTheType) {
  CacheOnlyFarm farm;
  add_factory(farm, "/plugins/a.so",
              describe({{kiv::smev::PluginFactory::PluginType_DSP, "Vend#Gain"}, {kiv::smev::PluginFactory::PluginType_CONTROLLER, "Vend#GainUi"}}));
  add_factory(farm, "/plugins/b.so",
              describe({{kiv::smev::PluginFactory::PluginType_DSP, "Vend#Delay"}, {kiv::smev::PluginFactory::PluginType_DSP, "Vend#Gain"}}));
  std::set<std::string> ids{"stale"};
  EXPECT_EQ(DocToolbox::enumerate_plugins(ids, farm, kiv::smev::PluginFactory::PluginType_DSP), 0);
  EXPECT_EQ(ids, (std::set<std::string>{"Vend#Delay", "Vend#Gain"}));
  EXPECT_EQ(DocToolbox::enumerate_plugins(ids, farm, kiv::smev::PluginFactory::PluginType_CONTROLLER), 0);
  EXPECT_EQ(ids, std::set<std::string>{"Vend#GainUi"});
  EXPECT_EQ(DocToolbox::enumerate_plugins(ids, CacheOnlyFarm(), kiv::smev::PluginFactory::PluginType_DSP), 0);
  EXPECT_TRUE(ids.empty());
}

TEST(DocToolbox, EnumeratePluginsStopsAtTheFirstUnreadableDescription) {
  kiv::test::LogCapture log;
  CacheOnlyFarm farm;
  add_factory(farm, "/plugins/a.so", describe({{kiv::smev::PluginFactory::PluginType_DSP, "Vend#Gain"}}));
  std::vector<std::uint8_t> broken = describe({{kiv::smev::PluginFactory::PluginType_DSP, "Vend#Broken"}});
  broken.resize(broken.size() - 3);
  add_factory(farm, "/plugins/b.so", broken);
  add_factory(farm, "/plugins/c.so", describe({{kiv::smev::PluginFactory::PluginType_DSP, "Vend#Late"}}));
  std::set<std::string> ids;
  EXPECT_EQ(DocToolbox::enumerate_plugins(ids, farm, kiv::smev::PluginFactory::PluginType_DSP), -14497);
  EXPECT_EQ(ids, std::set<std::string>{"Vend#Gain"});
}

} // namespace
