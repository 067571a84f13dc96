// The factory presets of the built-in dynamics processor, parametric
// equaliser and vocoder, and the lookups by identifier and by values.

#include "kiv/tessor/model/Plugin.h"

#include <cstring>

namespace kiv::tessor::model {

namespace {

void add(Plugin::PresetList &list, const char *dsp_identifier, const char *name, std::vector<double> values) {
  list.push_back(Plugin::Preset{dsp_identifier, name, std::move(values)});
}

} // namespace

void Plugin::init_factory_presets_comp(PresetList &list) {
  const char *id = "Dranvek#Genkiv.Squell.dsp";
  add(list, id, "Bass: Fretless", {0.296875, 0.75, 0.0, 0.7, -5.3, 0.625, 0.358209, 0.0, 0.0});
  add(list, id, "Bass: Punch", {0.0, 0.546875, 0.1875, 0.733333, -4.3, 0.625, 0.358209, 0.0, 0.0});
  add(list, id, "Bass: SlapBass", {0.046875, 0.515625, 0.265625, 0.825, -1.8, 0.96875, 0.358209, 0.0, 0.0});
  add(list, id, "Bass: Solid", {1.0, 0.0, 0.65625, 0.458333, -0.2, 1.8125, 0.358209, 0.0, 0.0});
  add(list, id, "Hats: Declick & Soften", {0.40625, 0.822917, 0.078125, 0.458333, -2.2, 0.125, 0.0, 0.0, 0.0});
  add(list, id, "Hats: Sharp & Short", {0.234375, 0.541667, 0.078125, 0.766667, -2.2, 0.0, 0.0, 0.0, 0.0});
  add(list, id, "Kit: Blip", {0.03125, 0.25, 0.0, 0.791667, -2.4, 1.0625, 0.358209, 0.0, 0.0});
  add(list, id, "Kit: Electro", {1.0, 0.71875, 0.53125, 0.616667, -3.8, 0.6875, 0.358209, 0.0, 0.0});
  add(list, id, "Kit: Heavy", {0.0, 0.03125, 0.484375, 0.791667, -6.6, 0.875, 1.671642, 0.0, 0.0});
  add(list, id, "Kit: Late Reverb", {1.0, 0.953125, 0.109375, 0.891667, -5.329071e-15, 1.8125, 4.41791, 0.0, 0.0});
  add(list, id, "Master: Lift Highs", {0.0, 0.921875, 0.5, 0.716667, 1.3, 0.0, 0.358209, 0.0, 0.0});
  add(list, id, "Master: Lift Lows", {0.0, 0.921875, 0.609375, 0.483333, 0.4, 0.0, 0.358209, 0.0, 0.0});
  add(list, id, "Master: Lift Mix", {0.0, 0.921875, 0.671875, 0.65, -5.9, 0.0, 0.955224, 0.0, 0.0});
  add(list, id, "Pads", {0.0, 0.96875, 0.421875, 0.733333, -1.0, 0.0, 0.477612, 0.0, 0.0});
  add(list, id, "Piano: Classical", {0.0, 0.625, 0.4375, 0.683333, -3.5, 0.0, 0.477612, 0.0, 0.0});
  add(list, id, "Piano: Fast", {0.0, 0.640625, 0.34375, 0.683333, -1.8, 0.03125, 0.238806, 0.0, 0.0});
  add(list, id, "Strings", {0.0, 0.5625, 0.421875, 0.875, 1.9, 0.0, 0.955224, 0.0, 0.0});
  add(list, id, "Synth: Short & Pokey", {0.046875, 0.609375, 0.03125, 0.808333, -4.0, 0.0, 0.358209, 0.0, 0.0});
}

void Plugin::init_factory_presets_eq(PresetList &list) {
  const char *id = "Dranvek#Genkiv.PEq.dsp";
  add(list, id, "Bass: Clean Sub", {1.0, 0.0,      0.44,     0.268238, 0.0, 0.0, 0.118273, 0.401819, 0.78405,  0.0,
                                    0.0, 0.276913, 0.396681, 0.266512, 0.0, 3.0, 0.554165, 0.280121, 0.181855, 0.0});
  add(list, id, "Clean: High Cut", {2.0, 0.217939, 0.38, 0.033618, 1.0, 0.0, 0.232193, 0.0,  0.5, 1.0,
                                    0.0, 0.532193, 0.0,  0.5,      1.0, 4.0, 0.508941, 0.33, 1.0, 0.0});
  add(list, id, "Clean: Low & High Cut", {2.0, 0.217939, 0.38, 0.033618, 0.0, 0.0, 0.232193, 0.0,  0.5, 1.0,
                                          0.0, 0.532193, 0.0,  0.5,      1.0, 4.0, 0.748673, 0.33, 1.0, 0.0});
  add(list, id, "Clean: Low Cut", {2.0, 0.217939, 0.38, 0.033618, 0.0, 0.0, 0.232193, 0.0, 0.5, 1.0,
                                   0.0, 0.532193, 0.0,  0.5,      1.0, 3.0, 0.996578, 0.0, 0.5, 1.0});
  add(list, id, "De Mud", {0.0, 0.125, 0.5, 0.5, 0.0, 0.0, 0.432193, 0.755977, 0.292379, 0.0,
                           0.0, 0.625, 0.5, 0.5, 0.0, 0.0, 0.875,    0.5,      0.5,      0.0});
  add(list, id, "Kick: Acoustic", {2.0, 0.095348, 0.44, 0.207616, 0.0, 0.0, 0.331396, 0.615977, 0.751968, 0.0,
                                   0.0, 0.507858, 0.55, 0.577254, 0.0, 0.0, 0.875,    0.5,      0.5,      0.0});
  add(list, id, "Master: Dance", {1.0, 0.198869, 0.39, 0.752505, 0.0, 0.0, 0.458304, 0.33, 0.31974,  0.0,
                                  0.0, 0.575781, 0.41, 0.577254, 0.0, 3.0, 0.541632, 0.2,  0.751088, 0.0});
  add(list, id, "Rock Big (deMud)", {0.0, 0.201593, 0.3,  0.680261, 0.0, 0.0, 0.431062, 0.62, 0.268237, 0.0,
                                     0.0, 0.646611, 0.41, 0.731762, 0.0, 3.0, 0.713259, 0.37, 0.759672, 0.0});
  add(list, id, "Vocals: Backing", {1.0, 0.073554, 0.27, 0.078683, 0.0, 0.0, 0.335714, 0.48, 0.181865, 0.0,
                                    0.0, 0.657508, 0.45, 0.220492, 0.0, 0.0, 0.754123, 0.36, 0.624508, 1.0});
  add(list, id, "Vocals: Female", {1.0, 0.002724, 0.29, 0.121602, 0.0, 0.0, 0.368405, 0.48, 0.345492, 0.0,
                                   0.0, 0.643887, 0.45, 0.761088, 0.0, 3.0, 0.912128, 0.36, 0.366994, 0.0});
  add(list, id, "Vocals: Male", {1.0, 0.038139, 0.36, 0.121602, 0.0, 0.0, 0.362957, 0.55, 0.603006, 0.0,
                                 0.0, 0.616645, 0.45, 0.654508, 0.0, 3.0, 0.903956, 0.36, 0.418497, 0.0});
  add(list, id, "Master: Electronic Clean", {1.0, 0.068106, 0.43, 0.246244, 0.0, 0.0, 0.297575, 0.48, 0.654508, 0.0,
                                             0.0, 0.485881, 0.45, 0.396994, 0.0, 0.0, 0.754123, 0.36, 0.624508, 0.0});
  add(list, id, "Master: Rock Classic", {2.0, 0.062657, 0.43, 0.577255, 0.0, 0.0, 0.297575, 0.48, 0.68026,  0.0,
                                         0.0, 0.646611, 0.41, 0.731762, 0.0, 3.0, 0.784089, 0.37, 0.727514, 0.0});
  add(list, id, "Master: Rock Live", {2.0, 0.152557, 0.33, 0.474249, 0.0, 0.0, 0.360232, 0.48, 0.628757, 0.0,
                                      0.0, 0.488606, 0.45, 0.345492, 0.0, 3.0, 0.852195, 0.36, 0.231243, 0.0});
}

void Plugin::init_factory_presets_vocoder(PresetList &list) {
  const char *id = "Dranvek#Genkiv.Vocod.dsp";
  add(list, id, "80s Computer", {1.0, 8.608333, 0.78125, 18.75, 0.515625, 1.0, 0.75, 0.0, 0.0});
  add(list, id, "Classic Vocoder", {0.0, 2.833333, 0.0, 18.75, 0.53125, 0.391667, 0.1875, 0.0, 1.0});
  add(list, id, "Crybaby", {0.0, 9.616667, 2.0, 196.875, 0.53125, 0.358333, 1.5, 0.375, 1.0});
  add(list, id, "Nice and Wide", {0.0, 2.925, 1.4375, 0.0, 0.0, 0.0, 0.5625, 0.0, 1.0});
  add(list, id, "Transistor Future", {1.0, 1.733333, 2.0, 0.0, 0.375, 0.0, 2.625, 0.140625, 1.0});
  add(list, id, "Transistor", {1.0, 7.05, 2.0, 0.0, 0.765625, 0.0, 3.375, 0.5625, 0.0});
}

const Plugin::DspIdPresetsMap &Plugin::use_factory_presets() {
  // Filled on first use, once per process, then only read.
  static const DspIdPresetsMap map = [] {
    PresetList all;
    init_factory_presets_comp(all);
    init_factory_presets_eq(all);
    init_factory_presets_vocoder(all);
    DspIdPresetsMap presets_map;
    for (const Preset &preset : all) {
      Presets &presets = presets_map[preset._dsp_identifier];
      presets._preset_list.push_back(preset);
      // A later preset of the same values takes the key over.
      presets._preset_vals_map[preset._param_arr] = preset._name;
    }
    return presets_map;
  }();
  return map;
}

const Plugin::PresetList &Plugin::get_factory_preset_list() const {
  static const PresetList empty;
  const DspIdPresetsMap &map = use_factory_presets();
  const auto it = map.find(get_dsp_identifier());
  return it != map.end() ? it->second._preset_list : empty;
}

std::string Plugin::get_factory_preset_name() const {
  const DspIdPresetsMap &map = use_factory_presets();
  const auto it = map.find(get_dsp_identifier());
  if (it == map.end()) {
    return std::string();
  }
  std::vector<double> values;
  for (std::uint32_t i = 0; i < get_nbr_params_global(); ++i) {
    values.push_back(get_param(PluginScope_MAIN, static_cast<std::int32_t>(i)));
  }
  const auto found = it->second._preset_vals_map.find(values);
  return found != it->second._preset_vals_map.end() ? found->second : std::string();
}

} // namespace kiv::tessor::model
