#include "kiv/lurn/DataPort.h"

#include "kiv/lurn/DataCoreDocInterface.h"
#include "kiv/lurn/DataEvtTrackParam.h"
#include "kiv/lurn/DataPatWrite.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/IdGen.h"
#include "kiv/lurn/PatternInterface.h"
#include "kiv/odbg/Log.h"

#include <exception>

namespace kiv::lurn {

DataPort::DataPort(ObjectHandle &hnd, DataCoreDocInterface &data_core, ObjectHandle &parent,
                   kiv::smev::ParamScope scope, int element)
    : _id(IdGen::use_instance().get_id()), _hnd(hnd), _data_core(data_core), _parent_ptr(&parent), _scope(scope),
      _element(element) {}

// Children are shared, not copied.
DataPort::DataPort(const DataPort &other)
    : HandleAttachableInterface(), DocObjectInterface(), EvtTrackParamListInterface(), PortInterface(),
      _id(other._id), _hnd(other._hnd), _data_core(other._data_core), _parent_ptr(other._parent_ptr),
      _scope(other._scope), _element(other._element), _param_list(other._param_list) {}

HandleAttachableInterface *DataPort::do_clone() const { return new DataPort(*this); }

ObjectHandle *DataPort::do_get_handle() const { return &_hnd; }

void DataPort::do_commit_fast() { _param_list.commit_fast(); }

std::int32_t DataPort::do_get_id() const { return _id; }

kiv::smev::ParamScope DataPort::do_get_scope() const { return _scope; }

int DataPort::do_get_element() const { return _element; }

const PatternInterface &DataPort::use_pattern() const {
  return dynamic_cast<const PatternInterface &>(_parent_ptr->use_latest());
}

int DataPort::do_add_evt_track_param(std::int32_t &id, int param_index) {
  try {
    const std::int32_t pat_id = use_pattern().get_id();
    return DataEvtTrackParam::add_to_list(_param_list, _data_core, _hnd, _scope, _element, param_index,
                                          DataPatWrite::find_plug_id(_data_core, pat_id), pat_id, id);
  } catch (const std::exception &) {
    KIV_LOG_ERR("do_add_evt_track_param(): Exception.");
    id = IdGen::get_invalid_id();
    return Err_EXCEPTION;
  }
}

int DataPort::do_remove_evt_track_param(std::int32_t id) {
  const long pos = _param_list.get_pos_by_id(id);
  if (pos < 0) {
    return Err_UNKNOWN_ID;
  }
  try {
    const int index = _param_list.use_elt_by_pos(pos).get_param_index();
    const std::int32_t pat_id = use_pattern().get_id();
    return DataPatWrite::run(
        _data_core,
        [&] {
          _param_list.remove_elt_by_pos(pos);
          return Err_OK;
        },
        [&] {
          _data_core.seq_remove_param(DataPatWrite::find_plug_id(_data_core, pat_id), pat_id, _scope, _element,
                                      index);
        });
  } catch (const std::exception &) {
    KIV_LOG_ERR("do_remove_evt_track_param(): Exception.");
    return Err_EXCEPTION;
  }
}

int DataPort::do_get_nbr_evt_track_param() const { return static_cast<int>(_param_list.get_nbr_elt()); }

std::int32_t DataPort::do_get_evt_track_param_id(int index) const { return _param_list.get_id_at(index); }

const EvtTrackParamInterface &DataPort::do_use_evt_track_param(std::int32_t id) const {
  return _param_list.use_elt_by_id(id);
}

EvtTrackParamInterface &DataPort::do_use_evt_track_param(std::int32_t id) { return _param_list.use_elt_by_id(id); }

} // namespace kiv::lurn
