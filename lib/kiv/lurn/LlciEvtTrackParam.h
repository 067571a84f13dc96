#pragma once

// The client object of a parameter track: reads its latest version and
// sets its curve inside its pattern.

#include "kiv/conc/trans/BufferizedObj.h"
#include "kiv/lurn/EvtTrackParamInterface.h"
#include "kiv/lurn/ListSubObj.h"
#include "kiv/lurn/LlciSubTools.h"
#include "kiv/lurn/ObjectHandle.h"
#include "kiv/mem/SharedPtr.h"

#include <cstdint>

namespace kiv::mem {
class TransactionMultiple;
}

namespace kiv::lurn {

class DataCoreDocInterface;

class LlciEvtTrackParam : public virtual EvtTrackParamInterface, public virtual DocObjectInterface {
public:
  LlciEvtTrackParam(DataCoreDocInterface &data_core, std::int32_t pat_id,
                    const kiv::mem::SharedPtr<ObjectHandle> &handle_sptr, kiv::mem::TransactionMultiple &trans);
  LlciEvtTrackParam(const LlciEvtTrackParam &) = delete;
  LlciEvtTrackParam &operator=(const LlciEvtTrackParam &) = delete;

protected:
  std::int32_t do_get_id() const override;
  int do_get_param_index() const override;
  int do_set_curve(const ParamCurve &curve) override;
  const ParamCurve &do_get_curve() const override;

private:
  const EvtTrackParamInterface &use_latest() const;

  DataCoreDocInterface &_llci_core;
  const std::int32_t _pat_id;
  kiv::mem::SharedPtr<ObjectHandle> _handle;
  kiv::mem::TransactionMultiple &_trans;
};

// The parameter-track client objects of a note or a port, versioned with
// the data: changes join the transaction, so a rollback restores them.
class LlciTrackParamList {
public:
  using ParamList = ListSubObj<EvtTrackParamInterface>;

  // One client per track of the list, published at once.
  LlciTrackParamList(DataCoreDocInterface &data_core, std::int32_t pat_id, const ParamList &list,
                     kiv::mem::TransactionMultiple &trans);
  LlciTrackParamList(const LlciTrackParamList &) = delete;
  LlciTrackParamList &operator=(const LlciTrackParamList &) = delete;

  // Throws when the identifier has no client.
  EvtTrackParamInterface &use(std::int32_t id) const;
  void add(const ParamList &list, std::int32_t id);
  void remove(std::int32_t id);
  // Before a write that may add or remove a track.
  void release_kept_if_idle() { _kept.release_if_idle(_trans); }

private:
  using Tools = LlciSubTools<LlciEvtTrackParam>;
  struct SubObjInfo {
    Tools::EltList _track_list;
    Tools::IdMap _id_map;
  };
  kiv::mem::SharedPtr<LlciEvtTrackParam> make_client(const ParamList &list, std::int32_t id) const;

  DataCoreDocInterface &_llci_core;
  const std::int32_t _pat_id;
  kiv::mem::TransactionMultiple &_trans;
  kiv::conc::BufferizedObj<SubObjInfo> _soi;
  Tools::KeepList _kept;
};

} // namespace kiv::lurn
