#pragma once

#include "kiv/tessor/model/ViewMetricsLod.h"
#include "kiv/vorl/object/Cue.h"
#include "kiv/vorl/object/Enum.h"
#include "kiv/vorl/object/Object.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// The metrics of a view at both levels of detail and the current level.
class ViewMetrics : public kiv::vorl::Object {
public:
  enum Lod : int {
    Lod_NORMAL = 0,
    Lod_DETAILED = 1,
  };

  explicit ViewMetrics(kiv::vorl::DocumentBase &document);
  ViewMetrics(const ViewMetrics &) = delete;
  ViewMetrics &operator=(const ViewMetrics &) = delete;
  // The creation hook: the level of detail, then the x and y scales of the normal
  // level, then those of the detailed level.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::Enum<Lod, 0, 2> _lod;
  ViewMetricsLod _metrics_normal;
  ViewMetricsLod _metrics_detailed;
  kiv::vorl::Cue _volatile_cue;
};

} // namespace kiv::tessor::model
