// The plug-in catalogue: its records' binary form, the root signal 5
// payloads that fill it, look-ups by identifier and alias, and the end to
// end path from the engine's replica to the main replica's plug-ins.

#include "ModelTestKit.h"
#include "ProgramRig.h"

#include "kiv/tessor/model/PluginInfoRepository.h"
#include "kiv/tessor/model/SchemaObserver.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/Args.h"
#include "test_support/LogCapture.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <list>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::ProgramRig;
using kiv::tessor::model::test::RecordingSlot;
using kiv::tessor::model::test::ServerRig;
using kiv::vorl::test::data_of;
using Bytes = std::vector<std::uint8_t>;
using Dsp = kiv::smev::PluginDsp;

ParamInfo make_param(const std::string &name, Dsp::ParamPredef use = Dsp::ParamPredef_UNDEFINED) {
  ParamInfo param;
  param._val_min = -2.0;
  param._val_max = 6.0;
  param._name = name;
  param._unit = "dB";
  param._dir = Dsp::ParamDir_IN;
  param._flags = 5;
  param._validity_flags = 3;
  param._public_range = Dsp::ParamPublicVal_NORMALISED;
  param._domain_val = Dsp::ParamRange_DISCRETE;
  param._domain_time = Dsp::ParamRange_CONTINUOUS;
  param._type_data = Dsp::ParamType_GAIN;
  param._type_use = use;
  return param;
}

PluginInfo make_info(const std::string &id, const std::string &name, PluginInfo::Type type = PluginInfo::Type_GENERIC) {
  PluginInfo info;
  info._display_name = name;
  info._vendor_name = "Vendor";
  info._dsp_identifier = id;
  info._gui_identifier_list = {id + ".gui", id + ".gui2"};
  info._type = type;
  info._plugin_scope_arr[PluginScope_MAIN][kiv::smev::ParamScope_GLOBAL] = {make_param("Cutoff"), make_param("Res")};
  info._plugin_scope_arr[PluginScope_MAIN][kiv::smev::ParamScope_DATA_NOTE_IN] = {
      make_param("Vel", Dsp::ParamPredef_VELOCITY), make_param("Note", Dsp::ParamPredef_NOTE_INDEX)};
  info._plugin_scope_arr[PluginScope_DRYWET][kiv::smev::ParamScope_GLOBAL] = {make_param("Bypass"), make_param("Mix"),
                                                                             make_param("Gain")};
  PinConfInfo conf;
  conf._in = {2};
  conf._out = {2, 1};
  conf._nbr_data_pin_in = 1;
  info._pin_conf_arr = {conf};
  info._default_conf_index = 0;
  info._kind = PluginInfo::Kind_SYNTH;
  return info;
}

Bytes add_new_payload(const std::list<PluginInfo> &infos) {
  Bytes bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  PluginInfoRepository::prepare_signal_new_available_plugins(out, infos);
  return bytes;
}

Bytes alias_payload(const std::string &id, const std::string &alias) {
  Bytes bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  PluginInfoRepository::prepare_signal_plugin_alias(out, id, alias);
  return bytes;
}

bool same_param(const ParamInfo &a, const ParamInfo &b) {
  return a._val_min == b._val_min && a._val_max == b._val_max && a._name == b._name && a._unit == b._unit &&
         a._dir == b._dir && a._flags == b._flags && a._validity_flags == b._validity_flags &&
         a._public_range == b._public_range && a._domain_val == b._domain_val && a._domain_time == b._domain_time &&
         a._type_data == b._type_data && a._type_use == b._type_use;
}

TEST(PluginInfo, WrittenAndReadBackKeepsAllButTheVendor) {
  const PluginInfo info = make_info("Dranvek#Genkiv.Squell.dsp", "Squell");
  Bytes bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  info.write(out);
  // The parameter record: 2 doubles, 2 strings, 1 + 2 x 4 + 5 bytes.
  Bytes one;
  kiv::util::BinaryStreamOutput one_out(one);
  make_param("ab").write(one_out);
  EXPECT_EQ(one.size(), 16u + (4 + 2) + (4 + 2) + 1 + 8 + 5);

  kiv::util::BinaryStreamInput in(bytes);
  PluginInfo back;
  ASSERT_EQ(back.read(in), 0);
  EXPECT_TRUE(in.empty());
  EXPECT_EQ(back._vendor_name, "");
  EXPECT_EQ(back._display_name, "Squell");
  EXPECT_EQ(back._dsp_identifier, info._dsp_identifier);
  EXPECT_EQ(back._gui_identifier_list, info._gui_identifier_list);
  EXPECT_EQ(back._type, PluginInfo::Type_GENERIC);
  for (int p = 0; p < PluginInfo::NBR_PLUGIN_SCOPES; ++p) {
    for (int s = 0; s < kiv::smev::ParamScope_NBR_ELT; ++s) {
      const auto &want = info._plugin_scope_arr[p][s];
      const auto &got = back._plugin_scope_arr[p][s];
      ASSERT_EQ(got.size(), want.size()) << p << "/" << s;
      for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_TRUE(same_param(got[i], want[i])) << p << "/" << s << "/" << i;
      }
    }
  }
  ASSERT_EQ(back._pin_conf_arr.size(), 1u);
  EXPECT_EQ(back._pin_conf_arr[0]._out, (std::vector<std::int64_t>{2, 1}));
  EXPECT_EQ(back._pin_conf_arr[0]._nbr_data_pin_in, 1);
  EXPECT_EQ(back._default_conf_index, 0);
  EXPECT_EQ(back._kind, PluginInfo::Kind_SYNTH);
  // The note index is found again in the copy's own parameters.
  ASSERT_NE(back.get_note_index_ptr(), nullptr);
  EXPECT_EQ(back.get_note_index_ptr()->_name, "Note");
  EXPECT_EQ(back.get_note_index_ptr(), &back._plugin_scope_arr[PluginScope_MAIN][kiv::smev::ParamScope_DATA_NOTE_IN][1]);
  const PluginInfo copy(back);
  EXPECT_EQ(copy.get_note_index_ptr(), &copy._plugin_scope_arr[PluginScope_MAIN][kiv::smev::ParamScope_DATA_NOTE_IN][1]);
}

TEST(PluginInfo, NoteIndexBuiltInKindsAndParameterLookUps) {
  EXPECT_EQ(make_info("t", "Tape", PluginInfo::Type_TAPE).get_note_index_ptr(), nullptr);
  EXPECT_NE(make_info("v", "Vst", PluginInfo::Type_BUILT_IN_VST).get_note_index_ptr(), nullptr);
  const PluginInfo empty;
  EXPECT_EQ(empty.get_note_index_ptr(), nullptr);
  for (const auto &[type, built_in] : {std::pair{PluginInfo::Type_TAPE, true}, std::pair{PluginInfo::Type_GENKIV, true},
                                       std::pair{PluginInfo::Type_BUILT_IN_VST, true},
                                       std::pair{PluginInfo::Type_GENERIC, false},
                                       std::pair{PluginInfo::Type_AUDIO_OUTPUT, false}}) {
    EXPECT_EQ(make_info("x", "x", type).is_built_in(), built_in) << type;
  }
  const PluginInfo info = make_info("x", "x");
  EXPECT_EQ(info.get_param_info(PluginScope_DRYWET, kiv::smev::ParamScope_GLOBAL, 2)._name, "Gain");
  EXPECT_THROW(info.get_param_info(PluginScope_DRYWET, kiv::smev::ParamScope_GLOBAL, 3), std::out_of_range);
  EXPECT_THROW(info.get_param_info(PluginScope_MAIN, kiv::smev::ParamScope_GLOBAL, -1), std::out_of_range);

  ParamInfo natural;
  natural._val_min = 0.0;
  natural._val_max = 10.0;
  EXPECT_EQ(natural.pub_2_norm(5.0), 0.5);
  EXPECT_EQ(natural.norm_2_pub(0.5), 5.0);
  EXPECT_TRUE(natural.is_continuous());
  EXPECT_TRUE(natural.is_automatable());
  const ParamInfo normalised = make_param("n");
  EXPECT_EQ(normalised.pub_2_norm(5.0), 5.0);
  EXPECT_FALSE(normalised.is_continuous());
  ParamInfo out = natural;
  out._dir = Dsp::ParamDir_OUT;
  EXPECT_FALSE(out.is_automatable());
}

TEST(PluginInfoRepository, PayloadsAddPluginsAndAliasesAndTheFirstOfAnIdentifierWins) {
  PluginInfoRepository repo;
  EXPECT_EQ(repo.find("a"), repo.end());
  repo.process(data_of(add_new_payload({make_info("a", "A1"), make_info("b", "B")})));
  repo.process(data_of(add_new_payload({make_info("a", "A2")})));
  ASSERT_NE(repo.find("a"), repo.end());
  EXPECT_EQ(repo.find("a")->_display_name, "A1");
  EXPECT_EQ((*repo.find("b"))._display_name, "B");
  EXPECT_EQ(repo.find_tape(), repo.end());
  repo.add_new_available_plugin(make_info("tape", "Audio Track", PluginInfo::Type_TAPE));
  EXPECT_EQ(repo.find_tape()->_display_name, "Audio Track");

  // An alias is followed one step only, and replaced by a later one.
  repo.process(data_of(alias_payload("old", "b")));
  EXPECT_EQ(repo.find("old")->_display_name, "B");
  repo.process(data_of(alias_payload("old", "a")));
  EXPECT_EQ(repo.find("old")->_display_name, "A1");
  repo.add_plugin_alias("x", "old");
  EXPECT_EQ(repo.find("x"), repo.end());
  // An alias to an identifier not catalogued hides a catalogued alias.
  repo.add_plugin_alias("b", "nowhere");
  EXPECT_EQ(repo.find("b"), repo.end());

  // Sub-types 2 and up, and an empty payload, change nothing.
  for (const Bytes &bytes : {Bytes{2, 0, 0, 0, 0}, Bytes{0xFF}, Bytes{}}) {
    repo.process(data_of(bytes));
  }
  EXPECT_EQ(repo.find("a")->_display_name, "A1");

  EXPECT_EQ(repo.get_param_info("a", PluginScope_MAIN, kiv::smev::ParamScope_GLOBAL, 1)._name, "Res");
  kiv::test::LogCapture cap;
  EXPECT_THROW(repo.get_param_info("zz", PluginScope_MAIN, kiv::smev::ParamScope_GLOBAL, 0), std::bad_cast);
  EXPECT_TRUE(cap.contains("No plug-in \"zz\""));
}

TEST(PluginInfoRepository, EntriesKeepTheirAddressesAsTheCatalogueGrows) {
  PluginInfoRepository repo;
  repo.add_new_available_plugin(make_info("first", "First"));
  const PluginInfo *first_ptr = &*repo.find("first");
  const ParamInfo *note_ptr = first_ptr->get_note_index_ptr();
  for (int i = 0; i < 200; ++i) {
    repo.process(data_of(add_new_payload({make_info("id" + std::to_string(i), "n")})));
  }
  EXPECT_EQ(&*repo.find("first"), first_ptr);
  EXPECT_EQ(first_ptr->get_note_index_ptr(), note_ptr);
  EXPECT_EQ(first_ptr->_display_name, "First");
}

TEST(PluginInfoRepository, ACutOrLyingPayloadTakesOnlyTheWholePluginsBeforeIt) {
  const Bytes whole = add_new_payload({make_info("a", "A"), make_info("b", "B")});
  const Bytes one = add_new_payload({make_info("a", "A")});
  // Every cut inside the second plug-in keeps the first alone.
  for (std::size_t len = one.size(); len < whole.size(); len += 7) {
    PluginInfoRepository repo;
    kiv::test::LogCapture cap;
    repo.process(data_of(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(len))));
    EXPECT_NE(repo.find("a"), repo.end()) << len;
    EXPECT_EQ(repo.find("b"), repo.end()) << len;
    EXPECT_TRUE(cap.contains("Plug-in list cut short; 1 plug-ins taken.")) << len;
  }
  // A count of 4 billion, and a parameter count of 4 billion, with nothing
  // behind them.
  Bytes lying = {0, 0xFF, 0xFF, 0xFF, 0xFF};
  PluginInfoRepository repo;
  repo.process(data_of(lying));
  Bytes lying_params = one;
  // The first parameter vector's count follows the names, the GUI list and the type.
  const std::size_t count_pos = 1 + 4 + (4 + 1) + (4 + 1) + 4 + (4 + 5) + (4 + 6) + 1;
  ASSERT_EQ(lying_params[count_pos + 3], 2u);
  lying_params[count_pos] = 0xFF;
  lying_params[count_pos + 1] = 0xFF;
  repo.process(data_of(lying_params));
  EXPECT_EQ(repo.find("a"), repo.end());
  EXPECT_EQ(repo.find_tape(), repo.end());
}

// The main program's observer hands signal 5 to its root.
class CatalogueObserver : public SchemaObserver {
public:
  int _catalogue_cnt = 0;

protected:
  void do_notify_document_changed(kiv::vorl::Object &) override {}
  void do_signal(kiv::vorl::Object *object_ptr, std::uint32_t type, const kiv::vorl::DataMaster &data) override {
    if (auto *root = dynamic_cast<Root *>(object_ptr); root != nullptr && type == Root::Signal_NEW_AVAILABLE_PLUGINS) {
      root->process_new_available_plugins(data);
      ++_catalogue_cnt;
    }
  }
};

TEST(PluginInfoRepository, TheEnginesSignal5GivesTheMainReplicasPluginsTheirDescriptions) {
  ServerRig server;
  ProgramRig program(server.get_port(), "alice", 2);
  ASSERT_TRUE(program.join());
  CatalogueObserver main_observer;
  program.call(0, [&](kiv::vorl::DocumentClient &doc) { doc.bind(main_observer); });
  program.session(0, [](Root &root) {
    kiv::vorl::Args none;
    Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
    for (const char *id : {"Dranvek#Genkiv.Squell.dsp", "Dranvek#Old.dsp", "Dranvek#Unknown.dsp"}) {
      kiv::vorl::Args args;
      args.push(std::string("p")).push(std::string(id));
      rack._plugin_arr.insert(rack._plugin_arr.end(), args);
    }
  });
  // Before the catalogue: no description, asked again later.
  program.call(0, [](kiv::vorl::DocumentClient &doc) {
    const Rack &rack = *dynamic_cast<Root *>(doc.get_root())->_rack_arr.begin();
    for (const Plugin &plugin : rack._plugin_arr) {
      EXPECT_FALSE(plugin.has_plugin_info());
    }
  });

  // The engine catalogues its scan and sends it, then an alias.
  program.call(1, [](kiv::vorl::DocumentClient &doc) {
    Root &root = *dynamic_cast<Root *>(doc.get_root());
    const std::list<PluginInfo> infos = {make_info("Dranvek#Genkiv.Squell.dsp", "Squell"),
                                         make_info("Dranvek#New.dsp", "Renamed")};
    for (const PluginInfo &info : infos) {
      root.add_new_available_plugin(info);
    }
    root.add_plugin_alias("Dranvek#Old.dsp", "Dranvek#New.dsp");
    root.signal_new_available_plugins(infos);
    root.signal_plugin_alias("Dranvek#Old.dsp", "Dranvek#New.dsp");
  });
  ASSERT_TRUE(kiv::test::wait_until([&] {
    int cnt = 0;
    program.call(0, [&](kiv::vorl::DocumentClient &) { cnt = main_observer._catalogue_cnt; });
    return cnt == 2;
  }));
  program.call(0, [](kiv::vorl::DocumentClient &doc) {
    const Root &root = *dynamic_cast<Root *>(doc.get_root());
    std::vector<const Plugin *> plugins;
    for (const Plugin &plugin : root._rack_arr.begin()->_plugin_arr) {
      plugins.push_back(&plugin);
    }
    ASSERT_EQ(plugins.size(), 3u);
    ASSERT_TRUE(plugins[0]->has_plugin_info());
    EXPECT_EQ(plugins[0]->get_plugin_info()._display_name, "Squell");
    EXPECT_EQ(plugins[0]->get_plugin_info()._vendor_name, "") << "the vendor stays in the engine";
    EXPECT_TRUE(plugins[0]->has_note_index_param());
    EXPECT_EQ(plugins[0]->get_plugin_info_ptr(), &*root.use_plugin_info_repository().find("Dranvek#Genkiv.Squell.dsp"));
    ASSERT_TRUE(plugins[1]->has_plugin_info());
    EXPECT_EQ(plugins[1]->get_plugin_info()._display_name, "Renamed");
    EXPECT_FALSE(plugins[2]->has_plugin_info());
  });
  // The engine's own catalogue holds the vendor it scanned.
  program.call(1, [](kiv::vorl::DocumentClient &doc) {
    const Root &root = *dynamic_cast<Root *>(doc.get_root());
    EXPECT_EQ(root.use_plugin_info_repository().find("Dranvek#Genkiv.Squell.dsp")->_vendor_name, "Vendor");
  });
  static CatalogueObserver idle;
  program.call(0, [&](kiv::vorl::DocumentClient &doc) { doc.bind(idle); });
}

} // namespace
