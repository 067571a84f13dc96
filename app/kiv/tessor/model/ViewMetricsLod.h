#pragma once

#include "kiv/vorl/object/Bool.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Object.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// Zoom and scroll of one level of detail of a view: focus in beats and
// track units, scales in pixels per beat and per track unit.
class ViewMetricsLod : public kiv::vorl::Object {
public:
  explicit ViewMetricsLod(kiv::vorl::DocumentBase &document);
  ViewMetricsLod(const ViewMetricsLod &) = delete;
  ViewMetricsLod &operator=(const ViewMetricsLod &) = delete;
  // The creation hook: the x scale, then the y scale.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::Float64 _focus_x;
  kiv::vorl::Float64 _focus_y;
  kiv::vorl::Float64 _x_scale;
  kiv::vorl::Float64 _y_scale;
  kiv::vorl::Bool _rotated_flag;
};

} // namespace kiv::tessor::model
