#pragma once

#include "kiv/vorl/object/Cue.h"
#include "kiv/vorl/object/Enum.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Object.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// The plug-in rack view's focus, level of detail and zoom.
class ViewPluginRackInfo : public kiv::vorl::Object {
public:
  enum Lod : int {
    Lod_MINIMAL = 0,
    Lod_NORMAL = 1,
    Lod_DETAILED = 2,
  };

  explicit ViewPluginRackInfo(kiv::vorl::DocumentBase &document);
  ViewPluginRackInfo(const ViewPluginRackInfo &) = delete;
  ViewPluginRackInfo &operator=(const ViewPluginRackInfo &) = delete;
  // The creation hook: no arguments; the normal level at zoom 1.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::Float64 _focus_x;
  kiv::vorl::Float64 _focus_y;
  kiv::vorl::Cue _focus_slide_cue;
  kiv::vorl::Cue _focus_bounds_cue;
  kiv::vorl::Enum<Lod, 0, 3> _lod;
  kiv::vorl::Float64 _x_width;
  kiv::vorl::Float64 _y_height;
};

} // namespace kiv::tessor::model
