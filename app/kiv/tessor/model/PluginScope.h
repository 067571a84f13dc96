#pragma once

namespace kiv::tessor::model {

// A plug-in's parameter sets. Declared to the document (as
// "kiv.tessor.Plugin.Scope") by AutomationCurve, whose scope member uses it.
enum PluginScope : int {
  PluginScope_MAIN = 0,   // the processor's own parameters
  PluginScope_DRYWET = 1, // bypass, dry/wet and gain at indices 0 to 2
};

} // namespace kiv::tessor::model
