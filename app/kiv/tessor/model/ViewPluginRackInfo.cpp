#include "kiv/tessor/model/ViewPluginRackInfo.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/EnumDescManager.h"
#include "kiv/vorl/object/EnumDescription.h"

namespace kiv::tessor::model {

ViewPluginRackInfo::ViewPluginRackInfo(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _focus_x(document), _focus_y(document), _focus_slide_cue(document),
      _focus_bounds_cue(document), _lod(document), _x_width(document), _y_height(document) {}

void ViewPluginRackInfo::ctor(kiv::vorl::Args &) {
  _lod = Lod_NORMAL;
  _x_width = 1.0;
  _y_height = 1.0;
}

void ViewPluginRackInfo::declare() {
  kiv::vorl::EnumDescription<ViewPluginRackInfo::Lod> &desc =
      kiv::vorl::EnumDescription<ViewPluginRackInfo::Lod>::use();
  desc.set_name("kiv.tessor.ViewPluginRackInfo.Lod");
  desc.push_enum_desc(Lod_MINIMAL, "Lod_MINIMAL");
  desc.push_enum_desc(Lod_NORMAL, "Lod_NORMAL");
  desc.push_enum_desc(Lod_DETAILED, "Lod_DETAILED");
  kiv::vorl::EnumDescManager::declare(desc);
  kiv::vorl::ClassDescription<ViewPluginRackInfo> &cdm = kiv::vorl::ClassDescription<ViewPluginRackInfo>::use();
  cdm.set_name("kiv.tessor.ViewPluginRackInfo");
  cdm.push_var_desc(&ViewPluginRackInfo::_focus_x, "_focus_x");
  cdm.push_var_desc(&ViewPluginRackInfo::_focus_y, "_focus_y");
  cdm.push_var_desc(&ViewPluginRackInfo::_focus_slide_cue, "_focus_slide_cue");
  cdm.push_var_desc(&ViewPluginRackInfo::_focus_bounds_cue, "_focus_bounds_cue");
  cdm.push_var_desc(&ViewPluginRackInfo::_lod, "_lod");
  cdm.push_var_desc(&ViewPluginRackInfo::_x_width, "_x_width");
  cdm.push_var_desc(&ViewPluginRackInfo::_y_height, "_y_height");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
