#include "kiv/tessor/model/ViewSequenceInfo.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

ViewSequenceInfo::ViewSequenceInfo(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _metrics(document), _lod_switch_beat_width(document), _cursor_x(document),
      _cursor_track_ref(document), _tempo_track_visible_flag(document), _signature_track_visible_flag(document) {}

void ViewSequenceInfo::ctor(kiv::vorl::Args &args) {
  _metrics.ctor(args);
  _lod_switch_beat_width = 60.0;
}

void ViewSequenceInfo::ext_show_tempo_track(bool flag) { _tempo_track_visible_flag = flag; }

void ViewSequenceInfo::declare() {
  kiv::vorl::ClassDescription<ViewSequenceInfo> &cdm = kiv::vorl::ClassDescription<ViewSequenceInfo>::use();
  cdm.set_name("kiv.tessor.ViewSequenceInfo");
  cdm.push_var_desc(&ViewSequenceInfo::_metrics, "_metrics");
  cdm.push_var_desc(&ViewSequenceInfo::_lod_switch_beat_width, "_lod_switch_beat_width");
  cdm.push_var_desc(&ViewSequenceInfo::_cursor_x, "_cursor_x");
  cdm.push_var_desc(&ViewSequenceInfo::_cursor_track_ref, "_cursor_track_ref");
  cdm.push_var_desc(&ViewSequenceInfo::_tempo_track_visible_flag, "_tempo_track_visible_flag");
  cdm.push_var_desc(&ViewSequenceInfo::_signature_track_visible_flag, "_signature_track_visible_flag");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
