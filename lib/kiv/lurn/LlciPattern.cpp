#include "kiv/lurn/LlciPattern.h"

#include "kiv/lurn/DataCoreDocInterface.h"
#include "kiv/lurn/DataPattern.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/LlciWrite.h"
#include "kiv/mem/trans/TransactionMultiple.h"

#include <stdexcept>

namespace kiv::lurn {

LlciPattern::LlciPattern(DataCoreDocInterface &data_core, const kiv::mem::SharedPtr<ObjectHandle> &handle_sptr,
                         kiv::mem::TransactionMultiple &trans)
    : _llci_core(data_core), _pat_id(IdGen::get_invalid_id()), _handle(handle_sptr), _trans(trans) {
  const auto &pat = dynamic_cast<const DataPattern &>(_handle->use_latest());
  _pat_id = pat.get_id();
  // Published at once: a rolled-back first change must fall back to it.
  SubObjInfo &soi = _soi.use_for_mod();
  const int nbr_ports = pat.get_nbr_param_ports();
  for (int pos = 0; pos < nbr_ports; ++pos) {
    soi._port_list.push_back(make_port_client(pat.get_param_port_id(pos)));
  }
  Tools::build_id_map(soi._id_map, soi._port_list);
  _soi.commit_fast();
  _soi.clean();
  if (pat.use_track_note_sptr().get() != nullptr) {
    _track_note_sptr = kiv::mem::SharedPtr<LlciEvtTrackNote>(
        new LlciEvtTrackNote(_llci_core, _pat_id, pat.use_track_note_sptr(), _trans));
  }
}

const PatternInterface &LlciPattern::use_latest() const {
  return dynamic_cast<const PatternInterface &>(_handle->use_latest());
}

kiv::mem::SharedPtr<LlciPort> LlciPattern::make_port_client(std::int32_t port_id) const {
  const auto &pat = dynamic_cast<const DataPattern &>(_handle->use_latest());
  const DataPattern::PortList &list = pat.use_port_list();
  return kiv::mem::SharedPtr<LlciPort>(
      new LlciPort(_llci_core, _pat_id, list.use_handle_sptr_by_pos(list.get_pos_by_id(port_id)), _trans));
}

std::int32_t LlciPattern::do_get_id() const { return use_latest().get_id(); }

int LlciPattern::do_beg_transaction() { return _llci_core.beg_pat_trans(_pat_id); }

int LlciPattern::do_end_transaction(bool commit_flag) { return _llci_core.end_pat_trans(_pat_id, commit_flag); }

bool LlciPattern::do_has_transaction_begun() const { return _llci_core.is_pat_trans_started(); }

double LlciPattern::do_get_duration() const { return use_latest().get_duration(); }

SwingResol LlciPattern::do_get_swing_resol() const { return use_latest().get_swing_resol(); }

double LlciPattern::do_get_swing_pos() const { return use_latest().get_swing_pos(); }

bool LlciPattern::do_has_evt_track_note() const { return _track_note_sptr.get() != nullptr; }

const EvtTrackNoteInterface &LlciPattern::use_track_note() const {
  if (_track_note_sptr.get() == nullptr) {
    throw std::logic_error("kiv::lurn::LlciPattern::use_evt_track_note(): No note track.");
  }
  return *_track_note_sptr;
}

const EvtTrackNoteInterface &LlciPattern::do_use_evt_track_note() const { return use_track_note(); }

EvtTrackNoteInterface &LlciPattern::do_use_evt_track_note() {
  return const_cast<EvtTrackNoteInterface &>(use_track_note());
}

int LlciPattern::do_get_nbr_param_ports() const { return use_latest().get_nbr_param_ports(); }

std::int32_t LlciPattern::do_get_param_port_id(int index) const { return use_latest().get_param_port_id(index); }

const PortInterface &LlciPattern::do_use_param_port(std::int32_t id) const {
  const SubObjInfo &soi = _soi.use_latest();
  return *soi._port_list[static_cast<std::size_t>(Tools::get_pos(soi._id_map, id))];
}

PortInterface &LlciPattern::do_use_param_port(std::int32_t id) {
  const SubObjInfo &soi = _soi.use_latest();
  return *soi._port_list[static_cast<std::size_t>(Tools::get_pos(soi._id_map, id))];
}

const std::vector<EvtOpaque> &LlciPattern::do_use_opaque_evt_list() const {
  return use_latest().use_opaque_evt_list();
}

int LlciPattern::do_set_duration(double duration) {
  return LlciWrite::write_in_pattern<DataPattern>(_llci_core, _pat_id, *_handle, _trans,
                                                  [&](DataPattern &pat) { return pat.set_duration(duration); });
}

int LlciPattern::do_set_swing(SwingResol resol, double pos) {
  return LlciWrite::write_in_pattern<DataPattern>(_llci_core, _pat_id, *_handle, _trans,
                                                  [&](DataPattern &pat) { return pat.set_swing(resol, pos); });
}

int LlciPattern::do_set_opaque_evt_list(const std::vector<EvtOpaque> &evt_list) {
  return LlciWrite::write_in_pattern<DataPattern>(_llci_core, _pat_id, *_handle, _trans,
                                                  [&](DataPattern &pat) { return pat.set_opaque_evt_list(evt_list); });
}

int LlciPattern::do_add_param_port(std::int32_t &id, kiv::smev::ParamScope scope, int element) {
  _kept.release_if_idle(_trans);
  return LlciWrite::write_in_pattern<DataPattern>(
      _llci_core, _pat_id, *_handle, _trans, [&](DataPattern &pat) { return pat.add_param_port(id, scope, element); },
      [&](kiv::mem::TransactionMultiple &trans) {
        trans.add(_soi);
        SubObjInfo &soi = _soi.use_for_mod();
        soi._port_list.push_back(make_port_client(id));
        _kept.keep(soi._port_list.back());
        soi._id_map[id] = static_cast<int>(soi._port_list.size()) - 1;
        return true;
      });
}

int LlciPattern::do_remove_param_port(std::int32_t id) {
  _kept.release_if_idle(_trans);
  return LlciWrite::write_in_pattern<DataPattern>(
      _llci_core, _pat_id, *_handle, _trans, [&](DataPattern &pat) { return pat.remove_param_port(id); },
      [&](kiv::mem::TransactionMultiple &trans) {
        trans.add(_soi);
        SubObjInfo &soi = _soi.use_for_mod();
        Tools::remove_id(soi._id_map, soi._port_list, id, _kept);
        return true;
      });
}

} // namespace kiv::lurn
