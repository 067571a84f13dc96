#pragma once

// The client object of a parameter port: reads its latest version and
// writes it inside its pattern (joining that pattern's transaction when one
// is open), with a client object per parameter track.

#include "kiv/lurn/LlciEvtTrackParam.h"
#include "kiv/lurn/ObjectHandle.h"
#include "kiv/lurn/PortInterface.h"
#include "kiv/mem/SharedPtr.h"

#include <cstdint>

namespace kiv::mem {
class TransactionMultiple;
}

namespace kiv::lurn {

class DataCoreDocInterface;

class LlciPort : public virtual PortInterface, public virtual DocObjectInterface {
public:
  LlciPort(DataCoreDocInterface &data_core, std::int32_t pat_id, const kiv::mem::SharedPtr<ObjectHandle> &handle_sptr,
           kiv::mem::TransactionMultiple &trans);
  LlciPort(const LlciPort &) = delete;
  LlciPort &operator=(const LlciPort &) = delete;

protected:
  // DocObjectInterface
  std::int32_t do_get_id() const override;

  // PortInterface
  kiv::smev::ParamScope do_get_scope() const override;
  int do_get_element() const override;

  // EvtTrackParamListInterface
  int do_add_evt_track_param(std::int32_t &id, int param_index) override;
  int do_remove_evt_track_param(std::int32_t id) override;
  int do_get_nbr_evt_track_param() const override;
  std::int32_t do_get_evt_track_param_id(int index) const override;
  const EvtTrackParamInterface &do_use_evt_track_param(std::int32_t id) const override;
  EvtTrackParamInterface &do_use_evt_track_param(std::int32_t id) override;

private:
  const PortInterface &use_latest() const;

  DataCoreDocInterface &_llci_core;
  const std::int32_t _pat_id;
  kiv::mem::SharedPtr<ObjectHandle> _handle;
  kiv::mem::TransactionMultiple &_trans;
  LlciTrackParamList _tracks;
};

} // namespace kiv::lurn
