#include "kiv/lurn/LlciPort.h"

#include "kiv/lurn/DataCoreDocInterface.h"
#include "kiv/lurn/DataPort.h"
#include "kiv/lurn/LlciWrite.h"


namespace kiv::lurn {

LlciPort::LlciPort(DataCoreDocInterface &data_core, std::int32_t pat_id,
                   const kiv::mem::SharedPtr<ObjectHandle> &handle_sptr, kiv::mem::TransactionMultiple &trans)
    : _llci_core(data_core), _pat_id(pat_id), _handle(handle_sptr), _trans(trans),
      _tracks(data_core, pat_id, dynamic_cast<const DataPort &>(handle_sptr->use_latest()).use_param_list(), trans) {}

const PortInterface &LlciPort::use_latest() const { return dynamic_cast<const PortInterface &>(_handle->use_latest()); }

std::int32_t LlciPort::do_get_id() const { return use_latest().get_id(); }

kiv::smev::ParamScope LlciPort::do_get_scope() const { return use_latest().get_scope(); }

int LlciPort::do_get_element() const { return use_latest().get_element(); }

int LlciPort::do_add_evt_track_param(std::int32_t &id, int param_index) {
  _tracks.release_kept_if_idle();
  return LlciWrite::write_in_pattern<DataPort>(_llci_core, _pat_id, *_handle, _trans, [&](DataPort &port) {
    return port.add_evt_track_param(id, param_index);
  }, [&](kiv::mem::TransactionMultiple &) {
    _tracks.add(dynamic_cast<const DataPort &>(_handle->use_latest()).use_param_list(), id);
    return true;
  });
}

int LlciPort::do_remove_evt_track_param(std::int32_t id) {
  _tracks.release_kept_if_idle();
  return LlciWrite::write_in_pattern<DataPort>(_llci_core, _pat_id, *_handle, _trans,
                                               [&](DataPort &port) { return port.remove_evt_track_param(id); },
      [&](kiv::mem::TransactionMultiple &) {
        _tracks.remove(id);
        return true;
      });
}

int LlciPort::do_get_nbr_evt_track_param() const { return use_latest().get_nbr_evt_track_param(); }

std::int32_t LlciPort::do_get_evt_track_param_id(int index) const { return use_latest().get_evt_track_param_id(index); }

const EvtTrackParamInterface &LlciPort::do_use_evt_track_param(std::int32_t id) const { return _tracks.use(id); }

EvtTrackParamInterface &LlciPort::do_use_evt_track_param(std::int32_t id) { return _tracks.use(id); }

} // namespace kiv::lurn
