#include "kiv/tessor/model/ViewMixInfo.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/EnumDescManager.h"
#include "kiv/vorl/object/EnumDescription.h"

namespace kiv::tessor::model {

ViewMixInfo::ViewMixInfo(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _focus_x(document), _focus_y(document), _focus_slide_cue(document),
      _focus_bounds_cue(document), _lod(document), _x_width(document), _y_height(document), _view_aux_flag(document),
      _view_master_flag(document) {}

void ViewMixInfo::ctor(kiv::vorl::Args &) {
  _lod = Lod_NORMAL;
  _x_width = 1.0;
  _y_height = 1.0;
  _view_aux_flag = true;
  _view_master_flag = true;
}

void ViewMixInfo::declare() {
  kiv::vorl::EnumDescription<ViewMixInfo::Lod> &desc = kiv::vorl::EnumDescription<ViewMixInfo::Lod>::use();
  desc.set_name("kiv.tessor.ViewMixInfo.Lod");
  desc.push_enum_desc(Lod_MINIMAL, "Lod_MINIMAL");
  desc.push_enum_desc(Lod_NORMAL, "Lod_NORMAL");
  kiv::vorl::EnumDescManager::declare(desc);
  kiv::vorl::ClassDescription<ViewMixInfo> &cdm = kiv::vorl::ClassDescription<ViewMixInfo>::use();
  cdm.set_name("kiv.tessor.ViewMixInfo");
  cdm.push_var_desc(&ViewMixInfo::_focus_x, "_focus_x");
  cdm.push_var_desc(&ViewMixInfo::_focus_y, "_focus_y");
  cdm.push_var_desc(&ViewMixInfo::_focus_slide_cue, "_focus_slide_cue");
  cdm.push_var_desc(&ViewMixInfo::_focus_bounds_cue, "_focus_bounds_cue");
  cdm.push_var_desc(&ViewMixInfo::_lod, "_lod");
  cdm.push_var_desc(&ViewMixInfo::_x_width, "_x_width");
  cdm.push_var_desc(&ViewMixInfo::_y_height, "_y_height");
  cdm.push_var_desc(&ViewMixInfo::_view_aux_flag, "_view_aux_flag");
  cdm.push_var_desc(&ViewMixInfo::_view_master_flag, "_view_master_flag");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
