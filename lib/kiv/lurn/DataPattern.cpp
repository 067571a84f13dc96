#include "kiv/lurn/DataPattern.h"

#include "kiv/lurn/DataCoreDocInterface.h"
#include "kiv/lurn/DataDocument.h"
#include "kiv/lurn/DataEvtTrackNote.h"
#include "kiv/lurn/DataPatWrite.h"
#include "kiv/lurn/DocToolboxPriv.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/IdGen.h"
#include "kiv/odbg/Log.h"

#include <cmath>
#include <exception>
#include <memory>

namespace kiv::lurn {

DataPattern::DataPattern(ObjectHandle &hnd, DataCoreDocInterface &data_core, ObjectHandle &parent)
    : _id(IdGen::use_instance().get_id()), _hnd(hnd), _data_core(data_core), _parent_ptr(&parent),
      _track_note_sptr(new ObjectHandle) {
  auto track_uptr = std::make_unique<DataEvtTrackNote>(*_track_note_sptr, _data_core, _hnd);
  _track_note_sptr->attach(*track_uptr.release());
}

// Children are shared, not copied.
DataPattern::DataPattern(const DataPattern &other)
    : HandleAttachableInterface(), DocObjectInterface(), PatternInterface(), _id(other._id), _hnd(other._hnd),
      _data_core(other._data_core), _parent_ptr(other._parent_ptr), _track_note_sptr(other._track_note_sptr),
      _port_list(other._port_list), _duration(other._duration), _swing_resol(other._swing_resol),
      _swing_pos(other._swing_pos), _evt_opaque_list(other._evt_opaque_list) {}

HandleAttachableInterface *DataPattern::do_clone() const { return new DataPattern(*this); }

ObjectHandle *DataPattern::do_get_handle() const { return &_hnd; }

void DataPattern::do_commit_fast() {
  if (_track_note_sptr.get() != nullptr) {
    _track_note_sptr->commit_fast();
  }
  _port_list.commit_fast();
}

std::int32_t DataPattern::do_get_id() const { return _id; }

const DataEvtTrackNote &DataPattern::use_track_note() const {
  return dynamic_cast<const DataEvtTrackNote &>(_track_note_sptr->use_latest());
}

DataPort *DataPattern::use_port_if_existing(std::int32_t id) const {
  return dynamic_cast<DataPort *>(_port_list.use_elt_by_id_if_existing(id));
}

bool DataPattern::is_empty() const { return _port_list.get_nbr_elt() == 0 && use_track_note().get_nbr_notes() == 0; }

bool DataPattern::is_referenced() const {
  const auto &doc = dynamic_cast<const DataDocument &>(_data_core.use_doc_handle().use_latest());
  return DocToolboxPriv::is_pattern_referenced_in_seq(doc, _id, true);
}

std::int32_t DataPattern::get_plug_id() const { return DataPatWrite::find_plug_id(_data_core, _id); }

// Pattern transactions go through the client object.
int DataPattern::do_beg_transaction() { return Err_STATE_ERROR; }

int DataPattern::do_end_transaction(bool) { return Err_STATE_ERROR; }

bool DataPattern::do_has_transaction_begun() const { return false; }

double DataPattern::do_get_duration() const { return _duration; }

SwingResol DataPattern::do_get_swing_resol() const { return _swing_resol; }

double DataPattern::do_get_swing_pos() const { return _swing_pos; }

bool DataPattern::do_has_evt_track_note() const { return _track_note_sptr.get() != nullptr; }

const EvtTrackNoteInterface &DataPattern::do_use_evt_track_note() const { return use_track_note(); }

EvtTrackNoteInterface &DataPattern::do_use_evt_track_note() {
  return dynamic_cast<EvtTrackNoteInterface &>(_track_note_sptr->use_latest_rw());
}

int DataPattern::do_get_nbr_param_ports() const { return static_cast<int>(_port_list.get_nbr_elt()); }

std::int32_t DataPattern::do_get_param_port_id(int index) const { return _port_list.get_id_at(index); }

const PortInterface &DataPattern::do_use_param_port(std::int32_t id) const { return _port_list.use_elt_by_id(id); }

PortInterface &DataPattern::do_use_param_port(std::int32_t id) { return _port_list.use_elt_by_id(id); }

const std::vector<EvtOpaque> &DataPattern::do_use_opaque_evt_list() const { return _evt_opaque_list; }

int DataPattern::do_set_duration(double duration) {
  if (!std::isfinite(duration) || duration < MIN_DURATION || duration > MAX_DURATION) {
    return Err_VALUE_OUT_OF_RANGE;
  }
  try {
    const DataEvtTrackNote::NoteList &note_list = use_track_note().use_note_list();
    for (long pos = 0; pos < note_list.get_nbr_elt(); ++pos) {
      const EvtNoteInterface &note = note_list.use_elt_by_pos(pos);
      if (note.get_note_on_ts() + note.get_duration() > duration + 1.0) {
        return Err_NOTE_OUT_OF_PATTERN;
      }
    }
    for (long port_pos = 0; port_pos < _port_list.get_nbr_elt(); ++port_pos) {
      const EvtTrackParamListInterface &port = _port_list.use_elt_by_pos(port_pos);
      const int nbr_tracks = port.get_nbr_evt_track_param();
      for (int pos = 0; pos < nbr_tracks; ++pos) {
        const ParamCurve &curve = port.use_evt_track_param(port.get_evt_track_param_id(pos)).get_curve();
        const int nbr_points = curve.get_nbr_points();
        if (nbr_points > 0 && (curve.get_point(0).get_timestamp() < -1.0 ||
                               curve.get_point(nbr_points - 1).get_timestamp() > duration + 1.0)) {
          return Err_CURVE_OUT_OF_PATTERN;
        }
      }
    }
    return DataPatWrite::run(
        _data_core,
        [&] {
          _duration = duration;
          return Err_OK;
        },
        [&] { _data_core.seq_update_pattern(get_plug_id(), _id); });
  } catch (const std::exception &) {
    KIV_LOG_ERR("do_set_duration(): Exception.");
    return Err_EXCEPTION;
  }
}

int DataPattern::do_set_swing(SwingResol resol, double pos) {
  // Anything else would make the swing map go back in time.
  if ((resol != SwingResol_BEAT && resol != SwingResol_HALF_BEAT) || !(pos >= 0.0 && pos <= 1.0)) {
    return Err_VALUE_OUT_OF_RANGE;
  }
  try {
    return DataPatWrite::run(
        _data_core,
        [&] {
          _swing_resol = resol;
          _swing_pos = pos;
          return Err_OK;
        },
        [&] { _data_core.seq_update_pattern(get_plug_id(), _id); });
  } catch (const std::exception &) {
    KIV_LOG_ERR("do_set_swing(): Exception.");
    return Err_EXCEPTION;
  }
}

int DataPattern::do_set_opaque_evt_list(const std::vector<EvtOpaque> &evt_list) {
  for (std::size_t index = 0; index < evt_list.size(); ++index) {
    const EvtOpaque &evt = evt_list[index];
    if (!evt.is_ok()) {
      KIV_LOG_ERR("do_set_opaque_evt_list(): Event %1% is not set.", index);
      return Err_DATA_NOT_SET;
    }
    // Its data would be a pointer the plug-in follows; none from a project is valid here.
    if (evt.get_type() == kiv::smev::PluginDsp::EventType_USER_DEF) {
      KIV_LOG_ERR("do_set_opaque_evt_list(): Event %1% carries user data.", index);
      return Err_VALUE_OUT_OF_RANGE;
    }
    if (evt.get_timestamp() < get_min_track_param_timestamp() || evt.get_timestamp() > get_max_time_extent()) {
      KIV_LOG_ERR("do_set_opaque_evt_list(): Event %1% out of the pattern.", index);
    }
  }
  try {
    return DataPatWrite::run(
        _data_core,
        [&] {
          _evt_opaque_list = evt_list;
          return Err_OK;
        },
        [&] { _data_core.seq_update_pattern(get_plug_id(), _id); });
  } catch (const std::exception &) {
    KIV_LOG_ERR("do_set_opaque_evt_list(): Exception.");
    return Err_EXCEPTION;
  }
}

int DataPattern::do_add_param_port(std::int32_t &id, kiv::smev::ParamScope scope, int element) {
  for (long pos = 0; pos < _port_list.get_nbr_elt(); ++pos) {
    const PortInterface &port = _port_list.use_elt_by_pos(pos);
    if (port.get_scope() == scope && port.get_element() == element) {
      return Err_PORT_ALREADY_EXISTS;
    }
  }
  try {
    PortList::HandleSPtr hnd_sptr(new ObjectHandle);
    auto port_uptr = std::make_unique<DataPort>(*hnd_sptr, _data_core, _hnd, scope, element);
    const std::int32_t port_id = port_uptr->get_id();
    hnd_sptr->attach(*port_uptr.release());
    const int status = _port_list.add_elt_check(hnd_sptr);
    if (status == Err_OK) {
      id = port_id;
    }
    return status;
  } catch (const std::exception &) {
    KIV_LOG_ERR("do_add_param_port(): Exception.");
    id = IdGen::get_invalid_id();
    return Err_EXCEPTION;
  }
}

int DataPattern::do_remove_param_port(std::int32_t id) {
  const long pos = _port_list.get_pos_by_id(id);
  if (pos < 0) {
    return Err_UNKNOWN_ID;
  }
  const DataPort *port_ptr = use_port_if_existing(id);
  if (port_ptr != nullptr && !port_ptr->is_empty()) {
    return Err_NON_EMPTY_ELEMENT;
  }
  _port_list.remove_elt_by_pos(pos);
  return Err_OK;
}

} // namespace kiv::lurn
