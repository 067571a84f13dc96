#include "kiv/tessor/model/ViewMetrics.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/EnumDescManager.h"
#include "kiv/vorl/object/EnumDescription.h"

namespace kiv::tessor::model {

ViewMetrics::ViewMetrics(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _lod(document), _metrics_normal(document), _metrics_detailed(document),
      _volatile_cue(document) {}

void ViewMetrics::ctor(kiv::vorl::Args &args) {
  _lod.ctor(args);
  _metrics_normal.ctor(args);
  _metrics_detailed.ctor(args);
}

void ViewMetrics::declare() {
  kiv::vorl::EnumDescription<ViewMetrics::Lod> &desc = kiv::vorl::EnumDescription<ViewMetrics::Lod>::use();
  desc.set_name("kiv.tessor.ViewMetrics.Lod");
  desc.push_enum_desc(Lod_NORMAL, "Lod_NORMAL");
  desc.push_enum_desc(Lod_DETAILED, "Lod_DETAILED");
  kiv::vorl::EnumDescManager::declare(desc);
  kiv::vorl::ClassDescription<ViewMetrics> &cdm = kiv::vorl::ClassDescription<ViewMetrics>::use();
  cdm.set_name("kiv.tessor.ViewMetrics");
  cdm.push_var_desc(&ViewMetrics::_lod, "_lod");
  cdm.push_var_desc(&ViewMetrics::_metrics_normal, "_metrics_normal");
  cdm.push_var_desc(&ViewMetrics::_metrics_detailed, "_metrics_detailed");
  cdm.push_var_desc(&ViewMetrics::_volatile_cue, "_volatile_cue");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
