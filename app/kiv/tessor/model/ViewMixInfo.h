#pragma once

#include "kiv/vorl/object/Bool.h"
#include "kiv/vorl/object/Cue.h"
#include "kiv/vorl/object/Enum.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Object.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// One user's mixer view.
class ViewMixInfo : public kiv::vorl::Object {
public:
  enum Lod : int {
    Lod_MINIMAL = 0,
    Lod_NORMAL = 1,
  };

  explicit ViewMixInfo(kiv::vorl::DocumentBase &document);
  ViewMixInfo(const ViewMixInfo &) = delete;
  ViewMixInfo &operator=(const ViewMixInfo &) = delete;
  // The creation hook: no arguments; normal level, zoom 1, aux and master shown.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::Float64 _focus_x;
  kiv::vorl::Float64 _focus_y;
  kiv::vorl::Cue _focus_slide_cue;
  kiv::vorl::Cue _focus_bounds_cue;
  kiv::vorl::Enum<Lod, 0, 2> _lod;
  kiv::vorl::Float64 _x_width;
  kiv::vorl::Float64 _y_height;
  kiv::vorl::Bool _view_aux_flag;
  kiv::vorl::Bool _view_master_flag;
};

} // namespace kiv::tessor::model
