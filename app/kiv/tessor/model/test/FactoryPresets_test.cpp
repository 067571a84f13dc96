// Factory presets of the built-in processors: the lists by identifier and
// the name found from a plug-in's values.

#include "ModelTestKit.h"

#include "kiv/vorl/object/Args.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;

const std::vector<double> de_mud = {0, 0.125, 0.5, 0.5, 0, 0, 0.432193, 0.755977, 0.292379, 0,
                                    0, 0.625, 0.5, 0.5, 0, 0, 0.875,    0.5,      0.5,      0};

struct PresetDoc {
  RecordingSlot slot;
  ModelClient client{slot};
  Plugin *plugin = nullptr;

  explicit PresetDoc(const std::string &dsp_identifier) {
    client.session([&](Root &root) {
      root.ext_add_client_data();
      kiv::vorl::Args none;
      Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
      kiv::vorl::Args args;
      args.push(std::string("P")).push(dsp_identifier);
      plugin = &*rack._plugin_arr.insert(rack._plugin_arr.end(), args);
    });
  }
  void init(const std::vector<double> &values) {
    client.session([&](Root &) {
      Plugin::ParamDescList list;
      for (std::size_t i = 0; i < values.size(); ++i) {
        list.push_back(ParamDesc{PluginScope_MAIN, static_cast<std::int32_t>(i), values[i]});
      }
      plugin->ext_init_params(list);
    });
  }
};

TEST(FactoryPresets, ListsThePresetsOfTheProcessorInTableOrder) {
  PresetDoc comp("Dranvek#Genkiv.Squell.dsp");
  const Plugin::PresetList &list = comp.plugin->get_factory_preset_list();
  ASSERT_EQ(list.size(), 18u);
  EXPECT_EQ(list.front()._name, "Bass: Fretless");
  EXPECT_EQ(list.back()._name, "Synth: Short & Pokey");
  for (const Plugin::Preset &preset : list) {
    EXPECT_EQ(preset._param_arr.size(), 9u) << preset._name;
  }
  PresetDoc eq("Dranvek#Genkiv.PEq.dsp");
  EXPECT_EQ(eq.plugin->get_factory_preset_list().size(), 14u);
  PresetDoc vocoder("Dranvek#Genkiv.Vocod.dsp");
  EXPECT_EQ(vocoder.plugin->get_factory_preset_list().size(), 6u);
  PresetDoc other("Dranvek#Genkiv.MixSt.dsp");
  EXPECT_TRUE(other.plugin->get_factory_preset_list().empty());
  EXPECT_EQ(other.plugin->get_factory_preset_name(), "");
}

TEST(FactoryPresets, TheValuesOfAPresetGiveItsNameWhateverTheFlags) {
  PresetDoc eq("Dranvek#Genkiv.PEq.dsp");
  eq.init(de_mud);
  EXPECT_EQ(eq.plugin->get_factory_preset_name(), "De Mud");
  eq.client.session([&](Root &) { eq.plugin->ext_set_param(PluginScope_MAIN, 0, 0.0); });
  EXPECT_EQ(eq.plugin->get_factory_preset_name(), "De Mud") << "now with the override flag";
  eq.client.session([&](Root &) { eq.plugin->ext_set_param(PluginScope_MAIN, 1, std::nextafter(0.125, 1.0)); });
  EXPECT_EQ(eq.plugin->get_factory_preset_name(), "");
}

TEST(FactoryPresets, ADifferentCountOfValuesMatchesNoPreset) {
  PresetDoc comp("Dranvek#Genkiv.Squell.dsp");
  comp.init({0.296875, 0.75, 0, 0.7, -5.3, 0.625, 0.358209, 0});
  EXPECT_EQ(comp.plugin->get_factory_preset_name(), "");
  comp.init({0.296875, 0.75, 0, 0.7, -5.3, 0.625, 0.358209, 0, 0});
  EXPECT_EQ(comp.plugin->get_factory_preset_name(), "Bass: Fretless");
}

TEST(FactoryPresets, TheTinyValueOfLateReverbIsKeptExactly) {
  PresetDoc comp("Dranvek#Genkiv.Squell.dsp");
  comp.init({1, 0.953125, 0.109375, 0.891667, -5.329071e-15, 1.8125, 4.41791, 0, 0});
  EXPECT_EQ(comp.plugin->get_factory_preset_name(), "Kit: Late Reverb");
  comp.init({1, 0.953125, 0.109375, 0.891667, 0, 1.8125, 4.41791, 0, 0});
  EXPECT_EQ(comp.plugin->get_factory_preset_name(), "");
}

} // namespace
