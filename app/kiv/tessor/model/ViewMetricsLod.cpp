#include "kiv/tessor/model/ViewMetricsLod.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

ViewMetricsLod::ViewMetricsLod(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _focus_x(document), _focus_y(document), _x_scale(document), _y_scale(document),
      _rotated_flag(document) {}

void ViewMetricsLod::ctor(kiv::vorl::Args &args) {
  _x_scale.ctor(args);
  _y_scale.ctor(args);
}

void ViewMetricsLod::declare() {
  kiv::vorl::ClassDescription<ViewMetricsLod> &cdm = kiv::vorl::ClassDescription<ViewMetricsLod>::use();
  cdm.set_name("kiv.tessor.ViewMetricsLod");
  cdm.push_var_desc(&ViewMetricsLod::_focus_x, "_focus_x");
  cdm.push_var_desc(&ViewMetricsLod::_focus_y, "_focus_y");
  cdm.push_var_desc(&ViewMetricsLod::_x_scale, "_x_scale");
  cdm.push_var_desc(&ViewMetricsLod::_y_scale, "_y_scale");
  cdm.push_var_desc(&ViewMetricsLod::_rotated_flag, "_rotated_flag");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
