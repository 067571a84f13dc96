#include "kiv/gesk/DescMain.h"
#include "kiv/gesk/DescPluginList.h"
#include "kiv/gesk/DescProperties.h"
#include "kiv/gesk/HelperCallbackPluginDsp.h"
#include "kiv/gesk/PluginDspInterface.h"
#include "kiv/gesk/SimpleFactoryBase.h"
#include "kiv/gesk/ToolsMisc.h"
#include "kiv/smev/Component.h"
#include "kiv/smev/Err.h"
#include "kiv/util/BinaryStreamOutput.h"

#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kiv::gesk::DescPluginList;
using kiv::gesk::SimpleFactoryBase;
using kiv::pibase::BidirComPoint;
using kiv::smev::PluginFactory;

int g_nbr_alive = 0;

// A processor that deletes itself on DESTROY, as built-in processors do.
class Proc : public kiv::gesk::PluginDspInterface {
public:
  Proc(BidirComPoint &bdcp, SimpleFactoryBase &factory, const char *id) : _factory(factory), _id(id) {
    bdcp._plug_data_ptr = static_cast<kiv::gesk::PluginDspInterface *>(this);
    bdcp._to_plug_fnc_ptr = &kiv::gesk::HelperCallbackPluginDsp::callback_from_host;
    ++g_nbr_alive;
  }
  ~Proc() override { --g_nbr_alive; }

  SimpleFactoryBase &_factory;
  std::string _id;

protected:
  int do_plug_destroy() override {
    delete this;
    return 0;
  }
  int do_plug_get_pin_conf(AudioConf &, int &, int &) override { return 0; }
  int do_plug_process(ProcessInfo &, long) override { return 0; }
  int do_plug_init() override { return _id == "Dranvek#Gain" ? 0 : -2; }
};

void make_proc(BidirComPoint &bdcp, SimpleFactoryBase &factory, const char *id) { new Proc(bdcp, factory, id); }
void make_nothing(BidirComPoint &, SimpleFactoryBase &, const char *) {}
void make_throw(BidirComPoint &, SimpleFactoryBase &, const char *) { throw std::runtime_error("no memory"); }

const kiv::gesk::SimpleComboEntry g_table[] = {
    {{&make_proc, "Dranvek#Gain"}, {nullptr, nullptr}},
    {{&make_proc, "Dranvek#Mixer"}, {&make_nothing, "Dranvek#MixerView"}},
    {{&make_nothing, "Dranvek#Broken"}, {nullptr, nullptr}},
    {{&make_throw, "Dranvek#Throws"}, {nullptr, nullptr}},
    {{nullptr, nullptr}, {nullptr, nullptr}},
};

int host_fnc(BidirComPoint *, int, void *) { return -1; }

class Factory : public SimpleFactoryBase {
public:
  explicit Factory(BidirComPoint &bdcp) : SimpleFactoryBase(bdcp, g_table) {
    _desc_properties.set_property("vendor_name", "Dranvek");
  }
};

std::uint32_t crc_bitwise(const std::vector<std::uint8_t> &data) {
  std::uint32_t crc = 0;
  for (const std::uint8_t b : data) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) {
      crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
  }
  return crc;
}

TEST(GeskSimpleFactory, DescribesItsTableThroughThePoint) {
  BidirComPoint fact_com{&host_fnc, nullptr, nullptr, nullptr};
  Factory fact(fact_com);
  ASSERT_NE(fact_com._to_plug_fnc_ptr, nullptr);
  EXPECT_EQ(fact.get_nbr_plugins(), 4);

  std::vector<std::uint8_t> bin;
  kiv::smev::Component::Cmd::Describe rec{nullptr, 0};
  ASSERT_EQ(kiv::gesk::ToolsMisc::read_distant_blob(bin, fact_com, false, kiv::smev::Component::Cmd::DESCRIBE, &rec,
                                                    rec.max_data_len, rec.data_ptr, 16, 0xA00000, false),
            0);
  kiv::gesk::DescProperties prop;
  DescPluginList list;
  kiv::gesk::DescMain desc;
  desc.add_desc_part(prop);
  desc.add_desc_part(list);
  ASSERT_EQ(desc.conv_from_bin(bin), 0);
  EXPECT_EQ(prop.get_prop("vendor_name"), "Dranvek");
  ASSERT_EQ(list.get_nbr_plugins(), 5);
  EXPECT_EQ(list.get_plug_id(1), "Dranvek#Mixer");
  EXPECT_EQ(list.get_plug_id(2), "Dranvek#MixerView");
  EXPECT_EQ(list.get_plug_type(2), PluginFactory::PluginType_CONTROLLER);
  ASSERT_EQ(list.get_nbr_links(1), 1);
  EXPECT_EQ(list.get_linked_id(1, 0), "Dranvek#MixerView");
  EXPECT_EQ(list.get_nbr_links(2), 0);

  EXPECT_FALSE(fact.has_viewctrl(0));
  EXPECT_TRUE(fact.has_viewctrl(1));
  std::vector<std::uint8_t> crc_data;
  for (const auto &e : g_table) {
    if (e._dsp._unique_id_0 == nullptr) {
      break;
    }
    crc_data.push_back(e._gui._unique_id_0 != nullptr ? 1 : 0);
    crc_data.insert(crc_data.end(), e._dsp._unique_id_0, e._dsp._unique_id_0 + std::strlen(e._dsp._unique_id_0));
    if (e._gui._unique_id_0 != nullptr) {
      crc_data.insert(crc_data.end(), e._gui._unique_id_0, e._gui._unique_id_0 + std::strlen(e._gui._unique_id_0));
    }
  }
  EXPECT_EQ(fact.compute_plug_crc(), crc_bitwise(crc_data));
}

TEST(GeskSimpleFactory, InstantiatesByIdentifierAndTheInstanceAnswersThroughItsPoint) {
  BidirComPoint fact_com{&host_fnc, nullptr, nullptr, nullptr};
  Factory fact(fact_com);
  using CmdFact = PluginFactory::CmdFact;
  struct Case {
    const char *id;
    int ret;
  };
  const Case cases[] = {
      {"Dranvek#Gain", 0},
      {"Dranvek#Mixer", 0},
      {"Dranvek#MixerView", kiv::smev::Err_CANNOT_INSTANTIATE},
      {"Dranvek#Broken", kiv::smev::Err_CANNOT_INSTANTIATE},
      {"Dranvek#Throws", kiv::smev::Err_CANNOT_INSTANTIATE},
      {"Dranvek#Nothing", kiv::smev::Err_INVALID_ID},
      {"Dranvek#Gai", kiv::smev::Err_INVALID_ID},
  };
  kiv::test::LogCapture cap;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.id);
    BidirComPoint plug_com{&host_fnc, nullptr, nullptr, nullptr};
    CmdFact::Instantiate rec{c.id, &plug_com, 0};
    EXPECT_EQ(fact_com._to_plug_fnc_ptr(&fact_com, CmdFact::INSTANTIATE, &rec), c.ret);
    if (c.ret == 0) {
      ASSERT_EQ(g_nbr_alive, 1);
      EXPECT_EQ(plug_com._to_plug_fnc_ptr(&plug_com, 0x2101, nullptr), c.id == std::string("Dranvek#Gain") ? 0 : -2);
      EXPECT_EQ(static_cast<Proc *>(static_cast<kiv::gesk::PluginDspInterface *>(plug_com._plug_data_ptr))->_id, c.id);
      EXPECT_EQ(plug_com._to_plug_fnc_ptr(&plug_com, kiv::smev::Component::CmdComp::DESTROY, nullptr), 0);
    }
    EXPECT_EQ(g_nbr_alive, 0);
  }
  EXPECT_TRUE(cap.contains("no memory"));
  CmdFact::Instantiate no_point{"Dranvek#Gain", nullptr, 0};
  EXPECT_EQ(fact_com._to_plug_fnc_ptr(&fact_com, CmdFact::INSTANTIATE, &no_point), -2);
  EXPECT_EQ(g_nbr_alive, 0);
}

TEST(GeskSimpleFactory, FindsIdentifiersRefreshesNothingAndLogsReportedErrors) {
  BidirComPoint fact_com{&host_fnc, nullptr, nullptr, nullptr};
  Factory fact(fact_com);
  using CmdFact = PluginFactory::CmdFact;

  CmdFact::FindClosestUniqueId rec{"Dranvek#MixerView", nullptr, 0};
  std::string found;
  EXPECT_EQ(kiv::gesk::ToolsMisc::read_distant_string(found, fact_com, false, CmdFact::FIND_CLOSEST_UNIQUE_ID, &rec,
                                                      rec.max_val_len, rec.unique_id_list_0, 4, 1024, false),
            0);
  EXPECT_EQ(found, "Dranvek#MixerView");
  rec.unique_id_0 = "Dranvek#Other";
  {
    kiv::test::LogCapture cap;
    EXPECT_EQ(kiv::gesk::ToolsMisc::read_distant_string(found, fact_com, false, CmdFact::FIND_CLOSEST_UNIQUE_ID, &rec,
                                                        rec.max_val_len, rec.unique_id_list_0, 1023, 0xA00000, true),
              kiv::smev::Err_NOT_FOUND);
    EXPECT_TRUE(cap.lines().empty());
  }
  char small[4] = "xyz";
  CmdFact::FindClosestUniqueId small_rec{"Dranvek#Gain", small, 3};
  EXPECT_EQ(fact_com._to_plug_fnc_ptr(&fact_com, CmdFact::FIND_CLOSEST_UNIQUE_ID, &small_rec), kiv::smev::Err_NO_ROOM);
  EXPECT_STREQ(small, "");
  EXPECT_EQ(small_rec.max_val_len, 12);

  CmdFact::Refresh refresh{"", PluginFactory::RefreshType_FULL};
  EXPECT_EQ(fact_com._to_plug_fnc_ptr(&fact_com, CmdFact::REFRESH, &refresh), -1);

  kiv::test::LogCapture cap;
  kiv::smev::Component::Cmd::ReportError err{"disk full"};
  EXPECT_EQ(fact_com._to_plug_fnc_ptr(&fact_com, kiv::smev::Component::Cmd::REPORT_ERROR, &err), 0);
  ASSERT_EQ(cap.lines().size(), 1u);
  EXPECT_EQ(cap.lines()[0].text, "do_plug_report_error(): disk full");
  EXPECT_EQ(cap.lines()[0].level, kiv::odbg::Debugger::Level_WARNING);

  BidirComPoint empty{&host_fnc, fact_com._to_plug_fnc_ptr, nullptr, nullptr};
  EXPECT_EQ(empty._to_plug_fnc_ptr(&empty, CmdFact::REFRESH, &refresh), -2);
}

TEST(GeskDescPluginList, KindsLinksAndMerges) {
  DescPluginList list;
  EXPECT_EQ(list.add_plugin(PluginFactory::PluginType_DSP, "A"), 0);
  EXPECT_EQ(list.add_plugin(PluginFactory::PluginType_DSP, "A"), 0);
  {
    kiv::test::LogCapture cap;
    EXPECT_EQ(list.add_plugin(PluginFactory::PluginType_CONTROLLER, "A"), kiv::smev::Err_INVALID_ARGUMENT);
    EXPECT_TRUE(cap.contains("add_plugin (): Cannot add \"A\" plug-in of type 1 because it is already there with a "
                             "different type (0)."));
  }
  EXPECT_EQ(list.get_plug_type(0), PluginFactory::PluginType_DSP);
  EXPECT_EQ(list.add_link("A", "B"), 0);
  EXPECT_EQ(list.add_link("A", "B"), 0);
  EXPECT_EQ(list.get_nbr_links(0), 1);
  {
    kiv::test::LogCapture cap;
    EXPECT_EQ(list.add_link("C", "A"), kiv::smev::Err_NOT_FOUND);
    EXPECT_TRUE(cap.contains("add_link(): Cannot find plug-in \"C\" (to be linked with \"A\")"));
  }
  EXPECT_EQ(list.merge_list(list), 0);
  EXPECT_EQ(list.get_nbr_plugins(), 1);
  EXPECT_EQ(list.get_nbr_links(0), 1);

  DescPluginList other;
  EXPECT_EQ(other.merge_list(list), 0);
  EXPECT_EQ(other.get_plug_id(0), "A");
  EXPECT_EQ(other.get_linked_id(0, 0), "B");

  EXPECT_EQ(DescPluginList::find_plug_type("dsp"), 0);
  EXPECT_EQ(DescPluginList::find_plug_type("viewctrl"), 1);
  EXPECT_EQ(DescPluginList::find_plug_type("link"), -1);
  EXPECT_EQ(DescPluginList::find_plug_type("DSP"), -1);
}

TEST(GeskDescPluginList, ReadsBackAndRefusesLyingCounts) {
  DescPluginList list;
  list.add_plugin(PluginFactory::PluginType_DSP, "Dranvek#Mixer");
  list.add_plugin(PluginFactory::PluginType_CONTROLLER, "Dranvek#MixerView");
  list.add_link("Dranvek#Mixer", "Dranvek#MixerView");
  std::vector<std::uint8_t> bin;
  kiv::util::BinaryStreamOutput out(bin);
  static_cast<kiv::gesk::DescInterface &>(list).write(out);
  bin.erase(bin.begin(), bin.begin() + 4); // the atom

  DescPluginList dst;
  kiv::util::BinaryStreamInput in(bin);
  ASSERT_EQ(static_cast<kiv::gesk::DescInterface &>(dst).read(in), 0);
  EXPECT_EQ(dst.get_nbr_plugins(), 2);
  EXPECT_EQ(dst.get_linked_id(0, 0), "Dranvek#MixerView");

  kiv::test::LogCapture cap;
  for (std::size_t cut = 0; cut < bin.size(); ++cut) {
    std::vector<std::uint8_t> b(bin.begin(), bin.begin() + static_cast<std::ptrdiff_t>(cut));
    kiv::util::BinaryStreamInput in_cut(b);
    EXPECT_EQ(static_cast<kiv::gesk::DescInterface &>(dst).read(in_cut), kiv::smev::Err_DATA_CORRUPTED) << cut;
  }
  for (const std::size_t pos : {std::size_t{0}, std::size_t{4 + 4 + 13 + 4}}) {
    std::vector<std::uint8_t> b = bin;
    b[pos] = 0x7F; // a count in the hundreds of millions
    kiv::util::BinaryStreamInput in_lie(b);
    EXPECT_EQ(static_cast<kiv::gesk::DescInterface &>(dst).read(in_lie), kiv::smev::Err_DATA_CORRUPTED) << pos;
  }
}

} // namespace
