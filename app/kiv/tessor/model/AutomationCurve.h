#pragma once

#include "kiv/tessor/model/PluginScope.h"
#include "kiv/tessor/model/TemporalEventGroup.h"
#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Enum.h"
#include "kiv/vorl/object/Int64.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// The points of one automated parameter of a plug-in. It declares the
// plug-in scope enumeration, which its scope member uses.
class AutomationCurve : public TemporalEventGroup {
public:
  explicit AutomationCurve(kiv::vorl::DocumentBase &document);
  AutomationCurve(const AutomationCurve &) = delete;
  AutomationCurve &operator=(const AutomationCurve &) = delete;
  // The creation hook: the plug-in identifier, the parameter scope and index.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::Blob _dsp_identifier;
  kiv::vorl::Enum<PluginScope, 0, 2> _plugin_scope;
  kiv::vorl::Int64 _param_index;
};

} // namespace kiv::tessor::model
