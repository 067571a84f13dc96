#pragma once

// The client object of one note: reads its latest version and writes it
// inside its pattern (joining that pattern's transaction when one is open).

#include "kiv/lurn/EvtNoteInterface.h"
#include "kiv/lurn/LlciEvtTrackParam.h"
#include "kiv/lurn/ObjectHandle.h"
#include "kiv/mem/SharedPtr.h"

#include <cstdint>

namespace kiv::mem {
class TransactionMultiple;
}

namespace kiv::lurn {

class DataCoreDocInterface;

class LlciEvtNote : public virtual EvtNoteInterface, public virtual DocObjectInterface {
public:
  LlciEvtNote(DataCoreDocInterface &data_core, std::int32_t pat_id,
              const kiv::mem::SharedPtr<ObjectHandle> &handle_sptr, kiv::mem::TransactionMultiple &trans);
  LlciEvtNote(const LlciEvtNote &) = delete;
  LlciEvtNote &operator=(const LlciEvtNote &) = delete;

protected:
  // DocObjectInterface
  std::int32_t do_get_id() const override;

  // EvtNoteInterface
  int do_set_basic_events(double note_on_ts, double duration, double note_off_rel_ts) override;
  double do_get_note_on_ts() const override;
  double do_get_duration() const override;
  double do_get_note_off_rel_ts() const override;

  // EvtTrackParamListInterface
  int do_add_evt_track_param(std::int32_t &id, int param_index) override;
  int do_remove_evt_track_param(std::int32_t id) override;
  int do_get_nbr_evt_track_param() const override;
  std::int32_t do_get_evt_track_param_id(int index) const override;
  const EvtTrackParamInterface &do_use_evt_track_param(std::int32_t id) const override;
  EvtTrackParamInterface &do_use_evt_track_param(std::int32_t id) override;

private:
  const EvtNoteInterface &use_latest() const;

  DataCoreDocInterface &_llci_core;
  const std::int32_t _pat_id;
  kiv::mem::SharedPtr<ObjectHandle> _handle;
  kiv::mem::TransactionMultiple &_trans;
  LlciTrackParamList _tracks;
};

} // namespace kiv::lurn
