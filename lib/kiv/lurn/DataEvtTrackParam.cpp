#include "kiv/lurn/DataEvtTrackParam.h"

#include "kiv/lurn/DataCoreDocInterface.h"
#include "kiv/lurn/DataEvtNote.h"
#include "kiv/lurn/DataEvtTrackNote.h"
#include "kiv/lurn/DataPatWrite.h"
#include "kiv/lurn/DataPort.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/IdGen.h"
#include "kiv/lurn/ParamPoint.h"
#include "kiv/lurn/PatternInterface.h"
#include "kiv/odbg/Log.h"

#include <exception>
#include <memory>

namespace kiv::lurn {

DataEvtTrackParam::DataEvtTrackParam(ObjectHandle &hnd, DataCoreDocInterface &data_core, ObjectHandle &parent,
                                     kiv::smev::ParamScope scope, int param_index)
    : _id(IdGen::use_instance().get_id()), _hnd(hnd), _data_core(data_core), _parent_ptr(&parent),
      _param_scope(scope), _param_index(param_index) {}

HandleAttachableInterface *DataEvtTrackParam::do_clone() const { return new DataEvtTrackParam(*this); }

ObjectHandle *DataEvtTrackParam::do_get_handle() const { return &_hnd; }

std::int32_t DataEvtTrackParam::do_get_id() const { return _id; }

int DataEvtTrackParam::do_get_param_index() const { return _param_index; }

const ParamCurve &DataEvtTrackParam::do_get_curve() const { return _curve; }

DataEvtTrackParam::ContInfo DataEvtTrackParam::get_cont_info() const {
  const HandleAttachableInterface &cont = _parent_ptr->use_latest();
  if (const auto *note_ptr = dynamic_cast<const DataEvtNote *>(&cont)) {
    const DataEvtTrackNote &track = note_ptr->use_track_note();
    return {track.get_plug_id(), track.get_pat_id(), note_ptr->get_id(), true, note_ptr->get_duration()};
  }
  const auto &port = dynamic_cast<const DataPort &>(cont);
  const PatternInterface &pat = port.use_pattern();
  return {DataPatWrite::find_plug_id(_data_core, pat.get_id()), pat.get_id(), port.get_element(), false,
          pat.get_duration()};
}

int DataEvtTrackParam::do_set_curve(const ParamCurve &curve) {
  const int scope = static_cast<int>(_param_scope);
  try {
    const ContInfo info = get_cont_info();
    int status = Err_OK;
    if (_data_core.is_param_time_discrete(info._plug_id, _param_scope, _param_index) && curve.has_ramps()) {
      KIV_LOG_ERR("set_curve(): Ramp on a discrete parameter (scope: %1%, index: %2%).", scope, _param_index);
      status = Err_RAMPS_WITH_TIME_DISCRETE_PARAM;
    }
    const int nbr_points = curve.get_nbr_points();
    if (status == Err_OK && nbr_points > 0) {
      const double first = curve.get_point(0).get_timestamp();
      const double last = curve.get_point(nbr_points - 1).get_timestamp();
      if (info._note_flag) {
        if (first < 0.0) {
          KIV_LOG_ERR("set_curve(): Point before the note (scope: %1%, index: %2%, pos: %3%).", scope, _param_index,
                      first);
          status = Err_CURVE_OUT_OF_NOTE;
        } else if (last > info._duration) {
          KIV_LOG_ERR("set_curve(): Point after the note (scope: %1%, index: %2%, pos: %3%, duration: %4%).", scope,
                      _param_index, last, info._duration);
          status = Err_CURVE_OUT_OF_NOTE;
        }
      } else {
        if (first < -1.0) {
          KIV_LOG_ERR("set_curve(): Point before the pattern margin (scope: %1%, index: %2%, pos: %3%).", scope,
                      _param_index, first);
          status = Err_CURVE_OUT_OF_PATTERN;
        }
        if (last > info._duration + 1.0) {
          KIV_LOG_ERR(
              "set_curve(): Point after the pattern margin (scope: %1%, index: %2%, pos: %3%, duration: %4%).",
              scope, _param_index, last, info._duration);
          status = Err_CURVE_OUT_OF_PATTERN;
        }
      }
      if (status == Err_OK && curve.get_point(nbr_points - 1).get_type() != ParamPoint::Type_BREAK) {
        KIV_LOG_ERR("set_curve(): The last point is not a break point (scope: %1%, index: %2%).", scope,
                    _param_index);
        status = Err_CURVE_END_NOT_A_BREAK_POINT;
      }
    }
    if (status != Err_OK) {
      return status;
    }
    return DataPatWrite::run(
        _data_core,
        [&] {
          _curve = curve;
          return Err_OK;
        },
        [&] { _data_core.seq_update_param(info._plug_id, info._pat_id, _param_scope, info._element, _param_index); });
  } catch (const std::exception &) {
    KIV_LOG_ERR("do_set_curve(): Exception.");
    return Err_EXCEPTION;
  }
}

int DataEvtTrackParam::add_to_list(ListSubObj<EvtTrackParamInterface> &list, DataCoreDocInterface &data_core,
                                   ObjectHandle &cont_hnd, kiv::smev::ParamScope scope, std::int32_t element,
                                   int param_index, std::int32_t plug_id, std::int32_t pat_id, std::int32_t &id) {
  if (param_index < 0 || param_index >= data_core.get_nbr_param(plug_id, scope)) {
    KIV_LOG_ERR("do_add_evt_track_param(): invalid index %1%.", param_index);
    return Err_INDEX_OUT_OF_RANGE;
  }
  for (long pos = 0; pos < list.get_nbr_elt(); ++pos) {
    if (list.use_elt_by_pos(pos).get_param_index() == param_index) {
      KIV_LOG_ERR("do_add_evt_track_param(): Parameter %1% already exists.", param_index);
      return Err_PARAM_ALREADY_EXISTS;
    }
  }
  ListSubObj<EvtTrackParamInterface>::HandleSPtr hnd_sptr(new ObjectHandle);
  auto track_uptr = std::make_unique<DataEvtTrackParam>(*hnd_sptr, data_core, cont_hnd, scope, param_index);
  const std::int32_t track_id = track_uptr->get_id();
  hnd_sptr->attach(*track_uptr.release());
  const int status = DataPatWrite::run(
      data_core, [&] { return list.add_elt_check(hnd_sptr); },
      [&] { data_core.seq_add_param(plug_id, pat_id, scope, element, param_index); });
  if (status == Err_OK) {
    id = track_id;
  }
  return status;
}

} // namespace kiv::lurn
