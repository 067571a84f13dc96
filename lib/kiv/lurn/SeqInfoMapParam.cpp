#include "kiv/lurn/SeqInfoMapParam.h"

#include "kiv/lurn/DataCoreDocInterface.h"
#include "kiv/lurn/DocToolbox.h"
#include "kiv/lurn/DocToolboxPriv.h"
#include "kiv/lurn/EvtTrackParamInterface.h"
#include "kiv/lurn/EvtTrackParamListInterface.h"
#include "kiv/lurn/HandleNav.h"
#include "kiv/lurn/ParamListEnumerator.h"
#include "kiv/lurn/PatternInterface.h"

namespace kiv::lurn {

SeqInfoMapParam::SeqInfoMapParam(DataCoreDocInterface &data_core, std::int32_t pat_id, std::int32_t plug_id)
    : _data_core(data_core), _pat_id(pat_id), _plug_id(plug_id) {}

void SeqInfoMapParam::update_pattern() {
  _param_map.clear();
  const DataDocument &doc = _data_core.use_latest_doc();
  const PatternInterface &pat = _data_core.use_latest_pattern(_pat_id, _plug_id);
  ParamListEnumeratorConst walk(pat, true);
  for (walk.start(); walk.is_rem_elt(); walk.iterate()) {
    const EvtTrackParamListInterface *list_ptr = walk.use_list();
    if (list_ptr == nullptr || list_ptr->get_nbr_evt_track_param() == 0) {
      continue;
    }
    const double offset =
        DocToolboxPriv::get_param_offset_for_pat_rel_ts(doc, walk.get_scope(), walk.get_element(), pat, true);
    for (int pos = 0; pos < list_ptr->get_nbr_evt_track_param(); ++pos) {
      const EvtTrackParamInterface &track = HandleNav<EvtTrackParamInterface>::use_latest(
          list_ptr->use_evt_track_param(list_ptr->get_evt_track_param_id(pos)));
      ParamCurve &curve =
          _param_map[SeqInfoParamLocation(walk.get_scope(), walk.get_element(), track.get_param_index())];
      if (offset != 0) {
        DocToolbox::translate_curve(curve, track.get_curve(), offset);
      } else {
        curve = track.get_curve();
      }
    }
  }
  _swing_flag = false;
}

void SeqInfoMapParam::apply_swing(SwingResol resol, double pos, double bar_ref_beat, int denom) {
  if (pos != 0.5 && !_param_map.empty()) {
    for (auto &entry : _param_map) {
      ParamCurve swung;
      const ParamCurve &curve = entry.second;
      for (int index = 0; index < curve.get_nbr_points(); ++index) {
        ParamPoint point(curve.get_point(index));
        point.set_timestamp(TimeConv::apply_swing_to_beats(point.get_timestamp(), bar_ref_beat, denom, resol, pos));
        swung.add_point(point);
      }
      entry.second = swung;
    }
  }
  _swing_flag = true;
}

const ParamCurve *SeqInfoMapParam::use_curve_tst(const SeqInfoParamLocation &loc) const {
  const auto it = _param_map.find(loc);
  return it == _param_map.end() ? nullptr : &it->second;
}

} // namespace kiv::lurn
