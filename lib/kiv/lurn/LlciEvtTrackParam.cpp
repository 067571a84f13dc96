#include "kiv/lurn/LlciEvtTrackParam.h"

#include "kiv/lurn/DataCoreDocInterface.h"
#include "kiv/lurn/DataEvtTrackParam.h"
#include "kiv/lurn/LlciWrite.h"
#include "kiv/mem/trans/TransactionMultiple.h"

namespace kiv::lurn {

LlciEvtTrackParam::LlciEvtTrackParam(DataCoreDocInterface &data_core, std::int32_t pat_id,
                                     const kiv::mem::SharedPtr<ObjectHandle> &handle_sptr,
                                     kiv::mem::TransactionMultiple &trans)
    : _llci_core(data_core), _pat_id(pat_id), _handle(handle_sptr), _trans(trans) {}

const EvtTrackParamInterface &LlciEvtTrackParam::use_latest() const {
  return dynamic_cast<const EvtTrackParamInterface &>(_handle->use_latest());
}

std::int32_t LlciEvtTrackParam::do_get_id() const { return use_latest().get_id(); }

int LlciEvtTrackParam::do_get_param_index() const { return use_latest().get_param_index(); }

const ParamCurve &LlciEvtTrackParam::do_get_curve() const { return use_latest().get_curve(); }

int LlciEvtTrackParam::do_set_curve(const ParamCurve &curve) {
  return LlciWrite::write_in_pattern<DataEvtTrackParam>(_llci_core, _pat_id, *_handle, _trans,
                                                        [&](DataEvtTrackParam &track) { return track.set_curve(curve); });
}

LlciTrackParamList::LlciTrackParamList(DataCoreDocInterface &data_core, std::int32_t pat_id, const ParamList &list,
                                       kiv::mem::TransactionMultiple &trans)
    : _llci_core(data_core), _pat_id(pat_id), _trans(trans) {
  SubObjInfo &soi = _soi.use_for_mod();
  for (long pos = 0; pos < list.get_nbr_elt(); ++pos) {
    soi._track_list.push_back(make_client(list, list.get_id_at(pos)));
  }
  Tools::build_id_map(soi._id_map, soi._track_list);
  _soi.commit_fast();
  _soi.clean();
}

kiv::mem::SharedPtr<LlciEvtTrackParam> LlciTrackParamList::make_client(const ParamList &list, std::int32_t id) const {
  return kiv::mem::SharedPtr<LlciEvtTrackParam>(
      new LlciEvtTrackParam(_llci_core, _pat_id, list.use_handle_sptr_by_pos(list.get_pos_by_id(id)), _trans));
}

EvtTrackParamInterface &LlciTrackParamList::use(std::int32_t id) const {
  const SubObjInfo &soi = _soi.use_latest();
  return *soi._track_list[static_cast<std::size_t>(Tools::get_pos(soi._id_map, id))];
}

void LlciTrackParamList::add(const ParamList &list, std::int32_t id) {
  _trans.add(_soi);
  SubObjInfo &soi = _soi.use_for_mod();
  soi._track_list.push_back(make_client(list, id));
  _kept.keep(soi._track_list.back());
  soi._id_map[id] = static_cast<int>(soi._track_list.size()) - 1;
}

void LlciTrackParamList::remove(std::int32_t id) {
  _trans.add(_soi);
  SubObjInfo &soi = _soi.use_for_mod();
  Tools::remove_id(soi._id_map, soi._track_list, id, _kept);
}

} // namespace kiv::lurn
