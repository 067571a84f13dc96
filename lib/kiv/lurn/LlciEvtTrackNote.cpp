#include "kiv/lurn/LlciEvtTrackNote.h"

#include "kiv/lurn/DataCoreDocInterface.h"
#include "kiv/lurn/DataEvtTrackNote.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/LlciWrite.h"
#include "kiv/mem/trans/TransactionMultiple.h"

namespace kiv::lurn {

LlciEvtTrackNote::LlciEvtTrackNote(DataCoreDocInterface &data_core, std::int32_t pat_id,
                                   const kiv::mem::SharedPtr<ObjectHandle> &handle_sptr,
                                   kiv::mem::TransactionMultiple &trans)
    : _llci_core(data_core), _pat_id(pat_id), _handle(handle_sptr), _trans(trans) {
  // Published at once: a rolled-back first change must fall back to it.
  SubObjInfo &soi = _soi.use_for_mod();
  const EvtTrackNoteInterface &track = use_latest();
  const int nbr_notes = track.get_nbr_notes();
  for (int pos = 0; pos < nbr_notes; ++pos) {
    soi._note_list.push_back(make_note_client(track.get_note_id(pos)));
  }
  Tools::build_id_map(soi._id_map, soi._note_list);
  _soi.commit_fast();
  _soi.clean();
}

const EvtTrackNoteInterface &LlciEvtTrackNote::use_latest() const {
  return dynamic_cast<const EvtTrackNoteInterface &>(_handle->use_latest());
}

kiv::mem::SharedPtr<LlciEvtNote> LlciEvtTrackNote::make_note_client(std::int32_t note_id) const {
  const auto &track = dynamic_cast<const DataEvtTrackNote &>(_handle->use_latest());
  const DataEvtTrackNote::NoteList &list = track.use_note_list();
  return kiv::mem::SharedPtr<LlciEvtNote>(
      new LlciEvtNote(_llci_core, _pat_id, list.use_handle_sptr_by_pos(list.get_pos_by_id(note_id)), _trans));
}

std::int32_t LlciEvtTrackNote::do_get_id() const { return use_latest().get_id(); }

int LlciEvtTrackNote::do_get_nbr_notes() const { return use_latest().get_nbr_notes(); }

std::int32_t LlciEvtTrackNote::do_get_note_id(int index) const { return use_latest().get_note_id(index); }

const EvtNoteInterface &LlciEvtTrackNote::do_use_note(std::int32_t id) const {
  const SubObjInfo &soi = _soi.use_latest();
  return *soi._note_list[static_cast<std::size_t>(Tools::get_pos(soi._id_map, id))];
}

EvtNoteInterface &LlciEvtTrackNote::do_use_note(std::int32_t id) {
  const SubObjInfo &soi = _soi.use_latest();
  return *soi._note_list[static_cast<std::size_t>(Tools::get_pos(soi._id_map, id))];
}

int LlciEvtTrackNote::do_add_note(std::int32_t &id, double timestamp, double duration) {
  _kept.release_if_idle(_trans);
  return LlciWrite::write_in_pattern<DataEvtTrackNote>(
      _llci_core, _pat_id, *_handle, _trans,
      [&](DataEvtTrackNote &track) { return track.add_note(id, timestamp, duration); },
      [&](kiv::mem::TransactionMultiple &trans) {
        trans.add(_soi);
        SubObjInfo &soi = _soi.use_for_mod();
        soi._note_list.push_back(make_note_client(id));
        _kept.keep(soi._note_list.back());
        soi._id_map[id] = static_cast<int>(soi._note_list.size()) - 1;
        return true;
      });
}

int LlciEvtTrackNote::do_remove_note(std::int32_t id) {
  _kept.release_if_idle(_trans);
  return LlciWrite::write_in_pattern<DataEvtTrackNote>(
      _llci_core, _pat_id, *_handle, _trans, [&](DataEvtTrackNote &track) { return track.remove_note(id); },
      [&](kiv::mem::TransactionMultiple &trans) {
        trans.add(_soi);
        SubObjInfo &soi = _soi.use_for_mod();
        Tools::remove_id(soi._id_map, soi._note_list, id, _kept);
        return true;
      });
}

} // namespace kiv::lurn
