#pragma once

#include "kiv/vorl/object/Bool.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Object.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// Layout of the main window: the split between sequencer and bottom
// panel, and whether the bottom panel shows the mixer.
class ViewLayoutInfo : public kiv::vorl::Object {
public:
  explicit ViewLayoutInfo(kiv::vorl::DocumentBase &document);
  ViewLayoutInfo(const ViewLayoutInfo &) = delete;
  ViewLayoutInfo &operator=(const ViewLayoutInfo &) = delete;
  // The creation hook: no arguments; the split at 0.6 in single precision, the mixer
  // shown.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::Float64 _split_amount;
  kiv::vorl::Bool _mixer_flag;
};

} // namespace kiv::tessor::model
