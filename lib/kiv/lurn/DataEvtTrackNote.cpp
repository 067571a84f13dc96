#include "kiv/lurn/DataEvtTrackNote.h"

#include "kiv/lurn/DataCoreDocInterface.h"
#include "kiv/lurn/DataPatWrite.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/IdGen.h"
#include "kiv/lurn/PatternInterface.h"
#include "kiv/odbg/Log.h"

#include <exception>
#include <memory>

namespace kiv::lurn {

DataEvtTrackNote::DataEvtTrackNote(ObjectHandle &hnd, DataCoreDocInterface &data_core, ObjectHandle &parent)
    : _id(IdGen::use_instance().get_id()), _hnd(hnd), _data_core(data_core), _parent_ptr(&parent) {}

// Children are shared, not copied.
DataEvtTrackNote::DataEvtTrackNote(const DataEvtTrackNote &other)
    : HandleAttachableInterface(), DocObjectInterface(), EvtTrackNoteInterface(), _id(other._id), _hnd(other._hnd),
      _data_core(other._data_core), _parent_ptr(other._parent_ptr), _note_list(other._note_list) {}

HandleAttachableInterface *DataEvtTrackNote::do_clone() const { return new DataEvtTrackNote(*this); }

ObjectHandle *DataEvtTrackNote::do_get_handle() const { return &_hnd; }

void DataEvtTrackNote::do_commit_fast() { _note_list.commit_fast(); }

std::int32_t DataEvtTrackNote::do_get_id() const { return _id; }

DataEvtNote *DataEvtTrackNote::use_note_if_existing(std::int32_t id) const {
  return dynamic_cast<DataEvtNote *>(_note_list.use_elt_by_id_if_existing(id));
}

const PatternInterface &DataEvtTrackNote::use_pattern() const {
  return dynamic_cast<const PatternInterface &>(_parent_ptr->use_latest());
}

double DataEvtTrackNote::get_pattern_duration() const { return use_pattern().get_duration(); }

std::int32_t DataEvtTrackNote::get_pat_id() const { return use_pattern().get_id(); }

std::int32_t DataEvtTrackNote::get_plug_id() const { return DataPatWrite::find_plug_id(_data_core, get_pat_id()); }

int DataEvtTrackNote::do_get_nbr_notes() const { return static_cast<int>(_note_list.get_nbr_elt()); }

std::int32_t DataEvtTrackNote::do_get_note_id(int index) const { return _note_list.get_id_at(index); }

const EvtNoteInterface &DataEvtTrackNote::do_use_note(std::int32_t id) const { return _note_list.use_elt_by_id(id); }

EvtNoteInterface &DataEvtTrackNote::do_use_note(std::int32_t id) { return _note_list.use_elt_by_id(id); }

int DataEvtTrackNote::do_add_note(std::int32_t &id, double timestamp, double duration) {
  try {
    // Checked as a moved note is: a note out of bounds would hang or block
    // every later change of the pattern's duration.
    if (!DataEvtNote::is_valid(timestamp, duration, duration)) {
      return Err_VALUE_OUT_OF_RANGE;
    }
    if (!DataEvtNote::is_in_pattern(timestamp, duration, get_pattern_duration())) {
      return Err_NOTE_OUT_OF_PATTERN;
    }
    NoteList::HandleSPtr hnd_sptr(new ObjectHandle);
    auto note_uptr = std::make_unique<DataEvtNote>(*hnd_sptr, _data_core, _hnd, timestamp, duration);
    const std::int32_t note_id = note_uptr->get_id();
    hnd_sptr->attach(*note_uptr.release());
    const int status = DataPatWrite::run(
        _data_core, [&] { return _note_list.add_elt_check(hnd_sptr); },
        [&] { _data_core.seq_add_note(get_plug_id(), get_pat_id(), note_id); });
    if (status == Err_OK) {
      id = note_id;
    }
    return status;
  } catch (const std::exception &) {
    KIV_LOG_ERR("do_add_note(): Exception.");
    id = IdGen::get_invalid_id();
    return Err_EXCEPTION;
  }
}

int DataEvtTrackNote::do_remove_note(std::int32_t id) {
  const long pos = _note_list.get_pos_by_id(id);
  if (pos < 0) {
    return Err_UNKNOWN_ID;
  }
  const DataEvtNote *note_ptr = use_note_if_existing(id);
  if (note_ptr != nullptr && !note_ptr->is_empty()) {
    return Err_NON_EMPTY_ELEMENT;
  }
  try {
    return DataPatWrite::run(
        _data_core,
        [&] {
          _note_list.remove_elt_by_pos(pos);
          return Err_OK;
        },
        [&] { _data_core.seq_remove_note(get_plug_id(), get_pat_id(), id); });
  } catch (const std::exception &) {
    KIV_LOG_ERR("do_remove_note(): Exception.");
    return Err_EXCEPTION;
  }
}

} // namespace kiv::lurn
