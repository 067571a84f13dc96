#include "kiv/lurn/DataSequence.h"

#include "kiv/lurn/Err.h"
#include "kiv/lurn/IdGen.h"

namespace kiv::lurn {

DataSequence::DataSequence(ObjectHandle &hnd, DataCoreDocInterface &data_core, ObjectHandle &parent)
    : _id(IdGen::use_instance().get_id()), _hnd(hnd), _data_core(data_core), _parent_ptr(&parent) {}

// Children are shared, not copied.
DataSequence::DataSequence(const DataSequence &other)
    : HandleAttachableInterface(), DocObjectInterface(), SequenceInterface(), _id(other._id), _hnd(other._hnd),
      _data_core(other._data_core), _parent_ptr(other._parent_ptr), _track_list(other._track_list),
      _tempo_list(other._tempo_list), _time_sig_list(other._time_sig_list) {}

HandleAttachableInterface *DataSequence::do_clone() const { return new DataSequence(*this); }

ObjectHandle *DataSequence::do_get_handle() const { return &_hnd; }

void DataSequence::do_commit_fast() { _track_list.commit_fast(); }

std::int32_t DataSequence::do_get_id() const { return _id; }

int DataSequence::do_add_track(std::int32_t &, std::int32_t) { return Err_STATE_ERROR; }

int DataSequence::do_remove_track(std::int32_t) { return Err_STATE_ERROR; }

int DataSequence::do_get_nbr_tracks() const { return static_cast<int>(_track_list.get_nbr_elt()); }

std::int32_t DataSequence::do_get_track_id(int index) const { return _track_list.get_id_at(index); }

const SeqTrackInterface &DataSequence::do_use_track(std::int32_t id) const { return _track_list.use_elt_by_id(id); }

SeqTrackInterface &DataSequence::do_use_track(std::int32_t id) { return _track_list.use_elt_by_id(id); }

int DataSequence::do_set_track_order(const std::vector<std::int32_t> &) { return Err_STATE_ERROR; }

int DataSequence::do_get_track_order(std::vector<std::int32_t> &track_id_list) const {
  track_id_list.clear();
  for (long pos = 0; pos < _track_list.get_nbr_elt(); ++pos) {
    track_id_list.push_back(_track_list.get_id_at(pos));
  }
  return Err_OK;
}

int DataSequence::do_set_tempo_list(const TempoList &) { return Err_STATE_ERROR; }

const TempoList &DataSequence::do_get_tempo_list() const { return _tempo_list; }

int DataSequence::do_set_time_sig_list(const TimeSigList &) { return Err_STATE_ERROR; }

const TimeSigList &DataSequence::do_get_time_sig_list() const { return _time_sig_list; }

} // namespace kiv::lurn
